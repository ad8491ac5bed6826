#pragma once
#include <cstdint>
#include <cstdio>

#include "io/stream.h"

// Scrambled streams over a C file (not owned; Close does nothing). Values, strings, blocks and
// raw bytes with check are XORed with a running key that rotates left by one bit per step, so
// a value's bytes depend on its place in the file; coded bytes (pack members) pass through a
// substitution table and are followed by the plain sum of their bytes. Start keys and tables are
// in io/scramble_keys.h.
class YFScrambledFileInputStream : public YFInputStream {
public:
    YFScrambledFileInputStream(FILE* file, uint32_t startKey) : m_file(file), m_key(startKey) {}

    int32_t ReadByte(char* value) override;
    int32_t ReadBlock(std::vector<uint8_t>* block) override;
    // Raw bytes followed by their scrambled sum; -1 when the sum does not match.
    int32_t ReadBytes(void* buffer, int32_t count) override;
    int32_t ReadInt(int32_t* value) override;
    int32_t ReadFloat(float* value) override;
    int32_t ReadDouble(double* value) override;
    int32_t ReadBool(uint8_t* value) override;
    int32_t ReadString(std::string* value, int32_t maxLength) override;
    void Close() override {}
    int32_t ReadCodedBytes(void* buffer, int32_t count) override;
    int32_t BeginCodedBlock(int32_t count) override;
    // The next chunk of the coded block: up to maximum bytes. The chunk that completes the block
    // verifies its check. A block cut short by the end of the file fails (-1).
    int32_t ReadCodedChunk(void* buffer, int32_t maximum, int32_t* countRead) override;

    uint32_t Key() const { return m_key; }

private:
    uint32_t Advance();
    bool ReadRaw(void* buffer, size_t count);
    bool ReadWord(uint32_t* word);
    int64_t Remaining();

    FILE* m_file;
    char m_scratch[256];
    bool m_codedActive = false;
    int32_t m_codedRemaining = 0;
    uint32_t m_codedSum = 0;
    uint32_t m_key;
    int64_t m_fileEnd = -2; // -2: not measured yet; -1: not seekable
};

class YFScrambledFileOutputStream : public YFOutputStream {
public:
    YFScrambledFileOutputStream(FILE* file, uint32_t startKey) : m_file(file), m_key(startKey) {}

    int32_t WriteByte(const char* value) override;
    int32_t WriteBlock(const std::vector<uint8_t>* block) override;
    // Raw bytes followed by their scrambled sum.
    int32_t WriteBytes(const void* buffer, int32_t count) override;
    int32_t WriteInt(const int32_t* value) override;
    int32_t WriteFloat(const float* value) override;
    int32_t WriteDouble(const double* value) override;
    int32_t WriteBool(const uint8_t* value) override;
    int32_t WriteString(const std::string* value) override;
    void Close() override {}
    // The coded copy of the bytes, then their plain sum (neither scrambled nor moving the key).
    int32_t WriteCodedBytes(const void* buffer, int32_t count) override;

    uint32_t Key() const { return m_key; }

private:
    uint32_t Advance();
    bool WriteRaw(const void* buffer, size_t count);
    bool WriteWord(uint32_t word);
    bool WriteTransformed(const void* buffer, size_t count);

    FILE* m_file;
    uint32_t m_key;
};

namespace yf {

// The block transform: XOR 4-byte groups with the advancing key; its own inverse.
void ScrambleBlock(uint8_t* bytes, size_t count, uint32_t* key);
// Plain sum of bytes, each 0..255, with 32-bit wrap-around.
uint32_t PlainSum(const uint8_t* bytes, size_t count);
// Decodes coded bytes in place through the reading table; returns the plain sum of the result.
uint32_t DecodeCodedBytes(uint8_t* bytes, size_t count);

} // namespace yf
