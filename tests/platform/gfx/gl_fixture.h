#pragma once
// The OpenGL device on SDL's offscreen driver (Mesa's software rasteriser), for tests that check
// its pixels: a 64 x 64 window, a device on it, and helpers to draw and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "back_buffer_rgb.h"
#include "offscreen_gl.h"
#include "platform/gfx/texture_loader.h"

namespace gfxtest {

using namespace yf::gfx;
using namespace yf::math;

constexpr uint32_t kSize = 64;

struct LitVertex {
    float x, y, z, nx, ny, nz;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(LitVertex) == 36);

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

struct Rgb {
    int r, g, b;
};

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            yf::test::OpenOffscreenGl(kSize, kSize, {m_system, m_window, m_device}, nullptr,
                                      kCreateHardwareVertexProcessing | kCreateMultithreaded));
    }

    void TearDown() override {
        m_device.reset();
        m_window.reset();
        m_system.reset();
    }

    // The back buffer as RGB rows, read through the device.
    std::vector<uint8_t> ReadBack() { return yf::test::ReadBackBufferRgb(*m_device, kSize, kSize); }

    static Rgb At(const std::vector<uint8_t>& rgb, uint32_t x, uint32_t y) {
        const size_t i = (y * kSize + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    std::unique_ptr<Texture> MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
        std::unique_ptr<Texture> t;
        EXPECT_EQ(m_device->CreateTexture(w, h, 1, 0, Format::A8R8G8B8, Pool::Managed, t), kOk);
        LockedRect lr;
        EXPECT_EQ(t->LockRect(0, lr), kOk);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, &argb[y * w], w * 4);
        t->UnlockRect(0);
        return t;
    }

    // A screen-space quad (pre-transformed vertices) from (x0, y0) to (x1, y1) at depth z.
    void DrawScreenQuad(float x0, float y0, float x1, float y1, float z, uint32_t color) {
        const ScreenVertex q[4] = {{x0, y0, z, 1, color, 0, 0},
                                   {x1, y0, z, 1, color, 1, 0},
                                   {x0, y1, z, 1, color, 0, 1},
                                   {x1, y1, z, 1, color, 1, 1}};
        m_device->SetVertexFormat(kFvfScreenVertex);
        EXPECT_EQ(m_device->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, q, sizeof(ScreenVertex)), kOk);
    }

    std::unique_ptr<System> m_system;
    std::unique_ptr<GlWindow> m_window;
    std::unique_ptr<Device> m_device;
};

inline void ExpectPixel(const Rgb& actual, const Rgb& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 3) << what;
    EXPECT_NEAR(actual.g, expected.g, 3) << what;
    EXPECT_NEAR(actual.b, expected.b, 3) << what;
}

} // namespace gfxtest
