/*
 * Fills material and light structures and turns a window-system cursor into a device cursor.
 * SetDeviceCursor has BuildCursorPixels check the picture and convert it to 32-bit pixels, then
 * copies them into a temporary surface for the device. WindowArrowCursor supplies such a picture,
 * drawn from text rows.
 */
#include "engine/render/device_setup.h"

#include <cstring>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/math/vector.h"

void InitMaterial(yf::gfx::Material& material, float r, float g, float b, float a) {
    material = yf::gfx::Material{};
    material.diffuse = {r, g, b, a};
    material.ambient = {r, g, b, a};
}

void InitLight(yf::gfx::Light& light, yf::gfx::LightType type, float x, float y, float z) {
    light = yf::gfx::Light{};
    light.type = type;
    light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.position = {x, y, z};
    light.direction = yf::math::Normalize(yf::math::Vector3{x, y, z});
    light.range = 1000.0f;
}

bool BuildCursorPixels(const YFCursorIcon& icon, uint32_t& width, uint32_t& height,
                       std::vector<uint32_t>& pixels) {
    const bool colour = !icon.color.empty();
    width = icon.width;
    // Without a colour image the mask holds two halves, so a 32 x 64 mask gives a cursor 32 high.
    height = colour ? icon.maskHeight : icon.maskHeight / 2;
    const size_t count = static_cast<size_t>(icon.width) * icon.maskHeight;
    // These size checks keep the indexing below in bounds. Width and height are already written
    // when this returns false.
    if (width == 0 || height == 0 || icon.mask.size() != count || (colour && icon.color.size() != count))
        return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t andValue = icon.mask[static_cast<size_t>(y) * width + x];
            const uint32_t colourValue = colour ? icon.color[static_cast<size_t>(y) * width + x]
                                                : icon.mask[static_cast<size_t>(y + height) * width + x];
            // Only a zero AND value shows the picture: XOR 0x00FFFFFF becomes opaque white
            // 0xFFFFFFFF, and XOR 0 becomes opaque black 0xFF000000.
            pixels[static_cast<size_t>(y) * width + x] = andValue != 0 ? 0u : (colourValue | 0xFF000000u);
        }
    }
    return true;
}

int32_t SetDeviceCursor(yf::gfx::Device* device, const YFCursorIcon& icon) {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!device || !BuildCursorPixels(icon, width, height, pixels))
        return yf::gfx::kFail;
    std::unique_ptr<yf::gfx::Surface> surface;
    yf::gfx::Result r = device->CreateImageSurface(width, height, yf::gfx::Format::A8R8G8B8, surface);
    if (yf::gfx::Failed(r))
        return r;
    yf::gfx::LockedRect locked;
    r = surface->LockRect(locked);
    if (yf::gfx::Failed(r))
        return r;
    // Copied row by row because the surface's pitch can be larger than width * 4 bytes.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch,
                    pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    surface->UnlockRect();
    r = device->SetCursorProperties(icon.hotX, icon.hotY, surface.get());
    // Any success code is reported as 0.
    return yf::gfx::Succeeded(r) ? 0 : r;
}

const YFCursorIcon& WindowArrowCursor() {
    // 'X' black outline, '.' white fill, anything else transparent.
    static const char* const kArrow[] = {
        "X",         "XX",        "X.X",        "X..X",        "X...X",     "X....X",   "X.....X",
        "X......X",  "X.......X", "X........X", "X.....XXXXX", "X..X..X",   "X.X X..X", "XX  X..X",
        "X    X..X", "     X..X", "      X..X", "      X..X",  "       XX",
    };
    // Built once, on the first call; later calls return the same object.
    static const YFCursorIcon icon = [] {
        constexpr uint32_t kSize = 32;
        constexpr uint32_t kSet = 0x00FFFFFFu;
        YFCursorIcon made;
        made.width = kSize;
        made.maskHeight = kSize * 2;
        made.mask.assign(static_cast<size_t>(kSize) * kSize, kSet);  // AND half: transparent
        made.mask.resize(static_cast<size_t>(kSize) * kSize * 2, 0); // XOR half: black
        uint32_t y = 0;
        for (const char* row : kArrow) {
            for (uint32_t x = 0; row[x] != '\0'; ++x) {
                if (row[x] != 'X' && row[x] != '.')
                    continue;
                // Clearing the AND value makes the pixel visible, black unless the XOR half is set
                // as well. The '.' in row 2, column 1 clears element 65 and sets element (2 + 32)
                // * 32 + 1 = 1089, which gives white.
                made.mask[static_cast<size_t>(y) * kSize + x] = 0;
                if (row[x] == '.')
                    made.mask[static_cast<size_t>(y + kSize) * kSize + x] = kSet;
            }
            ++y;
        }
        return made;
    }();
    return icon;
}
