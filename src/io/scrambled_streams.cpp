/*
 * Reads and writes values XORed with a running key, and coded bytes that pass through a
 * substitution instead. Reader and writer each keep their own key, which moves on with the values,
 * so a file has to be read with the same order of calls, types and lengths it was written with.
 * Single values move the key through Advance; strings, blocks and checked bytes move it through
 * ScrambleBlock. Coded bytes leave the key alone, and BeginCodedBlock with ReadCodedChunk delivers
 * them in pieces, sharing the m_coded fields.
 */
#include "io/scrambled_streams.h"

#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>

#include "io/file_streams.h"
#include "io/scramble_keys.h"
#include "io/stream_bytes.h"

namespace {
// The top bit returns at the bottom, so no key bits are lost: 0x80000001 becomes 0x00000003.
uint32_t Rotate(uint32_t key) {
    return key << 1 | key >> 31;
}

using yf::Le32;
using yf::PutLe32;
} // namespace

namespace yf {

// The key turns once at the start and once after each whole group, count / 4 + 1 times in all,
// even for zero bytes. Ten bytes take three turns: two groups use the first two keys, and the last
// two bytes use the third. Changing the number of turns would garble everything stored after the
// block.
void ScrambleBlock(uint8_t* bytes, size_t count, uint32_t* key) {
    *key = Rotate(*key);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        PutLe32(bytes + i, Le32(bytes + i) ^ *key);
        *key = Rotate(*key);
    }
    // Leftover bytes take the key's bytes from the lowest up, at most three of them.
    for (size_t shift = 0; i < count; ++i, shift += 8)
        bytes[i] ^= static_cast<uint8_t>(*key >> shift);
}

uint32_t PlainSum(const uint8_t* bytes, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

// Each byte undoes CodeByte: coded 0xE0 less 0x3B is 0xA5, and XOR 0xA5 gives 0, which the
// rotation leaves at 0. The sum is taken over the decoded bytes, since that is what the writer
// summed.
uint32_t DecodeCodedBytes(uint8_t* bytes, size_t count) {
    uint32_t sum = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: subtract, XOR, rotate right (as two masked word shifts).
    static_assert(DecodeByte(CodeByte(0x5A)) == 0x5A);
    const __m128i add = _mm_set1_epi8(static_cast<char>(kCodedAdd));
    const __m128i xorMask = _mm_set1_epi8(static_cast<char>(kCodedXor));
    // The shifts work on 16-bit words and drag in bits of the neighbouring byte. The masks 0x1F
    // and 0xE0 keep only the bits that belong to each byte.
    const __m128i lowBits = _mm_set1_epi8(static_cast<char>(0xFF >> kCodedRotate));
    const __m128i highBits = _mm_set1_epi8(static_cast<char>(0xFF << (8 - kCodedRotate)));
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; i + 16 <= count; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        x = _mm_xor_si128(_mm_sub_epi8(x, add), xorMask);
        x = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(x, kCodedRotate), lowBits),
                         _mm_and_si128(_mm_slli_epi16(x, 8 - kCodedRotate), highBits));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), x);
        // Against zero, this adds up the eight bytes of each half into a 64-bit lane, so no carry
        // is lost between bytes.
        sums = _mm_add_epi64(sums, _mm_sad_epu8(x, zero));
    }
    uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
    // Keeping the low 32 bits gives the same wrap-around as the bytewise sum.
    sum = static_cast<uint32_t>(halves[0] + halves[1]);
#endif
    // Handles the last bytes below sixteen, or the whole buffer where SSE2 is not available.
    for (; i < count; ++i) {
        bytes[i] = kCodedReadTable[bytes[i]];
        sum += bytes[i];
    }
    return sum;
}

} // namespace yf

// ---- reading ----

uint32_t YFScrambledFileInputStream::Advance() {
    return m_key = Rotate(m_key);
}

// A count of zero succeeds without touching the buffer, which may then be null.
bool YFScrambledFileInputStream::ReadRaw(void* buffer, size_t count) {
    return count == 0 || std::fread(buffer, 1, count, m_file) == count;
}

// The key moves only after all four bytes have arrived.
bool YFScrambledFileInputStream::ReadWord(uint32_t* word) {
    uint8_t b[4];
    if (!ReadRaw(b, 4))
        return false;
    *word = Le32(b) ^ Advance();
    return true;
}

int64_t YFScrambledFileInputStream::Remaining() {
    return yf::RemainingInFile(m_file, &m_fileEnd);
}

// A single byte uses just the low eight bits of the key but still costs a full step, as in
// WriteByte.
int32_t YFScrambledFileInputStream::ReadByte(char* value) {
    uint8_t b;
    if (!ReadRaw(&b, 1))
        return kStreamFailed;
    *value = static_cast<char>(b ^ static_cast<uint8_t>(Advance()));
    return kStreamOk;
}

int32_t YFScrambledFileInputStream::ReadInt(int32_t* value) {
    uint32_t word;
    if (!ReadWord(&word))
        return kStreamFailed;
    *value = static_cast<int32_t>(word);
    return kStreamOk;
}

int32_t YFScrambledFileInputStream::ReadFloat(float* value) {
    uint32_t word;
    if (!ReadWord(&word))
        return kStreamFailed;
    std::memcpy(value, &word, 4);
    return kStreamOk;
}

int32_t YFScrambledFileInputStream::ReadDouble(double* value) {
    uint8_t b[8];
    if (!ReadRaw(b, 8))
        return kStreamFailed;
    // The low word takes the first key step and the high word the second; separate statements fix
    // that order, which WriteDouble shares.
    const uint32_t low = Le32(b) ^ Advance();
    const uint32_t high = Le32(b + 4) ^ Advance();
    const uint64_t bits = uint64_t(low) | uint64_t(high) << 32;
    std::memcpy(value, &bits, 8);
    return kStreamOk;
}

int32_t YFScrambledFileInputStream::ReadBool(uint8_t* value) {
    uint8_t b;
    if (!ReadRaw(&b, 1))
        return kStreamFailed;
    *value = (b ^ static_cast<uint8_t>(Advance())) != 0 ? 1 : 0;
    return kStreamOk;
}

int32_t YFScrambledFileInputStream::ReadString(std::string* value, int32_t maxLength) {
    int32_t length;
    // The length is itself a scrambled word, so the key has already moved one step when the text
    // is decoded.
    if (ReadInt(&length) != kStreamOk)
        return kStreamFailed;
    return yf::ReadStringBody(
        length, maxLength, m_scratch, value, [this] { return Remaining(); },
        [this](void* bytes, size_t count) { return ReadRaw(bytes, count); },
        [this](uint8_t* bytes, size_t count) { yf::ScrambleBlock(bytes, count, &m_key); });
}

int32_t YFScrambledFileInputStream::ReadBlock(std::vector<uint8_t>* block) {
    int32_t length;
    if (ReadInt(&length) != kStreamOk)
        return kStreamFailed;
    return yf::ReadBlockBody(
        length, block, [this] { return Remaining(); },
        [this](void* bytes, size_t count) { return ReadRaw(bytes, count); },
        [this](uint8_t* bytes, size_t count) { yf::ScrambleBlock(bytes, count, &m_key); });
}

int32_t YFScrambledFileInputStream::ReadBytes(void* buffer, int32_t count) {
    if (count < 0 || (count > 0 && !buffer))
        return kStreamFailed;
    auto* bytes = static_cast<uint8_t*>(buffer);
    if (!ReadRaw(bytes, static_cast<size_t>(count)))
        return kStreamFailed;
    // The bytes must be unscrambled before ReadWord, because the stored sum uses the key step that
    // follows them. Bytes 1, 2, 3 need a stored sum of 6. On a mismatch the buffer has already
    // been overwritten.
    yf::ScrambleBlock(bytes, static_cast<size_t>(count), &m_key);
    uint32_t stored;
    if (!ReadWord(&stored) || stored != yf::PlainSum(bytes, static_cast<size_t>(count)))
        return kStreamFailed;
    return kStreamOk;
}

int32_t YFScrambledFileInputStream::ReadCodedBytes(void* buffer, int32_t count) {
    if (count < 0 || (count > 0 && !buffer))
        return kStreamFailed;
    auto* bytes = static_cast<uint8_t*>(buffer);
    if (!ReadRaw(bytes, static_cast<size_t>(count)))
        return kStreamFailed;
    const uint32_t sum = yf::DecodeCodedBytes(bytes, static_cast<size_t>(count));
    // The check of coded bytes is stored unscrambled, so it is read raw and the key stays where it
    // was.
    uint8_t check[4];
    if (!ReadRaw(check, 4) || Le32(check) != sum)
        return kStreamFailed;
    return kStreamOk;
}

// Reads nothing yet. A block of zero bytes is still made active, so one ReadCodedChunk call is
// needed to consume its check.
int32_t YFScrambledFileInputStream::BeginCodedBlock(int32_t count) {
    if (count < 0)
        return kStreamFailed;
    m_codedActive = true;
    m_codedRemaining = count;
    m_codedSum = 0;
    return kStreamOk;
}

int32_t YFScrambledFileInputStream::ReadCodedChunk(void* buffer, int32_t maximum, int32_t* countRead) {
    if (!m_codedActive || maximum < 0 || (maximum > 0 && !buffer))
        return kStreamFailed;
    // A block of 10 read with a maximum of 4 arrives as 4, 4 and 2 bytes. The third call also
    // reads the check, and a fourth fails because the block is no longer active.
    const int32_t length = m_codedRemaining < maximum ? m_codedRemaining : maximum;
    auto* bytes = static_cast<uint8_t*>(buffer);
    // A block cut short by the end of the file is damage, not the end of the data.
    if (!ReadRaw(bytes, static_cast<size_t>(length))) {
        m_codedActive = false;
        return kStreamFailed;
    }
    m_codedSum += yf::DecodeCodedBytes(bytes, static_cast<size_t>(length));
    m_codedRemaining -= length;
    // The sum covers all chunks, so damage in an early chunk shows only here, after that chunk has
    // been handed out. On a mismatch countRead is not set.
    if (m_codedRemaining == 0) {
        m_codedActive = false;
        uint8_t check[4];
        if (!ReadRaw(check, 4) || Le32(check) != m_codedSum)
            return kStreamFailed;
    }
    *countRead = length;
    return kStreamOk;
}

// ---- writing ----

uint32_t YFScrambledFileOutputStream::Advance() {
    return m_key = Rotate(m_key);
}

bool YFScrambledFileOutputStream::WriteRaw(const void* buffer, size_t count) {
    return count == 0 || std::fwrite(buffer, 1, count, m_file) == count;
}

// The key moves before the write, so it has advanced even when the write fails.
bool YFScrambledFileOutputStream::WriteWord(uint32_t word) {
    uint8_t b[4];
    PutLe32(b, word ^ Advance());
    return WriteRaw(b, 4);
}

bool YFScrambledFileOutputStream::WriteTransformed(const void* buffer, size_t count) {
    // The caller's data is never scrambled in place.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(buffer),
                              static_cast<const uint8_t*>(buffer) + count);
    // Scrambling is its own inverse: the reader gets the plain bytes back by running the same
    // routine from the same key.
    yf::ScrambleBlock(copy.data(), copy.size(), &m_key);
    return WriteRaw(copy.data(), copy.size());
}

int32_t YFScrambledFileOutputStream::WriteByte(const char* value) {
    const uint8_t b = static_cast<uint8_t>(*value) ^ static_cast<uint8_t>(Advance());
    return WriteRaw(&b, 1) ? kStreamOk : kStreamFailed;
}

int32_t YFScrambledFileOutputStream::WriteInt(const int32_t* value) {
    return WriteWord(static_cast<uint32_t>(*value)) ? kStreamOk : kStreamFailed;
}

int32_t YFScrambledFileOutputStream::WriteFloat(const float* value) {
    uint32_t word;
    std::memcpy(&word, value, 4);
    return WriteWord(word) ? kStreamOk : kStreamFailed;
}

int32_t YFScrambledFileOutputStream::WriteDouble(const double* value) {
    uint64_t bits;
    std::memcpy(&bits, value, 8);
    uint8_t b[8];
    PutLe32(b, static_cast<uint32_t>(bits) ^ Advance());
    PutLe32(b + 4, static_cast<uint32_t>(bits >> 32) ^ Advance());
    return WriteRaw(b, 8) ? kStreamOk : kStreamFailed;
}

int32_t YFScrambledFileOutputStream::WriteBool(const uint8_t* value) {
    // Reduces the value to 0 or 1 before the XOR; ReadBool only tests the result for nonzero.
    const uint8_t b = static_cast<uint8_t>((*value != 0 ? 1 : 0) ^ static_cast<uint8_t>(Advance()));
    return WriteRaw(&b, 1) ? kStreamOk : kStreamFailed;
}

int32_t YFScrambledFileOutputStream::WriteString(const std::string* value) {
    // The length is stored as a signed 32-bit value, so anything larger would not fit.
    if (value->size() > 0x7FFFFFFFu)
        return kStreamFailed;
    const int32_t length = static_cast<int32_t>(value->size());
    if (WriteInt(&length) < 1)
        return kStreamFailed;
    // An empty string is just its length; WriteTransformed would move the key a step even for zero
    // bytes.
    if (length > 0 && !WriteTransformed(value->data(), value->size()))
        return kStreamFailed;
    return kStreamOk;
}

int32_t YFScrambledFileOutputStream::WriteBlock(const std::vector<uint8_t>* block) {
    if (block->size() > 0x7FFFFFFFu)
        return kStreamFailed;
    const int32_t length = static_cast<int32_t>(block->size());
    if (WriteInt(&length) < 1)
        return kStreamFailed;
    // Unlike an empty string, an empty block does pass through here and moves the key one step.
    return WriteTransformed(block->data(), block->size()) ? kStreamOk : kStreamFailed;
}

int32_t YFScrambledFileOutputStream::WriteBytes(const void* buffer, int32_t count) {
    if (count < 0 || (count > 0 && !buffer))
        return kStreamFailed;
    // Summed over the plain bytes, then written after the data with the next key step, the order
    // ReadBytes relies on.
    const uint32_t sum = yf::PlainSum(static_cast<const uint8_t*>(buffer), static_cast<size_t>(count));
    if (!WriteTransformed(buffer, static_cast<size_t>(count)) || !WriteWord(sum))
        return kStreamFailed;
    return kStreamOk;
}

// The layout suits both ReadCodedBytes and the chunked reading, as each expects the coded bytes
// followed by one little-endian sum.
int32_t YFScrambledFileOutputStream::WriteCodedBytes(const void* buffer, int32_t count) {
    if (count < 0 || (count > 0 && !buffer))
        return kStreamFailed;
    const auto* plain = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t> coded(static_cast<size_t>(count));
    uint32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        coded[static_cast<size_t>(i)] = yf::kCodedWriteTable[plain[i]];
        sum += plain[i];
    }
    uint8_t check[4];
    PutLe32(check, sum);
    return WriteRaw(coded.data(), coded.size()) && WriteRaw(check, 4) ? kStreamOk : kStreamFailed;
}
