/*
 * Moves raw bytes between C files and the archive streams. The input side supplies the raw read
 * and the count of bytes left. On the output side numbers are laid out in a local byte array, and
 * everything goes through WriteRaw, whose short writes become kStreamFailed; blocks and strings
 * are a 4-byte length followed by their bytes.
 */
#include "io/file_streams.h"

#include <cstring>

#include "io/stream_bytes.h"

using yf::PutLe32;

int64_t YFFileInputStream::ReadRaw(void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), m_file));
}

namespace yf {
// Seeks to the end and back, so the reader keeps its place: at position 100 of a 250-byte file
// *fileEnd becomes 250 and the result is 150. If the seek back fails, *fileEnd stays -1 and later
// calls report -1 as well. A position past the end gives 0.
int64_t RemainingInFile(FILE* file, int64_t* fileEnd) {
    const int64_t position = ftello(file);
    if (*fileEnd == -2) {
        *fileEnd = -1;
        if (position >= 0 && fseeko(file, 0, SEEK_END) == 0) {
            *fileEnd = ftello(file);
            if (fseeko(file, position, SEEK_SET) != 0)
                *fileEnd = -1;
        }
    }
    if (*fileEnd < 0 || position < 0)
        return -1;
    return *fileEnd > position ? *fileEnd - position : 0;
}
} // namespace yf

int64_t YFFileInputStream::Remaining() {
    return yf::RemainingInFile(m_file, &m_fileEnd);
}

bool YFFileOutputStream::WriteRaw(const void* buffer, size_t count) {
    return count == 0 || std::fwrite(buffer, 1, count, m_file) == count;
}

int32_t YFFileOutputStream::WriteByte(const char* value) {
    return WriteRaw(value, 1) ? kStreamOk : kStreamFailed;
}

int32_t YFFileOutputStream::WriteInt(const int32_t* value) {
    uint8_t b[4];
    PutLe32(b, static_cast<uint32_t>(*value));
    return WriteRaw(b, 4) ? kStreamOk : kStreamFailed;
}

int32_t YFFileOutputStream::WriteFloat(const float* value) {
    uint32_t bits;
    std::memcpy(&bits, value, 4);
    uint8_t b[4];
    PutLe32(b, bits);
    return WriteRaw(b, 4) ? kStreamOk : kStreamFailed;
}

int32_t YFFileOutputStream::WriteDouble(const double* value) {
    uint64_t bits;
    std::memcpy(&bits, value, 8);
    uint8_t b[8];
    // Low half first: 1.0 has the bits 0x3FF0000000000000, so b starts with four zero bytes.
    PutLe32(b, static_cast<uint32_t>(bits));
    PutLe32(b + 4, static_cast<uint32_t>(bits >> 32));
    return WriteRaw(b, 8) ? kStreamOk : kStreamFailed;
}

int32_t YFFileOutputStream::WriteBool(const uint8_t* value) {
    const char b = *value != 0 ? 1 : 0;
    return WriteByte(&b);
}

int32_t YFFileOutputStream::WriteBytes(const void* buffer, int32_t count) {
    if (count < 0 || (count > 0 && !buffer))
        return kStreamFailed;
    return WriteRaw(buffer, static_cast<size_t>(count)) ? kStreamOk : kStreamFailed;
}

int32_t YFFileOutputStream::WriteBlock(const std::vector<uint8_t>* block) {
    // The length is stored as a signed 32-bit number, so a longer block is refused before anything
    // is written.
    if (block->size() > 0x7FFFFFFFu)
        return kStreamFailed;
    const int32_t length = static_cast<int32_t>(block->size());
    if (WriteInt(&length) < 1)
        return kStreamFailed;
    return WriteRaw(block->data(), block->size()) ? kStreamOk : kStreamFailed;
}

int32_t YFFileOutputStream::WriteString(const std::string* value) {
    if (value->size() > 0x7FFFFFFFu)
        return kStreamFailed;
    const int32_t length = static_cast<int32_t>(value->size());
    if (WriteInt(&length) < 1)
        return kStreamFailed;
    return WriteRaw(value->data(), value->size()) ? kStreamOk : kStreamFailed;
}

// Always fails and leaves the file untouched: this stream writes no coded form.
int32_t YFFileOutputStream::WriteCodedBytes(const void*, int32_t) {
    return kStreamFailed;
}
