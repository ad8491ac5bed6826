#pragma once
#include "io/binary_archive.h"
#include "io/byte_source.h"

// Byte source over a pack member: takes the member's plain bytes from the coded block in chunks
// of 1024 through the archive (which has begun the block). The archive's YFFileException, for a
// failed check or a block cut short, passes out of Read to the caller.
class YFPackMemberSource : public yf::BufferedByteSource {
public:
    static constexpr int32_t kChunkSize = 1024;

    YFPackMemberSource(YFBinaryArchive& archive, int32_t memberSize)
        : m_archive(&archive), m_notTakenIn(memberSize) {}
    int32_t Read(void* buffer, int32_t itemSize, int32_t itemCount) override;
    int64_t Remaining() const override;
    // The coded block failed its check or ended before the member's size: the pack is damaged.
    bool Damaged() const { return m_damaged; }
    // Takes in and drops the member's bytes not yet taken in, so that the check over the whole
    // block is made even when the reader stopped early: true when the member holds.
    bool CheckRest();

protected:
    int32_t Refill() override;

private:
    // One chunk from the archive; notes damage (and lets the archive's exception pass).
    int32_t TakeChunk(uint8_t* out);

    YFBinaryArchive* m_archive; // not owned
    int64_t m_notTakenIn;       // member bytes still in the coded block
    bool m_damaged = false;
};
