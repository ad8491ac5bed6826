#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace yf::test {

// A C file over memory, for testing streams that work on FILE*.
// Reading: the file starts at the first byte of the given data. Writing: Bytes() returns what
// has been written so far (the file is flushed first).
class MemoryFile {
public:
    static MemoryFile ForReading(const std::vector<uint8_t>& data);
    static MemoryFile ForWriting();

    MemoryFile(MemoryFile&& other) noexcept;
    MemoryFile& operator=(MemoryFile&&) = delete;
    MemoryFile(const MemoryFile&) = delete;
    ~MemoryFile();

    FILE* Get() const { return m_file; }
    std::vector<uint8_t> Bytes();

private:
    MemoryFile() = default;
    FILE* m_file = nullptr;
    std::vector<uint8_t> m_readData;
    char* m_writeBuffer = nullptr;
    size_t m_writeSize = 0;
};

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a file below the folder; the relative name uses '/'.
    std::string File(const std::string& relative) const { return m_path + "/" + relative; }
    // Writes a file below the folder, creating the folders on the way.
    void Write(const std::string& relative, const std::vector<uint8_t>& data) const;
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::string m_path;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);

// The temporary files of whole-file writes of the target left in its folder (names only).
std::vector<std::string> TemporaryFilesOf(const std::string& target);

// The environment variable's value, or the fallback when it is unset or empty.
std::string EnvOr(const char* name, const char* fallback);

} // namespace yf::test
