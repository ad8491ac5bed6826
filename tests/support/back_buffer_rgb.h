#pragma once
// The golden-image tests' read of what a device drew.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/device.h"

namespace yf::test {

// The device's X8R8G8B8 back buffer as RGB rows, top first.
inline std::vector<uint8_t> ReadBackBufferRgb(yf::gfx::Device& device, uint32_t width, uint32_t height) {
    yf::gfx::Surface* back = device.GetBackBuffer();
    yf::gfx::LockedRect lr;
    EXPECT_EQ(back->LockRect(lr, nullptr, yf::gfx::kLockReadOnly), yf::gfx::kOk);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t c;
            std::memcpy(&c, static_cast<const uint8_t*>(lr.bits) + y * lr.pitch + x * 4, 4);
            uint8_t* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = static_cast<uint8_t>(c >> 16);
            out[1] = static_cast<uint8_t>(c >> 8);
            out[2] = static_cast<uint8_t>(c);
        }
    back->UnlockRect();
    return rgb;
}

} // namespace yf::test
