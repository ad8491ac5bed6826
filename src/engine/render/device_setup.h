#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace yf::gfx {
class Device;
}

// Small fillers of device structures and the device cursor. They keep no state.

// Diffuse and ambient (r, g, b, a); specular, emissive and power zero.
void InitMaterial(yf::gfx::Material& material, float r, float g, float b, float a);
// White diffuse with alpha 0, position (x, y, z), direction the normalised (x, y, z) (a zero
// vector stays zero), range 1000; everything else zero.
void InitLight(yf::gfx::Light& light, yf::gfx::LightType type, float x, float y, float z);

// A cursor picture as the window system hands it over: an AND mask and, for a colour cursor, a
// colour image, both 32-bit pixels with the top row first. A black-and-white cursor has no colour
// image; its mask then holds the AND mask above the XOR mask (twice the cursor's height).
struct YFCursorIcon {
    uint32_t hotX = 0;
    uint32_t hotY = 0;
    uint32_t width = 0;
    uint32_t maskHeight = 0;
    std::vector<uint32_t> mask;  // width x maskHeight
    std::vector<uint32_t> color; // width x maskHeight for a colour cursor, else empty
};

// The cursor's A8R8G8B8 pixels, top row first: transparent (0) where the AND mask is set,
// elsewhere the colour (or the XOR half) made opaque. False for a picture that does not hold
// what its sizes say.
bool BuildCursorPixels(const YFCursorIcon& icon, uint32_t& width, uint32_t& height,
                       std::vector<uint32_t>& pixels);

// Makes the icon the device's cursor (the device copies the picture): transparent where the AND mask is set,
// elsewhere the colour (or the XOR half) made opaque. 0, the failing device result, or kFail for a picture
// that does not hold what its sizes say.
int32_t SetDeviceCursor(yf::gfx::Device* device, const YFCursorIcon& icon);

// The game window's cursor, the standard arrow, as a 32 x 32 black-and-white cursor (a 32 x 64
// mask: AND above XOR) with its hot spot on the arrow's tip.
const YFCursorIcon& WindowArrowCursor();
