#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Result codes of every stream operation.
constexpr int32_t kStreamOk = 1;
constexpr int32_t kStreamFailed = -1;
constexpr int32_t kStreamStringTooLong = -11;

// A typed input stream: turns bytes of its medium into values. Never throws of its own accord;
// every failure is a result code (1 ok, -1 failed, -11 a string above the caller's maximum).
// On failure a single-value read leaves its output untouched; the position in the medium is then
// undefined and the caller stops using the stream.
class YFInputStream {
public:
    virtual int32_t ReadByte(char* value) = 0;
    // A 32-bit length, then that many bytes into *block (replaced). On failure *block is emptied.
    virtual int32_t ReadBlock(std::vector<uint8_t>* block) = 0;
    // Exactly count raw bytes.
    virtual int32_t ReadBytes(void* buffer, int32_t count) = 0;
    virtual int32_t ReadInt(int32_t* value) = 0;
    virtual int32_t ReadFloat(float* value) = 0;
    virtual int32_t ReadDouble(double* value) = 0;
    // 0 or 1; any non-zero stored byte reads as 1.
    virtual int32_t ReadBool(uint8_t* value) = 0;
    // A 32-bit length, then the bytes; cut at the first zero byte. -11 when longer than maxLength.
    virtual int32_t ReadString(std::string* value, int32_t maxLength) = 0;
    virtual void Close() = 0;
    // Substitution-coded bytes with their check; only the scrambled stream supports them.
    virtual int32_t ReadCodedBytes(void* buffer, int32_t count) = 0;
    virtual int32_t BeginCodedBlock(int32_t count) = 0;
    virtual int32_t ReadCodedChunk(void* buffer, int32_t maximum, int32_t* countRead) = 0;
    virtual ~YFInputStream() = default;
};

// A typed output stream: turns values into bytes of its medium. Values are taken by pointer, as
// the reads give them, so that an archive hands the same pointer to either direction.
class YFOutputStream {
public:
    virtual int32_t WriteByte(const char* value) = 0;
    // The length through WriteInt, then the bytes.
    virtual int32_t WriteBlock(const std::vector<uint8_t>* block) = 0;
    virtual int32_t WriteBytes(const void* buffer, int32_t count) = 0;
    virtual int32_t WriteInt(const int32_t* value) = 0;
    virtual int32_t WriteFloat(const float* value) = 0;
    virtual int32_t WriteDouble(const double* value) = 0;
    // Writes 1 for any non-zero value, else 0.
    virtual int32_t WriteBool(const uint8_t* value) = 0;
    virtual int32_t WriteString(const std::string* value) = 0;
    virtual void Close() = 0;
    virtual int32_t WriteCodedBytes(const void* buffer, int32_t count) = 0;
    virtual ~YFOutputStream() = default;
};
