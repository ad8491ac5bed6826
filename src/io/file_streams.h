#pragma once
#include <cstdio>

#include "io/plain_input_stream.h"

namespace yf {
// Bytes between the position of a C file and its end, or -1 when the file cannot seek. The end
// is measured once into *fileEnd (start it at -2): a file does not grow while it is read.
int64_t RemainingInFile(FILE* file, int64_t* fileEnd);
} // namespace yf

// Plain input stream over a C file opened for binary reading. The file belongs to its opener,
// who closes it after the archive is gone; Close does nothing.
class YFFileInputStream : public yf::PlainInputStream {
public:
    explicit YFFileInputStream(FILE* file) : m_file(file) {}
    void Close() override {}

protected:
    int64_t ReadRaw(void* buffer, int64_t count) override;
    int64_t Remaining() override;

private:
    FILE* m_file;           // not owned
    int64_t m_fileEnd = -2; // -2: not measured yet; -1: not seekable
};

// Plain output stream over a C file opened for binary writing (not owned; Close does nothing).
class YFFileOutputStream : public YFOutputStream {
public:
    explicit YFFileOutputStream(FILE* file) : m_file(file) {}

    int32_t WriteByte(const char* value) override;
    int32_t WriteBlock(const std::vector<uint8_t>* block) override;
    int32_t WriteBytes(const void* buffer, int32_t count) override;
    int32_t WriteInt(const int32_t* value) override;
    int32_t WriteFloat(const float* value) override;
    int32_t WriteDouble(const double* value) override;
    int32_t WriteBool(const uint8_t* value) override;
    int32_t WriteString(const std::string* value) override;
    void Close() override {}
    int32_t WriteCodedBytes(const void* buffer, int32_t count) override;

private:
    bool WriteRaw(const void* buffer, size_t count);

    FILE* m_file; // not owned
};
