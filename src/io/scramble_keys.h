#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The scrambling constants of this system's files: one start key per use and the substitution
// of pack members' coded bytes. Files are readable only with the values they were written with,
// so these never change.
namespace yf {

constexpr uint32_t kPackDirectoryStartKey = 0x6B3A91D5u;
constexpr uint32_t kSaveFileStartKey = 0x2C97E40Bu;
constexpr uint32_t kSystemSettingsStartKey = 0x91F05A67u;

// Coded byte of a plain byte: rotate left by 3 bits, XOR 0xA5, add 0x3B (mod 256). Built from
// byte operations so that members decode 16 bytes at a time; the tables below are the same map.
constexpr int kCodedRotate = 3;
constexpr uint8_t kCodedXor = 0xA5;
constexpr uint8_t kCodedAdd = 0x3B;

constexpr uint8_t CodeByte(uint8_t plain) {
    const uint8_t rotated = static_cast<uint8_t>(plain << kCodedRotate | plain >> (8 - kCodedRotate));
    return static_cast<uint8_t>((rotated ^ kCodedXor) + kCodedAdd);
}

constexpr uint8_t DecodeByte(uint8_t coded) {
    const uint8_t x = static_cast<uint8_t>(static_cast<uint8_t>(coded - kCodedAdd) ^ kCodedXor);
    return static_cast<uint8_t>(x >> kCodedRotate | x << (8 - kCodedRotate));
}

namespace detail {
template <typename F> constexpr std::array<uint8_t, 256> MakeTable(F map) {
    std::array<uint8_t, 256> table{};
    for (std::size_t i = 0; i < 256; ++i)
        table[i] = map(static_cast<uint8_t>(i));
    return table;
}
} // namespace detail

// Plain byte -> coded byte (writing), and its inverse (reading).
inline constexpr std::array<uint8_t, 256> kCodedWriteTable = detail::MakeTable(CodeByte);
inline constexpr std::array<uint8_t, 256> kCodedReadTable = detail::MakeTable(DecodeByte);

} // namespace yf
