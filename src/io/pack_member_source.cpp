#include "io/pack_member_source.h"

int32_t YFPackMemberSource::Read(void* buffer, int32_t itemSize, int32_t itemCount) {
    if (itemSize != 1 || itemCount < kChunkSize || !buffer || Buffered() != 0 || End())
        return BufferedByteSource::Read(buffer, itemSize, itemCount);
    // Nothing buffered and whole chunks wanted: they go straight into the caller's buffer, the
    // same bytes with one copy fewer.
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    while (itemCount - done >= kChunkSize && !End()) {
        int32_t got = m_archive->ReadCodedChunk(out + done, kChunkSize);
        if (got < 0)
            got = 0;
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
    // Throws YFFileException when the block is damaged or cut short; it passes out of Read.
    int32_t got = m_archive->ReadCodedChunk(space, kChunkSize);
    if (got < 0)
        got = 0; // the archive failed before: nothing more comes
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
