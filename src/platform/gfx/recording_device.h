#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/system.h"

// The device of headless runs and tests: it draws nothing, logs every call with its arguments and
// states, keeps real memory behind every resource (Lock and Unlock work; the back buffer receives
// surface copies), and can be told to report a lost device or one that needs a reset.
// It needs no window, no SDL and no OpenGL.
namespace yf::gfx {

enum class CooperativeLevel { Ok, Lost, NotReset };

struct RecordingOptions {
    // Calls kept in the log; the oldest go first. The per-call counters count everything.
    size_t logCapacity = 65536;
    // Copy the vertices and indices of DrawPrimitiveUP / DrawIndexedPrimitiveUP into the log.
    bool captureGeometry = false;
    std::vector<Format> textureFormats = StandardTextureFormats();
    DisplayMode displayMode{1024, 768, 60, Format::X8R8G8B8};
    // Capabilities the device reports; left zero, RecordingDevice::DefaultCaps().
    Caps caps{};
    // Called by each Present that succeeds, as a display's present waits for its next refresh
    // (a run without a window paces its frames with it); none: Present returns at once.
    std::function<void()> waitForRefresh;
};

class RecordingDevice : public Device {
public:
    explicit RecordingDevice(const PresentParameters& params = DefaultParameters(),
                             const RecordingOptions& options = RecordingOptions(),
                             DeviceType type = DeviceType::Hal,
                             uint32_t behaviorFlags = kCreateHardwareVertexProcessing);
    ~RecordingDevice() override;

    // A windowed 800 x 600 device with a 16-bit depth buffer, as the game makes it.
    static PresentParameters DefaultParameters();
    static Caps DefaultCaps();

    // Lost: TestCooperativeLevel and Present report kDeviceLost and Reset fails with it.
    // NotReset: TestCooperativeLevel reports kDeviceNotReset until a Reset succeeds.
    void SetCooperativeLevel(CooperativeLevel level) { m_level = level; }
    CooperativeLevel GetCooperativeLevel() const { return m_level; }
    // The next Reset fails with this result (once).
    void FailNextReset(Result result) { m_failNextReset = result; }

    // ---- The log ----
    const std::deque<RecordedCall>& Calls() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    // Calls of this kind in the log.
    size_t CountInLog(Call call) const;
    // Calls of this kind since the device was made (not limited by the log's capacity).
    uint64_t TotalCount(Call call) const { return m_totals[static_cast<uint32_t>(call)]; }
    std::vector<const RecordedCall*> Find(Call call) const;
    // The log as text, one call per line.
    std::string Dump() const;
    void SetLogCapacity(size_t capacity);
    void SetCaptureGeometry(bool on) { m_options.captureGeometry = on; }

    Result GetDisplayMode(DisplayMode& out) const override;
    bool SupportsTextureFormat(Format format) const override;

    // Cursor as last set (null surface: none).
    const Surface* CursorImage() const { return m_cursorImage; }
    bool CursorShown() const { return m_cursorShown; }

protected:
    Result BackendTestCooperativeLevel() override;
    Result BackendReset(PresentParameters& params) override;
    Result BackendPresent() override;
    Result BackendClear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                        uint32_t stencil) override;
    Result BackendDraw(const DrawRequest& draw) override;
    Result BackendSetCursor(uint32_t hotX, uint32_t hotY, const Surface& image) override;
    void BackendShowCursor(bool show) override;
    void BackendResourceGone(Resource& resource) override;
    void OnCall(RecordedCall&& call) override;
    bool CaptureGeometry() const override { return m_options.captureGeometry; }

private:
    RecordingOptions m_options;
    CooperativeLevel m_level = CooperativeLevel::Ok;
    Result m_failNextReset = kOk;
    std::deque<RecordedCall> m_log;
    std::array<uint64_t, kCallCount> m_totals{};
    const Surface* m_cursorImage = nullptr;
    bool m_cursorShown = true;
    friend class RecordingSystem;
    std::weak_ptr<RecordingDevice*> m_systemSlot; // cleared when the device goes
};

// A system with adapters described in code; its devices are recording devices.
class RecordingSystem : public AdapterTableSystem {
public:
    // One adapter "Recording adapter" with a HAL device, desktop 1024 x 768 X8R8G8B8, modes
    // 640 x 480, 800 x 600 and 1024 x 768 in X8R8G8B8 and R5G6B5, depth formats D16, D24X8,
    // D24S8 and D32.
    RecordingSystem();
    explicit RecordingSystem(std::vector<AdapterDescription> adapters,
                             RecordingOptions options = RecordingOptions());

    static AdapterDescription DefaultAdapter();

    Result CreateDevice(uint32_t adapter, DeviceType type, uint32_t behaviorFlags, PresentParameters& params,
                        std::unique_ptr<Device>& out) override;

    // The device made by the last successful CreateDevice; null before and once it is destroyed.
    RecordingDevice* LastDevice() const { return *m_lastDevice; }
    uint32_t CreateDeviceCount() const { return m_createCount; }
    // The next CreateDevice fails with this result (once).
    void FailNextCreateDevice(Result result) { m_failNextCreate = result; }

private:
    RecordingOptions m_options;
    std::shared_ptr<RecordingDevice*> m_lastDevice = std::make_shared<RecordingDevice*>(nullptr);
    uint32_t m_createCount = 0;
    Result m_failNextCreate = kOk;
};

} // namespace yf::gfx
