#pragma once
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "io/stream.h"

// Pieces shared by the streams of every medium: little-endian words, and the reading of a string
// or block once its length is known.
namespace yf {

inline uint32_t Le32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

inline void PutLe32(uint8_t* b, uint32_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

// The string whose length has just been read: 0 is the empty string; -1 for a negative length,
// -11 above maxLength; -1 for a length beyond what the medium can still deliver (remaining()
// answers -1 when it does not know), a failed allocation or a short read. readBytes(buffer, count)
// reads the stored bytes, decode(bytes, count) undoes the medium's transform. Lengths below 256
// use the stream's scratch buffer. The text is cut at its first zero byte.
template <typename Remaining, typename ReadBytes, typename Decode>
int32_t ReadStringBody(int32_t length, int32_t maxLength, char (&scratch)[256], std::string* value,
                       Remaining remaining, ReadBytes readBytes, Decode decode) {
    if (length == 0) {
        value->clear();
        return kStreamOk;
    }
    if (length < 0)
        return kStreamFailed;
    if (length > maxLength)
        return kStreamStringTooLong;
    const int64_t left = remaining();
    if (left >= 0 && length > left)
        return kStreamFailed;
    char* text = scratch;
    std::unique_ptr<char[]> allocated;
    if (length >= static_cast<int32_t>(sizeof(scratch))) {
        allocated.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
        if (!allocated)
            return kStreamFailed;
        text = allocated.get();
    }
    if (!readBytes(text, static_cast<size_t>(length)))
        return kStreamFailed;
    decode(reinterpret_cast<uint8_t*>(text), static_cast<size_t>(length));
    text[length] = 0;
    try {
        value->assign(text); // up to the first zero byte
    } catch (const std::bad_alloc&) {
        return kStreamFailed;
    }
    return kStreamOk;
}

// The block whose length has just been read, with the same checks; decode runs also for an
// empty block. On failure the block is emptied.
template <typename Remaining, typename ReadBytes, typename Decode>
int32_t ReadBlockBody(int32_t length, std::vector<uint8_t>* block, Remaining remaining, ReadBytes readBytes,
                      Decode decode) {
    if (length < 0)
        return kStreamFailed;
    // A length the medium cannot deliver is damage: refuse it before allocating.
    const int64_t left = remaining();
    if (left >= 0 && length > left) {
        block->clear();
        return kStreamFailed;
    }
    try {
        block->resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        block->clear();
        return kStreamFailed;
    }
    if (!readBytes(block->data(), block->size())) {
        block->clear();
        return kStreamFailed;
    }
    decode(block->data(), block->size());
    return kStreamOk;
}

} // namespace yf
