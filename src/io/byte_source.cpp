/*
 * Delivers whole items from a byte buffer that a derived source refills, here from a stdio stream.
 * Read drains the buffer and calls Refill when it runs short; Refill obtains room from
 * AppendSpace, reports the bytes with Commit and marks the end on a short read.
 */
#include "io/byte_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace yf {

// With 100 bytes allocated, head 60 and tail 90, a request for 40 moves the 30 waiting bytes to
// the front and needs no growth. The pointer is good only until the next call, which may move or
// reallocate the buffer.
uint8_t* BufferedByteSource::AppendSpace(size_t count) {
    // Delivered bytes at the front are dropped before the buffer grows.
    if (m_head > 0 && m_buffer.size() - m_tail < count) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_head, m_tail - m_head);
        m_tail -= m_head;
        m_head = 0;
    }
    if (m_buffer.size() - m_tail < count)
        m_buffer.resize(m_tail + count);
    return m_buffer.data() + m_tail;
}

// The caller must not ask for more than is buffered.
void BufferedByteSource::Take(uint8_t* out, size_t count) {
    if (count == 0)
        return;
    std::memcpy(out, m_buffer.data() + m_head, count);
    m_head += count;
    if (m_head == m_tail)
        m_head = m_tail = 0;
}

int32_t BufferedByteSource::Read(void* buffer, int32_t itemSize, int32_t itemCount) {
    if (itemSize <= 0 || itemCount <= 0 || !buffer)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    const size_t size = static_cast<size_t>(itemSize);
    const size_t wanted = size * static_cast<size_t>(itemCount);
    if (Buffered() == 0 && !m_end && Refill() == 0)
        return 0;
    if (Buffered() >= wanted) {
        Take(out, wanted);
        return itemCount;
    }
    size_t moved = 0; // whole items only
    for (;;) {
        // Rounds down to whole items: 10 bytes buffered with items of 4 give 8. At the end of the
        // data the other 2 stay in the buffer and are not counted; otherwise they join the next
        // refill.
        const size_t whole = Buffered() / size * size;
        const size_t n = std::min(whole, wanted - moved);
        Take(out + moved, n);
        moved += n;
        if (moved == wanted || m_end)
            break;
        if (Refill() == 0)
            break;
        if (Buffered() >= wanted - moved) {
            Take(out + moved, wanted - moved);
            moved = wanted;
            break;
        }
    }
    return static_cast<int32_t>(moved / size);
}

} // namespace yf

int32_t YFFileByteSource::Refill() {
    uint8_t* space = AppendSpace(kRefillSize);
    const size_t n = std::fread(space, 1, kRefillSize, m_file);
    Commit(n);
    // A short count means the end or an error, and either stops further refills. The bytes that
    // did arrive are still returned and delivered.
    if (n < static_cast<size_t>(kRefillSize))
        SetEnd();
    return static_cast<int32_t>(n);
}

// Adds the unread part of the file to the buffered bytes: size 1000, stream position 600 and 100
// buffered give 500. Returns -1 where no length can be known, as for a pipe.
int64_t YFFileByteSource::Remaining() const {
    if (End())
        return static_cast<int64_t>(Buffered());
    const int fd = fileno(m_file);
    struct stat st;
    const int64_t position = ftello(m_file);
    if (fd < 0 || position < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    const int64_t left = static_cast<int64_t>(st.st_size) - position;
    return static_cast<int64_t>(Buffered()) + (left > 0 ? left : 0);
}
