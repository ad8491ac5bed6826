#include "io/plain_input_stream.h"

#include <cstring>
#include <memory>
#include <new>

namespace yf {
namespace {
uint32_t Le32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
} // namespace

bool PlainInputStream::LengthFits(int32_t length) {
    const int64_t remaining = Remaining();
    return remaining < 0 || length <= remaining;
}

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
    const uint64_t bits = uint64_t(Le32(b)) | uint64_t(Le32(b + 4)) << 32;
    std::memcpy(value, &bits, 8);
    return kStreamOk;
}

int32_t PlainInputStream::ReadBool(uint8_t* value) {
    uint8_t b;
    if (!ReadExactly(&b, 1))
        return kStreamFailed;
    *value = b != 0 ? 1 : 0;
    return kStreamOk;
}

int32_t PlainInputStream::ReadBytes(void* buffer, int32_t count) {
    if (count < 0 || (count > 0 && !buffer))
        return kStreamFailed;
    return ReadExactly(buffer, count) ? kStreamOk : kStreamFailed;
}

int32_t PlainInputStream::ReadBlock(std::vector<uint8_t>* block) {
    int32_t length;
    if (ReadInt(&length) != kStreamOk || length < 0)
        return kStreamFailed;
    // A length the medium cannot deliver is damage: refuse it before allocating.
    if (!LengthFits(length)) {
        block->clear();
        return kStreamFailed;
    }
    try {
        block->resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        block->clear();
        return kStreamFailed;
    }
    if (!ReadExactly(block->data(), length)) {
        block->clear();
        return kStreamFailed;
    }
    return kStreamOk;
}

int32_t PlainInputStream::ReadString(std::string* value, int32_t maxLength) {
    int32_t length;
    if (ReadInt(&length) != kStreamOk)
        return kStreamFailed;
    if (length == 0) {
        value->clear();
        return kStreamOk;
    }
    if (length < 0)
        return kStreamFailed;
    if (length > maxLength)
        return kStreamStringTooLong;
    if (!LengthFits(length))
        return kStreamFailed;
    char* text = m_scratch;
    std::unique_ptr<char[]> allocated;
    if (length >= static_cast<int32_t>(sizeof(m_scratch))) {
        allocated.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
        if (!allocated)
            return kStreamFailed;
        text = allocated.get();
    }
    if (!ReadExactly(text, length))
        return kStreamFailed;
    text[length] = 0;
    try {
        value->assign(text); // up to the first zero byte
    } catch (const std::bad_alloc&) {
        return kStreamFailed;
    }
    return kStreamOk;
}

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
