#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace yf {

// A read-only file with an input buffer of a size its opener chooses, read in small pieces
// without a system call each time. The loaders of loose model files use it with a 50000-byte
// buffer, through YFMmioInputStream.
class BufferedFile {
public:
    static constexpr int32_t kModelBufferSize = 50000;

    // Opens a game path (through the game-path resolver) for reading; null when it cannot.
    static std::unique_ptr<BufferedFile> Open(const std::string& gamePath);
    // Opens a path of the file system as it stands (tools and tests).
    static std::unique_ptr<BufferedFile> OpenPath(const std::string& path);

    ~BufferedFile();
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    // Gives the file an input buffer of the given size (bytes already buffered are kept).
    bool SetBuffer(int32_t size);
    // Reads up to count bytes; returns how many arrived (0 at the end or after Close).
    int64_t Read(void* buffer, int64_t count);
    // Bytes left between the read position and the end of the file.
    int64_t Remaining() const;
    // Closes the file; later calls do nothing. Returns false when the file was already closed.
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    BufferedFile(int fd, int64_t size);
    bool Fill();

    int m_fd = -1;
    int64_t m_size = 0;
    int64_t m_position = 0; // of the next byte handed out
    std::vector<uint8_t> m_buffer;
    size_t m_head = 0;
    size_t m_tail = 0;
};

} // namespace yf
