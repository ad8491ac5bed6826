#include "platform/codec/avi_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace yf::codec {

namespace {

// Top-level chunks looked at, and index entries checked, at most.
constexpr int kMaxChunks = 4096;
constexpr int64_t kMaxIndexEntries = int64_t{1} << 22;
constexpr int kIoBufferBytes = 32768;

uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads `bytes` bytes at `at`; false where the file holds fewer.
bool ReadAt(std::FILE* file, int64_t at, void* out, size_t bytes) {
    return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(out, 1, bytes, file) == bytes;
}

class File {
public:
    explicit File(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")) {}
    ~File() {
        if (m_file)
            std::fclose(m_file);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* get() const { return m_file; }

private:
    std::FILE* m_file;
};

} // namespace

bool AviFile::ReadMainHeader(const std::string& path, double* period, double* length) {
    File file(path);
    unsigned char head[56] = {};
    // RIFF "AVI " LIST "hdrl" "avih": its first field the microseconds per picture, its fifth the
    // pictures.
    if (!file.get() || !ReadAt(file.get(), 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "AVI ", 4) != 0 || std::memcmp(head + 12, "LIST", 4) != 0 ||
        std::memcmp(head + 20, "hdrl", 4) != 0 || std::memcmp(head + 24, "avih", 4) != 0)
        return false;
    // Each picture is a chunk of 8 bytes at least: a count the file cannot hold gives no length.
    const uint32_t micros = Le32(head + 32), frames = Le32(head + 48);
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    if (micros == 0 || frames == 0 || error || frames > bytes / 8)
        return false;
    *period = micros / 1e6;
    *length = *period * frames;
    return true;
}

int64_t AviFile::IndexContradictingFile(const std::string& path) {
    File file(path);
    unsigned char head[12] = {};
    if (!file.get() || !ReadAt(file.get(), 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "AVI ", 4) != 0)
        return -1;
    // The top-level chunks: the movie data's list and the index.
    int64_t movie = -1, movieEnd = -1, index = -1, indexBytes = 0;
    int64_t at = 12;
    for (int n = 0; n < kMaxChunks; ++n) {
        unsigned char chunk[12] = {};
        if (!ReadAt(file.get(), at, chunk, sizeof chunk))
            break;
        const int64_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "movi", 4) == 0) {
            movie = at + 8; // where the list's "movi" stands: an index's relative offsets count from it
            movieEnd = at + 8 + size;
        } else if (std::memcmp(chunk, "idx1", 4) == 0) {
            index = at;
            indexBytes = size;
        }
        at += 8 + size + (size & 1);
    }
    if (movie < 0 || index < 0)
        return -1;
    const int64_t entries = std::min(indexBytes / 16, kMaxIndexEntries);
    std::vector<unsigned char> table(static_cast<size_t>(entries) * 16);
    if (entries == 0 || !ReadAt(file.get(), index + 8, table.data(), table.size()))
        return -1;
    // Offsets count from the movie list, or from the file's start where the first one lies past
    // the list's beginning.
    const int64_t base = Le32(table.data() + 8) >= movie ? 0 : movie;
    // The chunks lie in the movie data, in the index's order, none over another.
    int64_t before = movie;
    for (int64_t e = 0; e < entries; ++e) {
        const unsigned char* entry = table.data() + e * 16;
        const int64_t from = base + Le32(entry + 8);
        const int64_t to = from + 8 + Le32(entry + 12);
        if (from < before || to > movieEnd)
            return index;
        before = to;
    }
    return -1;
}

MaskedFile::~MaskedFile() {
    if (m_io) {
        // FFmpeg may have replaced the buffer with one of its own.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_file)
        std::fclose(m_file);
}

bool MaskedFile::Open(const std::string& path, int64_t masked) {
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file || fseeko(m_file, 0, SEEK_END) != 0)
        return false;
    m_size = ftello(m_file);
    m_masked = masked;
    if (m_size < 0 || fseeko(m_file, 0, SEEK_SET) != 0)
        return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!buffer)
        return false;
    m_io = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &MaskedFile::Read, nullptr, &MaskedFile::Seek);
    if (!m_io) {
        av_free(buffer);
        return false;
    }
    return true;
}

int MaskedFile::Read(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<MaskedFile*>(opaque);
    const int64_t at = ftello(self->m_file);
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(std::max(size, 0)), self->m_file);
    if (got == 0)
        return AVERROR_EOF;
    static const char kJunk[4] = {'J', 'U', 'N', 'K'};
    const int64_t end = at + static_cast<int64_t>(got);
    if (self->m_masked >= 0)
        for (int64_t i = std::max(self->m_masked, at); i < std::min(self->m_masked + 4, end); ++i)
            buffer[i - at] = static_cast<uint8_t>(kJunk[i - self->m_masked]);
    return static_cast<int>(got);
}

int64_t MaskedFile::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<MaskedFile*>(opaque);
    if (whence == AVSEEK_SIZE)
        return self->m_size;
    if (fseeko(self->m_file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0)
        return -1;
    return ftello(self->m_file);
}

} // namespace yf::codec
