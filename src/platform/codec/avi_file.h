#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct AVIOContext;

namespace yf::codec {

// What an AVI file's own chunks tell, read apart from FFmpeg's demuxer: its main header, and
// whether its index points outside the file's movie data.
struct AviFile {
    // The picture period and the length (period times pictures) the main header gives. False
    // where the file holds none.
    static bool ReadMainHeader(const std::string& path, double* period, double* length);
    // The position of the index chunk ("idx1") where its entries place a chunk outside the movie
    // data ("movi"), out of the index's order or over another; -1 where they do not, or the
    // file has no such index.
    static int64_t IndexContradictingFile(const std::string& path);
};

// A file FFmpeg reads through an I/O context of its own, as it is but for the four bytes at one
// position, which read as "JUNK": so an AVI's damaged index chunk is passed over as junk, and the
// demuxer reads the movie data in its order.
class MaskedFile {
public:
    MaskedFile() = default;
    ~MaskedFile();
    MaskedFile(const MaskedFile&) = delete;
    MaskedFile& operator=(const MaskedFile&) = delete;

    // False where the file cannot be opened or the context made.
    bool Open(const std::string& path, int64_t masked);
    AVIOContext* Context() const { return m_io; }

private:
    static int Read(void* opaque, uint8_t* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    std::FILE* m_file = nullptr;
    int64_t m_masked = -1;
    int64_t m_size = 0;
    AVIOContext* m_io = nullptr;
};

} // namespace yf::codec
