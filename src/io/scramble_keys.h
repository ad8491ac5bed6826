#pragma once
#include <array>
#include <cstdint>

// The scrambling constants of this system's files: one start key per use and the substitution
// tables of pack members. Files are readable only with the values they were written with, so
// these never change.
namespace yf {

constexpr uint32_t kPackDirectoryStartKey = 0x6B3A91D5u;
constexpr uint32_t kSaveFileStartKey = 0x2C97E40Bu;
constexpr uint32_t kSystemSettingsStartKey = 0x91F05A67u;

// Plain byte -> coded byte, and its inverse.
extern const std::array<uint8_t, 256> kCodedWriteTable;
extern const std::array<uint8_t, 256> kCodedReadTable;

} // namespace yf
