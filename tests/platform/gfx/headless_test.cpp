/*
 * Runs one textured triangle through a device made by RecordingSystem, then asks the dynamic
 * loader which shared objects the process holds and fails if a path names SDL2, GL, OpenGL or EGL.
 * The frame comes before the walk, so a library opened late, during creation or drawing, is caught
 * as well as one linked at start.
 */
#include <gtest/gtest.h>
#include <link.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/recording_device.h"

// This program links the recording device without SDL or OpenGL; it must run without loading
// either, and without any display.
using namespace yf::gfx;

namespace {

std::vector<std::string> LoadedLibraries() {
    std::vector<std::string> names;
    // The lambda captures nothing so that it converts to the C callback; the vector travels
    // through the void pointer. Returning 0 continues the walk, where nonzero would stop it.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name ? info->dlpi_name : "");
            return 0;
        },
        &names);
    return names;
}

} // namespace

TEST(HeadlessDevice, RunsAFrameWithoutSdlOrOpenGl) {
    RecordingSystem system;
    PresentParameters p = RecordingDevice::DefaultParameters();
    std::unique_ptr<Device> device;
    ASSERT_EQ(system.CreateDevice(0, DeviceType::Hal, kCreateHardwareVertexProcessing, p, device), kOk);
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), kOk);
    ASSERT_EQ(device->TestCooperativeLevel(), kOk);
    ASSERT_EQ(device->BeginScene(), kOk);
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0);
    device->SetTexture(0, texture.get());
    const float tri[3][7] = {{0, 0, 0, 1, 0, 0, 0}, {10, 0, 0, 1, 0, 1, 0}, {0, 10, 0, 1, 0, 0, 1}};
    device->SetVertexFormat(kFvfScreenVertex);
    // Seven 4-byte values per vertex give the stride of 28.
    ASSERT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, 28), kOk);
    ASSERT_EQ(device->EndScene(), kOk);
    ASSERT_EQ(device->Present(), kOk);
    EXPECT_EQ(system.LastDevice()->TotalCount(Call::DrawPrimitiveUP), 1u);

    for (const std::string& name : LoadedLibraries()) {
        EXPECT_EQ(name.find("libSDL2"), std::string::npos) << name;
        EXPECT_EQ(name.find("libGL"), std::string::npos) << name;
        EXPECT_EQ(name.find("libOpenGL"), std::string::npos) << name;
        EXPECT_EQ(name.find("libEGL"), std::string::npos) << name;
    }
}
