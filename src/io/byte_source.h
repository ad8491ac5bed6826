#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

// A read-only source of bytes handed out in whole items, as fread does.
class YFByteSource {
public:
    virtual ~YFByteSource() = default;
    // Copies up to itemCount whole items of itemSize bytes; returns how many (0 at the end, or
    // for a size or count of 0 or less, or a null buffer). Bytes of an incomplete item stay.
    // A pack member's source lets the archive's YFFileException through when the member fails its
    // check or is cut short: callers reading a member catch it.
    virtual int32_t Read(void* buffer, int32_t itemSize, int32_t itemCount) = 0;
    // True when the data is exhausted and no byte is left undelivered.
    virtual bool IsEnd() const = 0;
    // Bytes the source can still deliver, or -1 when that is not known.
    virtual int64_t Remaining() const = 0;
};

namespace yf {

// The buffering shared by both byte sources: bytes taken in and not yet delivered, oldest first,
// and an end flag set once the underlying data is exhausted.
class BufferedByteSource : public YFByteSource {
public:
    int32_t Read(void* buffer, int32_t itemSize, int32_t itemCount) override;
    bool IsEnd() const override { return m_end && Buffered() == 0; }

protected:
    // Takes the next bytes in: appends them with Append and sets the end flag with SetEnd when
    // the data is exhausted. Returns the number of bytes taken in.
    virtual int32_t Refill() = 0;

    // Room for count more bytes at the back of the buffer; Commit makes used of them count.
    uint8_t* AppendSpace(size_t count);
    void Commit(size_t count) { m_tail += count; }
    void SetEnd() { m_end = true; }
    bool End() const { return m_end; }
    size_t Buffered() const { return m_tail - m_head; }

private:
    void Take(uint8_t* out, size_t count);

    std::vector<uint8_t> m_buffer;
    size_t m_head = 0;
    size_t m_tail = 0;
    bool m_end = false;
};

} // namespace yf

// Byte source over a loose file: a C file opened for binary reading (not owned), refilled by
// fread of up to 10 bytes.
class YFFileByteSource : public yf::BufferedByteSource {
public:
    static constexpr int32_t kRefillSize = 10;
    explicit YFFileByteSource(FILE* file) : m_file(file) {}
    int64_t Remaining() const override;

protected:
    int32_t Refill() override;

private:
    FILE* m_file;
};
