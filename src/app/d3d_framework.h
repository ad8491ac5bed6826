#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/d3d_enumeration.h"
#include "platform/dialog/device_dialog_model.h"
#include "platform/gfx/device.h"
#include "platform/gfx/system.h"
#include "runtime/d3d_app_interface.h"
#include "runtime/stopwatch.h"

class CMainFrame;

// Makes the graphics system at the first paint: the OpenGL one with a display, the recording one
// headless. Null with the reason when there is none.
using YFGraphicsSystemFactory = std::function<std::unique_ptr<yf::gfx::System>(std::string* error)>;
// Shows the start or device dialog and returns the player's answer.
using YFDeviceDialogRunner =
    std::function<yf::platform::DeviceDialogOutcome(yf::platform::DeviceDialogModel& model)>;

// The 3D device framework the view carries: the table of adapters, devices and modes, the
// present parameters, the device, and the operations that create, reset, switch and release it.
// Device events reach the engine through the virtual hooks, which the view implements.
class YFD3DFramework : public YFD3DAppInterface {
public:
    YFD3DFramework();
    ~YFD3DFramework() override;
    YFD3DFramework(const YFD3DFramework&) = delete;
    YFD3DFramework& operator=(const YFD3DFramework&) = delete;

    // The first paint: graphics system, table, start dialog, device, scene. 0 or kFail.
    int32_t CreateDeviceEnvironment();
    int32_t Initialize3DEnvironment();
    // After a loss or a size change: invalidate, reset, restore.
    int32_t Resize3DEnvironment();
    int32_t ToggleFullscreen();
    int32_t ForceWindowed();
    int32_t UserSelectNewDevice();
    void Cleanup3DEnvironment();
    void Pause(bool pause);
    // One frame step: 0 (also when no frame was due) or a device error.
    int32_t Render3DEnvironment();
    // Shows the box of the code; a fatal one also asks the main frame to close. Returns the code.
    int32_t ShowDeviceError(int32_t code, int kind);

    // ---- YFD3DAppInterface ----
    const yf::gfx::PresentParameters* GetPresentParameters() const override;
    const yf::gfx::SurfaceDesc* GetBackBufferDesc() const override;
    const yf::gfx::Caps* GetDeviceCaps() const override;
    void GetFrameStats(std::string& out) const override { out = m_strFrameStats; }
    void GetDeviceStats(std::string& out) const override { out = m_strDeviceStats; }
    float GetFPS() const override { return m_fFPS; }
    bool IsStatsVisible() const override { return m_bShowStats; }
    bool IsAppForeground() const override;

    bool HasDirect3D() const { return m_pSystem != nullptr; }
    yf::gfx::Device* GetDevice() const { return m_pDevice.get(); }
    yf::gfx::System* GetSystem() const { return m_pSystem.get(); }
    const YFD3DEnumeration& Table() const { return m_table; }

    // Test and start-up wiring.
    void SetGraphicsSystemFactory(YFGraphicsSystemFactory factory) { m_systemFactory = std::move(factory); }
    void SetDeviceDialogRunner(YFDeviceDialogRunner runner) { m_dialogRunner = std::move(runner); }
    void SetMainFrame(CMainFrame* frame) { m_pMainFrame = frame; }

    // The three command-line flags.
    bool m_bCmdWindow = false;
    bool m_bCmdFullscreen = false;
    bool m_bCmdNoStartDialog = false;

    bool m_bWindowed = true;
    bool m_bActive = false;       // the window is not minimised
    bool m_bReady = false;        // device usable and not paused
    bool m_bEnumerationOk = true; // the table was built without error
    bool m_bShowStats = false;    // toggled by F2
    bool m_bStartDialog = false;  // the start dialog (not the device dialog) is open
    bool m_bUseDepthBuffer = true;
    uint32_t m_dwMinDepthBits = 16;
    uint32_t m_dwMinStencilBits = 0;
    YFPreferredMode m_preferredMode; // read from the system flags at the first paint

    YFStopwatch m_stopwatch;     // started at construction
    float m_fTime = 0.0f;        // time of the current frame, seconds
    float m_fElapsedTime = 0.0f; // since the previous frame
    float m_fFPS = 0.0f;
    std::string m_strFrameStats;
    std::string m_strDeviceStats;

protected:
    // ---- Framework operations and device hooks (the view forwards them to the engine) ----
    virtual int32_t AdjustWindowForChange();
    virtual int32_t OneTimeSceneInit() { return 0; }
    virtual int32_t InitDeviceObjects() { return 0; }
    virtual int32_t RestoreDeviceObjects() { return 0; }
    virtual int32_t FrameMove() { return 0; }
    virtual int32_t Render() { return 0; }
    virtual int32_t InvalidateDeviceObjects() { return 0; }
    virtual int32_t DeleteDeviceObjects() { return 0; }
    virtual int32_t FinalCleanup() { return 0; }
    // The engine's screen-size, clock and frame-start operations, reached through the view.
    virtual void OnScreenSizeChanged() {}
    virtual void UpdateEngineClocks() {}
    virtual void MarkEngineFrameStart() {}
    virtual void PauseEngineClocks(bool /*pause*/) {}
    // Drawn over the finished frame before it is shown (the menu bar).
    virtual void DrawOverlay() {}
    // A frame was shown.
    virtual void OnFramePresented() {}

    // Runs an operation of the device menu or the mode switch with everything paused, and
    // resumes only when it succeeded.
    int32_t RunPaused(const std::function<int32_t()>& operation);

    YFD3DAdapterInfo* CurrentAdapter();
    YFD3DDeviceInfo* CurrentDevice();
    YFD3DModeInfo* CurrentMode();

    CMainFrame* m_pMainFrame = nullptr;
    yf::gfx::PresentParameters m_params;
    yf::gfx::SurfaceDesc m_backBufferDesc;
    yf::gfx::Caps m_caps;
    uint32_t m_dwBehavior = 0;
    int m_nClientWidth = 800; // the view's client size, the back buffer's in a window
    int m_nClientHeight = 600;

private:
    void FillPresentParameters();
    void PlaceWindowAfterCreate();
    void BuildDeviceStats();
    // A line of the run log about the device and its back buffer.
    void LogDevice(const char* what) const;
    void ReadBackBufferDesc();
    // Releases the device after the hooks let go of it; false when resources were left over.
    bool ReleaseDevice();
    int32_t RecreateDevice();
    void UpdateFrameStats();
    yf::platform::DeviceDialogSetup BuildDialogSetup(yf::platform::DeviceDialogKind kind) const;
    void ApplyDialogChoice(const yf::platform::DeviceDialogOutcome& outcome);
    yf::platform::DeviceDialogOutcome RunDialog(yf::platform::DeviceDialogKind kind);

    YFGraphicsSystemFactory m_systemFactory;
    YFDeviceDialogRunner m_dialogRunner;
    std::unique_ptr<yf::gfx::System> m_pSystem;
    std::unique_ptr<yf::gfx::Device> m_pDevice;
    YFD3DEnumeration m_table;
    int32_t m_nPauseCount = 0;

    // Frame step state.
    bool m_bFirstStep = true;
    float m_fLastTime = 0.0f;
    uint32_t m_dwFrames = 0;
    double m_dLastStatsTime = 0.0;
};

// Stores a full-screen choice as the system int flags "screen_width", "screen_height" and
// "screen_depth" (creating each that does not exist) and writes the system settings file.
void StoreScreenMode(const yf::platform::ScreenMode& mode);

// The default graphics system: recording when headless, else OpenGL.
std::unique_ptr<yf::gfx::System> CreateDefaultGraphicsSystem(std::string* error);
