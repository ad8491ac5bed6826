/*
 * Backs a C FILE* with memory and adds the disk helpers that go with it. A reading file runs over
 * its own copy of the data, while a writing file lets the C library grow a buffer that Bytes()
 * copies out. Failing to open a memory file or to make the temporary folder throws
 * std::runtime_error.
 */
#include "memory_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "io/atomic_file.h"

namespace yf::test {

MemoryFile MemoryFile::ForReading(const std::vector<uint8_t>& data) {
    MemoryFile f;
    f.m_readData = data;
    // fmemopen refuses a zero-sized buffer; keep one spare byte that is never read.
    f.m_readData.push_back(0);
    f.m_file = fmemopen(f.m_readData.data(), data.size() == 0 ? 1 : data.size(), "rb");
    if (!f.m_file)
        throw std::runtime_error("fmemopen failed");
    // With empty data the stream spans just the spare byte, so consuming it here makes the next
    // read report end of file.
    if (data.empty())
        fgetc(f.m_file); // move to the end: an empty file
    return f;
}

MemoryFile MemoryFile::ForWriting() {
    MemoryFile f;
    f.m_file = open_memstream(&f.m_writeBuffer, &f.m_writeSize);
    if (!f.m_file)
        throw std::runtime_error("open_memstream failed");
    return f;
}

MemoryFile::MemoryFile(MemoryFile&& other) noexcept
    : m_file(other.m_file), m_readData(std::move(other.m_readData)), m_writeBuffer(other.m_writeBuffer),
      m_writeSize(other.m_writeSize) {
    // Cleared so that the source's destructor neither closes the file nor frees the buffer a
    // second time.
    other.m_file = nullptr;
    other.m_writeBuffer = nullptr;
    // fmemopen keeps a pointer into the vector's heap block, which moved along with it.
}

MemoryFile::~MemoryFile() {
    // Close before freeing: closing a memory stream can still flush into the buffer. For a reading
    // file the buffer is null, which free() accepts.
    if (m_file)
        fclose(m_file);
    free(m_writeBuffer);
}

std::vector<uint8_t> MemoryFile::Bytes() {
    if (m_writeBuffer || m_file) {
        // The stream brings the buffer pointer and size up to date on a flush, so both are read
        // after it.
        fflush(m_file);
        if (m_writeBuffer)
            return std::vector<uint8_t>(m_writeBuffer, m_writeBuffer + m_writeSize);
    }
    return {};
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "yftest.XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl then holds the real path.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::Write(const std::string& relative, const std::vector<uint8_t>& data) const {
    const std::filesystem::path p = File(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
    Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> TemporaryFilesOf(const std::string& target) {
    const std::filesystem::path path(target);
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (IsTemporaryFileOf(name, path.filename().string()))
            names.push_back(name);
    }
    return names;
}

} // namespace yf::test
