#pragma once
#include <cstdint>

#include "platform/gfx/gfx_types.h"

// Conversion of single pixels between 32-bit ARGB and the texture and surface formats.
namespace yf::gfx {

// The pixel of `format` at `src` as 0xAARRGGBB (formats without alpha read alpha 0xFF).
uint32_t ReadArgb(const uint8_t* src, Format format);
// Writes 0xAARRGGBB at `dst` in `format` (channels reduced by dropping low bits).
void WriteArgb(uint8_t* dst, Format format, uint32_t argb);

} // namespace yf::gfx
