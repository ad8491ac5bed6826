#pragma once
#include "io/stream.h"

namespace yf {

// The value encoding shared by the plain input streams (little-endian values, length-prefixed
// strings and blocks), over a raw byte primitive that each medium supplies.
class PlainInputStream : public YFInputStream {
public:
    int32_t ReadByte(char* value) override;
    int32_t ReadBlock(std::vector<uint8_t>* block) override;
    int32_t ReadBytes(void* buffer, int32_t count) override;
    int32_t ReadInt(int32_t* value) override;
    int32_t ReadFloat(float* value) override;
    int32_t ReadDouble(double* value) override;
    int32_t ReadBool(uint8_t* value) override;
    int32_t ReadString(std::string* value, int32_t maxLength) override;
    // The plain streams know no coded bytes.
    int32_t ReadCodedBytes(void* buffer, int32_t count) override;
    int32_t BeginCodedBlock(int32_t count) override;
    int32_t ReadCodedChunk(void* buffer, int32_t maximum, int32_t* countRead) override;

protected:
    // Reads up to count bytes; returns how many arrived.
    virtual int64_t ReadRaw(void* buffer, int64_t count) = 0;
    // Bytes the medium can still deliver, or -1 when that is not known. A length read from the
    // medium that exceeds it is refused before anything is allocated.
    virtual int64_t Remaining() = 0;

private:
    bool ReadExactly(void* buffer, int64_t count) { return ReadRaw(buffer, count) == count; }

    char m_scratch[256];
};

} // namespace yf
