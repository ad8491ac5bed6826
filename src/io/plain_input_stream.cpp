/*
 * Builds typed reads on the ReadRaw primitive of the derived stream. Single values are gathered in
 * local bytes and assigned once all have arrived, so a short read leaves the caller's variable
 * unchanged. Strings and blocks read their length with ReadInt, then hand it to a shared body
 * routine together with callbacks for the remaining size, the reading and the decoding.
 */
#include "io/plain_input_stream.h"

#include <cstring>

#include "io/stream_bytes.h"

namespace yf {
namespace {
// The shared body routines expect a decoding step; plain bytes need none.
void NoDecode(uint8_t*, size_t) {}
} // namespace

int32_t PlainInputStream::ReadByte(char* value) {
    char b;
    if (!ReadExactly(&b, 1))
        return kStreamFailed;
    *value = b;
    return kStreamOk;
}

int32_t PlainInputStream::ReadInt(int32_t* value) {
    uint8_t b[4];
    if (!ReadExactly(b, 4))
        return kStreamFailed;
    *value = static_cast<int32_t>(Le32(b));
    return kStreamOk;
}

int32_t PlainInputStream::ReadFloat(float* value) {
    uint8_t b[4];
    if (!ReadExactly(b, 4))
        return kStreamFailed;
    const uint32_t bits = Le32(b);
    std::memcpy(value, &bits, 4);
    return kStreamOk;
}

int32_t PlainInputStream::ReadDouble(double* value) {
    uint8_t b[8];
    if (!ReadExactly(b, 8))
        return kStreamFailed;
    // The low word comes first: 1.0 is stored as six zero bytes, then F0 3F.
    const uint64_t bits = uint64_t(Le32(b)) | uint64_t(Le32(b + 4)) << 32;
    std::memcpy(value, &bits, 8);
    return kStreamOk;
}

// Any nonzero byte gives 1, so callers see just 0 or 1.
int32_t PlainInputStream::ReadBool(uint8_t* value) {
    uint8_t b;
    if (!ReadExactly(&b, 1))
        return kStreamFailed;
    *value = b != 0 ? 1 : 0;
    return kStreamOk;
}

int32_t PlainInputStream::ReadBytes(void* buffer, int32_t count) {
    // A null buffer is accepted only for a count of zero.
    if (count < 0 || (count > 0 && !buffer))
        return kStreamFailed;
    return ReadExactly(buffer, count) ? kStreamOk : kStreamFailed;
}

int32_t PlainInputStream::ReadBlock(std::vector<uint8_t>* block) {
    int32_t length;
    if (ReadInt(&length) != kStreamOk)
        return kStreamFailed;
    return ReadBlockBody(
        length, block, [this] { return Remaining(); },
        [this](void* bytes, size_t count) { return ReadExactly(bytes, static_cast<int64_t>(count)); },
        NoDecode);
}

int32_t PlainInputStream::ReadString(std::string* value, int32_t maxLength) {
    int32_t length;
    if (ReadInt(&length) != kStreamOk)
        return kStreamFailed;
    return ReadStringBody(
        length, maxLength, m_scratch, value, [this] { return Remaining(); },
        [this](void* bytes, size_t count) { return ReadExactly(bytes, static_cast<int64_t>(count)); },
        NoDecode);
}

// The three coded reads fail without consuming any input.
int32_t PlainInputStream::ReadCodedBytes(void*, int32_t) {
    return kStreamFailed;
}
int32_t PlainInputStream::BeginCodedBlock(int32_t) {
    return kStreamFailed;
}
int32_t PlainInputStream::ReadCodedChunk(void*, int32_t, int32_t*) {
    return kStreamFailed;
}

} // namespace yf
