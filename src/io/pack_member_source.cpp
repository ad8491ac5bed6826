#include "io/pack_member_source.h"

#include <algorithm>

#include "io/file_exception.h"

int32_t YFPackMemberSource::TakeChunk(uint8_t* out) {
    int32_t got = 0;
    try {
        // Throws YFFileException when the block is damaged or cut short.
        got = m_archive->ReadCodedChunk(out, kChunkSize);
    } catch (const YFFileException&) {
        m_damaged = true;
        throw;
    }
    if (got < 0)
        got = 0; // the archive failed before: nothing more comes
    if (got < std::min<int64_t>(kChunkSize, m_notTakenIn))
        m_damaged = true; // the block ended before the member did
    return got;
}

int32_t YFPackMemberSource::Read(void* buffer, int32_t itemSize, int32_t itemCount) {
    if (itemSize != 1 || itemCount < kChunkSize || !buffer || Buffered() != 0 || End())
        return BufferedByteSource::Read(buffer, itemSize, itemCount);
    // Nothing buffered and whole chunks wanted: they go straight into the caller's buffer, the
    // same bytes with one copy fewer.
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (itemCount - done >= kChunkSize && !End()) {
        const int32_t got = TakeChunk(out + done);
        done += got;
        m_notTakenIn -= got;
        if (got < kChunkSize || m_notTakenIn <= 0)
            SetEnd();
    }
    if (done < itemCount && !End())
        done += BufferedByteSource::Read(out + done, 1, itemCount - done);
    return done;
}

int32_t YFPackMemberSource::Refill() {
    uint8_t* space = AppendSpace(kChunkSize);
    // The archive's exception for a damaged block passes out of Read.
    const int32_t got = TakeChunk(space);
    Commit(static_cast<size_t>(got));
    m_notTakenIn -= got;
    // Never ask the archive for bytes beyond the member.
    if (got < kChunkSize || m_notTakenIn <= 0)
        SetEnd();
    return got;
}

int64_t YFPackMemberSource::Remaining() const {
    return static_cast<int64_t>(Buffered()) + (End() ? 0 : m_notTakenIn);
}

bool YFPackMemberSource::CheckRest() {
    uint8_t chunk[kChunkSize];
    try {
        while (!m_damaged && !End()) {
            const int32_t got = TakeChunk(chunk);
            m_notTakenIn -= got;
            if (got < kChunkSize || m_notTakenIn <= 0)
                SetEnd();
        }
    } catch (const YFFileException&) {
        // TakeChunk has noted the damage.
    }
    return !m_damaged;
}
