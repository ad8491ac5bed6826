#include "io/pack_member_source.h"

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
