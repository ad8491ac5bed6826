/*
 * Serves small reads from a memory buffer that is refilled by larger system reads. The bytes
 * waiting lie between m_head and m_tail; Read drains them and calls Fill once they run out.
 * m_position counts bytes handed out, not bytes fetched, so Remaining includes what is still
 * buffered.
 */
#include "io/buffered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "io/game_path.h"

namespace yf {

std::unique_ptr<BufferedFile> BufferedFile::Open(const std::string& gamePath) {
    const auto path = ResolveGamePath(gamePath);
    if (!path)
        return nullptr;
    return OpenPath(*path);
}

std::unique_ptr<BufferedFile> BufferedFile::OpenPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // Opening a directory read-only succeeds too, and st_size is a usable length only for a
    // regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<BufferedFile>(new BufferedFile(fd, static_cast<int64_t>(st.st_size)));
}

BufferedFile::BufferedFile(int fd, int64_t size) : m_fd(fd), m_size(size) {
    // The buffer must never be empty: a read of zero bytes returns 0, which Fill takes for the end
    // of the file.
    m_buffer.resize(4096);
}

BufferedFile::~BufferedFile() {
    Close();
}

bool BufferedFile::Close() {
    if (m_fd < 0)
        return false;
    ::close(m_fd);
    m_fd = -1;
    m_head = m_tail = 0;
    return true;
}

bool BufferedFile::SetBuffer(int32_t size) {
    if (size <= 0)
        return false;
    // Waiting bytes have already left the descriptor and must survive the change. With 3996 bytes
    // waiting, a request for 1000 gives a buffer of 3996.
    const size_t keep = m_tail - m_head;
    try {
        // Built aside and swapped in, so a failed allocation leaves the old buffer and its range
        // intact.
        std::vector<uint8_t> bigger(std::max<size_t>(static_cast<size_t>(size), keep));
        std::memcpy(bigger.data(), m_buffer.data() + m_head, keep);
        m_buffer.swap(bigger);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_head = 0;
    m_tail = keep;
    return true;
}

// Discards the current range, so it may be called only when that is empty. The end of the file and
// a read error both return false.
bool BufferedFile::Fill() {
    m_head = m_tail = 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        m_tail = static_cast<size_t>(n);
        return true;
    }
}

int64_t BufferedFile::Read(void* buffer, int64_t count) {
    if (m_fd < 0 || count <= 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        if (m_head == m_tail && !Fill())
            break;
        const size_t n = std::min<size_t>(m_tail - m_head, static_cast<size_t>(count - done));
        std::memcpy(out + done, m_buffer.data() + m_head, n);
        m_head += n;
        done += static_cast<int64_t>(n);
    }
    m_position += done;
    return done;
}

int64_t BufferedFile::Remaining() const {
    if (m_fd < 0)
        return 0;
    // The size was taken at opening; if the file has grown since, the position can pass it, and
    // the result stays at 0.
    return m_size > m_position ? m_size - m_position : 0;
}

} // namespace yf
