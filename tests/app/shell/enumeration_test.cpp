// The adapter, device and mode table of the device framework, built from a system described in
// code.
#include <gtest/gtest.h>

#include "app/d3d_enumeration.h"
#include "platform/gfx/recording_device.h"
#include "platform/text/sjis.h"

namespace {

using yf::gfx::AdapterDescription;
using yf::gfx::DeviceType;
using yf::gfx::DisplayMode;
using yf::gfx::Format;
using yf::gfx::RecordingSystem;

// The recording system lives only for this call, while callers read `out` afterwards, so the table
// has to stand on its own. Several tests pass the same `out` twice and expect the second result to
// replace the first. The empty defaults mean no remembered mode and the standard requirements.
int32_t Enumerate(const std::vector<AdapterDescription>& adapters, YFD3DEnumeration& out,
                  YFPreferredMode preferred = {}, YFDeviceRequirements requirements = {}) {
    RecordingSystem system(adapters);
    return EnumerateDevices(system, preferred, requirements, out);
}

// Follows the chain of chosen indices: adapter, then that adapter's device, then that device's
// mode. Nothing is range-checked here, so call it only after an enumeration that left at least one
// device with a mode.
const YFD3DModeInfo& Current(const YFD3DEnumeration& e) {
    const YFD3DAdapterInfo& a = e.adapters[e.currentAdapter];
    const YFD3DDeviceInfo& d = a.devices[a.currentDevice];
    return d.modes[d.currentMode];
}

TEST(Enumeration, DefaultMachineGivesAWindowedHalDeviceAt800x600x32) {
    YFD3DEnumeration e;
    ASSERT_EQ(Enumerate({RecordingSystem::DefaultAdapter()}, e), 0);
    ASSERT_EQ(e.adapters.size(), 1u);
    EXPECT_TRUE(e.windowed);
    EXPECT_EQ(e.referenceReason, 0);
    const YFD3DDeviceInfo& d = e.adapters[0].devices[0];
    EXPECT_EQ(d.type, DeviceType::Hal);
    EXPECT_EQ(d.name, yf::platform::Sjis("ﾊｰﾄﾞｳｪｱ(HAL)"));
    EXPECT_TRUE(d.canRenderWindowed);
    EXPECT_EQ(d.multiSampleType, 0u);
    // Sorted by format, descending, then width and height: the 16-bit modes (23) before the
    // 32-bit ones (22).
    ASSERT_EQ(d.modes.size(), 6u);
    EXPECT_EQ(d.modes[0].format, Format::R5G6B5);
    EXPECT_EQ(d.modes[0].width, 640u);
    EXPECT_EQ(d.modes[3].format, Format::X8R8G8B8);
    // The width order starts again within each format: entry 3 is 640 wide, just like entry 0.
    EXPECT_EQ(d.modes[3].width, 640u);
    EXPECT_EQ(d.modes[0].behavior, yf::gfx::kCreateHardwareVertexProcessing);
    EXPECT_EQ(d.modes[0].depthStencilFormat, Format::D16);
    // 800 x 600 x 32 sits at index 4 of the sorted list, behind the 16-bit modes and 640 x 480, so
    // it is found by preference and not by position.
    const YFD3DModeInfo& m = Current(e);
    EXPECT_EQ(m.width, 800u);
    EXPECT_EQ(m.height, 600u);
    EXPECT_EQ(m.format, Format::X8R8G8B8);
}

TEST(Enumeration, RememberedModeWinsWhenOffered) {
    struct Case {
        YFPreferredMode preferred;
        uint32_t width;
        Format format;
    };
    // Each preferred mode is width, height, depth. The messages print width and depth, which
    // together tell the rows apart.
    const Case cases[] = {
        {{1024, 768, 32}, 1024, Format::X8R8G8B8}, {{1024, 768, 16}, 1024, Format::R5G6B5},
        {{1024, 768, 0}, 1024, Format::R5G6B5},    // any depth: the first in the sorted list
        {{1280, 1024, 32}, 800, Format::X8R8G8B8}, // not offered: 800 x 600 x 32
        {{0, 0, 32}, 800, Format::X8R8G8B8},
    };
    for (const Case& c : cases) {
        YFD3DEnumeration e;
        ASSERT_EQ(Enumerate({RecordingSystem::DefaultAdapter()}, e, c.preferred), 0);
        EXPECT_EQ(Current(e).width, c.width) << c.preferred.width << "x" << c.preferred.depth;
        EXPECT_EQ(Current(e).format, c.format) << c.preferred.width << "x" << c.preferred.depth;
    }
}

TEST(Enumeration, Without800x600At32BitsTakes16ThenTheFirst) {
    AdapterDescription a = RecordingSystem::DefaultAdapter();
    // Only the 32-bit entry of 800 x 600 goes; the 16-bit one stays. The size therefore outweighs
    // the depth: the choice is 800 x 600 x 16 and not another size at 32 bits.
    a.modes.erase(
        std::remove_if(a.modes.begin(), a.modes.end(),
                       [](const DisplayMode& m) { return m.width == 800 && m.format == Format::X8R8G8B8; }),
        a.modes.end());
    YFD3DEnumeration e;
    ASSERT_EQ(Enumerate({a}, e), 0);
    EXPECT_EQ(Current(e).width, 800u);
    EXPECT_EQ(Current(e).format, Format::R5G6B5);

    // The wider mode is listed first on purpose: a result of 640 shows that the fallback is the
    // first mode after sorting, not the first one the adapter reports.
    a.modes = {DisplayMode{1024, 768, 60, Format::X8R8G8B8}, DisplayMode{640, 480, 60, Format::X8R8G8B8}};
    ASSERT_EQ(Enumerate({a}, e), 0);
    EXPECT_EQ(Current(e).width, 640u); // the first after sorting
}

TEST(Enumeration, SmallModesAndRefreshRatesDoNotCount) {
    AdapterDescription a = RecordingSystem::DefaultAdapter();
    // The two 800 x 600 entries differ only in refresh rate and become one mode; 640 x 350 and 320
    // x 240 are dropped as too small. Since the next test keeps modes 400 high, the height limit
    // lies above 350 and no higher than 400.
    a.modes = {DisplayMode{800, 600, 60, Format::X8R8G8B8}, DisplayMode{800, 600, 75, Format::X8R8G8B8},
               DisplayMode{640, 350, 60, Format::X8R8G8B8}, DisplayMode{320, 240, 60, Format::X8R8G8B8}};
    YFD3DEnumeration e;
    ASSERT_EQ(Enumerate({a}, e), 0);
    EXPECT_EQ(e.adapters[0].devices[0].modes.size(), 1u);
}

// More adapters, modes and formats than the old fixed tables held: every one is kept.
TEST(Enumeration, ManyAdaptersModesAndFormatsNeverOverflow) {
    AdapterDescription a = RecordingSystem::DefaultAdapter();
    a.modes.clear();
    const Format formats[] = {Format::X8R8G8B8, Format::R5G6B5, Format::X1R5G5B5};
    // 120 widths from 640 to 1116 in steps of 4, with 3 heights and 3 formats, make 1080 modes for
    // each adapter. None is small enough to be filtered out, and 800 (640 + 40 x 4) is among the
    // widths, so the usual default can still be found.
    for (Format f : formats)
        for (uint32_t w = 640; w < 640 + 4 * 120; w += 4)
            for (uint32_t h : {400u, 480u, 600u})
                a.modes.push_back(DisplayMode{w, h, 60, f});
    a.displayFormats.assign(std::begin(formats), std::end(formats));
    std::vector<AdapterDescription> adapters(12, a);
    YFD3DEnumeration e;
    ASSERT_EQ(Enumerate(adapters, e), 0);
    ASSERT_EQ(e.adapters.size(), 12u);
    for (const YFD3DAdapterInfo& adapter : e.adapters)
        EXPECT_EQ(adapter.devices[0].modes.size(), 3u * 120u * 3u);
    EXPECT_EQ(Current(e).width, 800u);
    EXPECT_EQ(Current(e).format, Format::X8R8G8B8);
}

TEST(Enumeration, NoDeviceThatDrawsInAWindow) {
    AdapterDescription a = RecordingSystem::DefaultAdapter();
    // Clearing these bits takes away the ability to draw in a window. The call then returns an
    // error, yet the table is still filled in: the device stays listed with `canRenderWindowed`
    // false.
    a.caps.caps2 = 0;
    YFD3DEnumeration e;
    EXPECT_EQ(Enumerate({a}, e), kD3DAppErrNoWindowableDevices);
    ASSERT_EQ(e.adapters.size(), 1u); // full screen only
    EXPECT_FALSE(e.adapters[0].devices[0].canRenderWindowed);
    EXPECT_FALSE(e.windowed);

    // The desktop's format unusable: also no window.
    a = RecordingSystem::DefaultAdapter();
    // Here the device itself could draw in a window, but a window has to share the desktop's
    // format, and this adapter cannot use that one.
    a.desktopMode.format = Format::X1R5G5B5;
    EXPECT_EQ(Enumerate({a}, e), kD3DAppErrNoWindowableDevices);
}

TEST(Enumeration, NoUsableDeviceAtAll) {
    YFD3DEnumeration e;
    EXPECT_EQ(Enumerate({}, e), kD3DAppErrNoCompatibleDevices);
    AdapterDescription a = RecordingSystem::DefaultAdapter();
    a.caps.textureCaps = 0; // no alpha textures: every format refused
    EXPECT_EQ(Enumerate({a}, e), kD3DAppErrNoCompatibleDevices);
    a = RecordingSystem::DefaultAdapter();
    a.depthStencilFormats.clear(); // no depth buffer
    EXPECT_EQ(Enumerate({a}, e), kD3DAppErrNoCompatibleDevices);
    // The adapter still has no depth formats. With the first requirement false no depth buffer is
    // looked for, so the 16 beside it does not matter and the device is accepted.
    EXPECT_EQ(Enumerate({a}, e, {}, YFDeviceRequirements{false, 16, 0}), 0);
}

TEST(Enumeration, ReferenceDeviceSaysWhyTheHardwareWasPassedOver) {
    AdapterDescription refOnly = RecordingSystem::DefaultAdapter();
    refOnly.deviceTypes = {DeviceType::Ref};
    YFD3DEnumeration e;
    ASSERT_EQ(Enumerate({refOnly}, e), 0);
    EXPECT_EQ(e.adapters[0].devices[0].type, DeviceType::Ref);
    EXPECT_EQ(e.adapters[0].devices[0].name, yf::platform::Sjis("ﾘﾌｧﾚﾝｽ ﾗｽﾀﾗｲｻﾞ(REF)"));
    // The reason is set although the call succeeds: it explains the choice of device and is not an
    // error of the enumeration.
    EXPECT_EQ(e.referenceReason, kD3DAppErrNoHardwareDevice);

    // A hardware adapter that cannot draw in a window, and a second adapter with only a
    // reference device.
    AdapterDescription fullOnly = RecordingSystem::DefaultAdapter();
    fullOnly.caps.caps2 = 0;
    // Adapter 0 stays in the table, but the choice moves on to adapter 1, whose reference device
    // can draw in a window. The reason differs from the one above because hardware does exist
    // here; it only lacks windowed drawing.
    ASSERT_EQ(Enumerate({fullOnly, refOnly}, e), 0);
    EXPECT_EQ(e.currentAdapter, 1u);
    EXPECT_EQ(e.referenceReason, kD3DAppErrNoWindowedHal);
}

TEST(Enumeration, DepthStencilChoiceAndDeviceConfirmation) {
    RecordingSystem system;
    Format out = Format::Unknown;
    // The braces hold whether a depth buffer is wanted, the least depth bits and the least stencil
    // bits. Asking for 24 depth bits rules out D16, one stencil bit rules out D16 and D24X8 as
    // well, and no offered format has 16 stencil bits, so the last call fails.
    ASSERT_TRUE(ChooseDepthStencilFormat(system, 0, DeviceType::Hal, Format::X8R8G8B8, {true, 16, 0}, out));
    EXPECT_EQ(out, Format::D16);
    ASSERT_TRUE(ChooseDepthStencilFormat(system, 0, DeviceType::Hal, Format::X8R8G8B8, {true, 24, 0}, out));
    EXPECT_EQ(out, Format::D24X8);
    ASSERT_TRUE(ChooseDepthStencilFormat(system, 0, DeviceType::Hal, Format::X8R8G8B8, {true, 16, 1}, out));
    EXPECT_EQ(out, Format::D24S8); // D15S1 is not offered
    EXPECT_FALSE(ChooseDepthStencilFormat(system, 0, DeviceType::Hal, Format::X8R8G8B8, {true, 16, 16}, out));

    // ConfirmDevice returns 0 to accept. Alpha in palettes alone is enough to satisfy the texture
    // check, while the pure device flag is refused even when combined with hardware processing.
    yf::gfx::Caps caps;
    caps.textureCaps = yf::gfx::kTextureCapsAlphaPalette;
    EXPECT_EQ(ConfirmDevice(caps, yf::gfx::kCreateHardwareVertexProcessing, Format::X8R8G8B8), 0);
    EXPECT_NE(ConfirmDevice(caps, yf::gfx::kCreatePureDevice | yf::gfx::kCreateHardwareVertexProcessing,
                            Format::X8R8G8B8),
              0);
    // Without the pure flag in the behaviour, the refusal here comes from the missing alpha
    // texture support.
    caps.textureCaps = 0;
    EXPECT_NE(ConfirmDevice(caps, yf::gfx::kCreateSoftwareVertexProcessing, Format::X8R8G8B8), 0);

    // Padding bits count: X4R4G4B4 has 12 bits of colour but gives 16. D16 gives 0 because it is a
    // depth format and not a colour one.
    EXPECT_EQ(yf::gfx::FormatBits(Format::R8G8B8), 24u);
    EXPECT_EQ(yf::gfx::FormatBits(Format::A8R8G8B8), 32u);
    EXPECT_EQ(yf::gfx::FormatBits(Format::X4R4G4B4), 16u);
    EXPECT_EQ(yf::gfx::FormatBits(Format::P8), 8u);
    EXPECT_EQ(yf::gfx::FormatBits(Format::D16), 0u);
}

TEST(Enumeration, PureDeviceCapsStillGiveHardwareProcessing) {
    AdapterDescription a = RecordingSystem::DefaultAdapter();
    // The bit is added to the default capabilities, so hardware processing remains on offer. The
    // mode must not ask for a pure device, since ConfirmDevice would turn that behaviour down.
    a.caps.devCaps |= yf::gfx::kDevCapsPureDevice;
    YFD3DEnumeration e;
    ASSERT_EQ(Enumerate({a}, e), 0);
    EXPECT_EQ(Current(e).behavior, yf::gfx::kCreateHardwareVertexProcessing);
    a.caps.devCaps = 0; // no hardware transform and lighting
    ASSERT_EQ(Enumerate({a}, e), 0);
    EXPECT_EQ(Current(e).behavior, yf::gfx::kCreateSoftwareVertexProcessing);
}

} // namespace
