/*
 * Creates the graphics system and device at first paint, rebuilds the device when the window mode
 * or the chosen device changes, and takes both down at the end. The choice lives in m_table;
 * Initialize3DEnvironment turns it, with m_bWindowed, into m_params and a device, and
 * ReadBackBufferDesc brings back the sizes the device really has. Device objects go up by
 * InitDeviceObjects then RestoreDeviceObjects, and down by InvalidateDeviceObjects then
 * DeleteDeviceObjects. A reset needs only the Invalidate and Restore half; RecreateDevice goes
 * through all four. m_bReady is lowered while a switch is under way and raised again only when it
 * succeeds.
 */
#include "app/d3d_framework.h"

#include "app/device_errors.h"
#include "app/main_frame.h"
#include "audio/sound_controller.h"
#include "audio/sound_manager.h"
#include "engine/render/device_setup.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "platform/dialog/device_dialog.h"
#include "platform/gfx/gl_system.h"
#include "platform/gfx/recording_device.h"
#include "platform/window/clock.h"
#include "platform/window/headless.h"
#include "runtime/input_device.h"
#include "runtime/run_log.h"
#include "runtime/timer.h"

using yf::gfx::Format;

namespace {
constexpr int32_t kFail = yf::gfx::kFail;
} // namespace

std::unique_ptr<yf::gfx::System> CreateDefaultGraphicsSystem(std::string* error) {
    if (yf::platform::IsHeadless()) {
        // Without a window a pass draws into nothing and costs next to nothing; the frame timer
        // counts each pass within one millisecond as a tenth of one, and the game clock, moved by
        // the timer's mean at every pass, would run ahead of the wall clock. Frames are shown at
        // the pace of the display the device reports instead, as in a window (on the machine's
        // clock only: a fixed-step run goes as fast as the machine allows).
        yf::gfx::RecordingOptions options;
        // The callback holds the pacer by shared pointer, so the pacer lives as long as some copy
        // of the options still carries the callback.
        auto refresh = std::make_shared<yf::platform::RefreshPacer>(options.displayMode.refreshRate);
        options.waitForRefresh = [refresh] { refresh->Wait(); };
        return std::make_unique<yf::gfx::RecordingSystem>(
            std::vector<yf::gfx::AdapterDescription>{yf::gfx::RecordingSystem::DefaultAdapter()}, options);
    }
    return yf::gfx::CreateGlSystem(error);
}

YFD3DFramework::YFD3DFramework() {
    m_stopwatch.Start();
}

YFD3DFramework::~YFD3DFramework() = default;

// ---- Tables ----

YFD3DAdapterInfo* YFD3DFramework::CurrentAdapter() {
    // An index outside the list gives null instead of a bad reference. With an empty table the
    // index 0 is not below the size 0, so callers must expect null before enumeration or after one
    // that found nothing.
    return m_table.currentAdapter < m_table.adapters.size() ? &m_table.adapters[m_table.currentAdapter]
                                                            : nullptr;
}

YFD3DDeviceInfo* YFD3DFramework::CurrentDevice() {
    YFD3DAdapterInfo* adapter = CurrentAdapter();
    return adapter && adapter->currentDevice < adapter->devices.size()
               ? &adapter->devices[adapter->currentDevice]
               : nullptr;
}

// The three lookups form a chain: no adapter means no device, and no device means no mode. A mode
// that is not null therefore proves that the other two exist as well.
YFD3DModeInfo* YFD3DFramework::CurrentMode() {
    YFD3DDeviceInfo* device = CurrentDevice();
    return device && device->currentMode < device->modes.size() ? &device->modes[device->currentMode]
                                                                : nullptr;
}

// ---- First paint ----

int32_t YFD3DFramework::CreateDeviceEnvironment() {
    GetInputDevice().Create(m_pMainFrame); // its result is not examined

    std::string error;
    // A factory set beforehand replaces the default system. Either one reports failure by
    // returning null, and then nothing has been built yet that would need undoing.
    m_pSystem = m_systemFactory ? m_systemFactory(&error) : CreateDefaultGraphicsSystem(&error);
    if (!m_pSystem) {
        ShowDeviceError(kD3DAppErrNoDirect3D, kDeviceErrorFatal);
        return kFail;
    }

    YFQmFlagStore& flags = YFQmFlagStore::Instance();
    int32_t w = 0, h = 0, d = 0;
    m_preferredMode = YFPreferredMode{};
    // The remembered mode counts only when all three flags can be read. If one is missing, the
    // preference stays 0 x 0 x 0 instead of mixing stored and default values.
    if (flags.GetSystemInt("screen_width", &w) > 0 && flags.GetSystemInt("screen_height", &h) > 0 &&
        flags.GetSystemInt("screen_depth", &d) > 0)
        m_preferredMode = YFPreferredMode{w, h, d};

    m_bEnumerationOk = true;
    const YFDeviceRequirements requirements{m_bUseDepthBuffer, m_dwMinDepthBits, m_dwMinStencilBits};
    const int32_t enumerated = EnumerateDevices(*m_pSystem, m_preferredMode, requirements, m_table);
    // A failed enumeration does not end the start here. The dialog still opens and learns of it
    // through enumerationOk; if no complete choice exists afterwards, Initialize3DEnvironment
    // returns the error that is shown.
    if (enumerated != 0)
        m_bEnumerationOk = false;
    else if (m_table.referenceReason != 0)
        ShowDeviceError(m_table.referenceReason, kDeviceErrorToReference);
    m_bWindowed = m_table.windowed;

    if (m_pMainFrame)
        m_pMainFrame->HideWindow();

    if (!m_bCmdNoStartDialog) {
        m_bStartDialog = true;
        const yf::platform::DeviceDialogOutcome outcome = RunDialog(yf::platform::DeviceDialogKind::Start);
        m_bStartDialog = false;
        // A dialog left without ok ends the start with no error box, unlike the failures further
        // down. The system is released here because no device has been made from it yet.
        if (!outcome.ok) {
            m_pSystem.reset();
            return kFail;
        }
        // The dialog writes its choice into the table, not into m_bWindowed, so the flag has to be
        // fetched from the device that is now current.
        if (const YFD3DDeviceInfo* device = CurrentDevice())
            m_bWindowed = device->windowed;
    }

    if (m_pMainFrame) {
        m_pMainFrame->SetClientSize(800, 600);
        m_pMainFrame->ShowWindow();
        // The size is read back because the window may not have got the 800 x 600 it was asked
        // for. A windowed back buffer is made with exactly these numbers.
        m_pMainFrame->GetClientSize(m_nClientWidth, m_nClientHeight);
    }

    if (m_bCmdFullscreen)
        m_bWindowed = false;
    // Tested after the full-screen switch, so the window wins when both are given. Both also
    // override what the dialog chose.
    if (m_bCmdWindow)
        m_bWindowed = true;
    // The table must agree with the final decision, since later dialogs and switches read the
    // windowed flag of the device.
    if (YFD3DDeviceInfo* device = CurrentDevice())
        device->windowed = m_bWindowed;

    int32_t hr = Initialize3DEnvironment();
    if (yf::gfx::Succeeded(hr)) {
        OnScreenSizeChanged();
        hr = OneTimeSceneInit();
        if (yf::gfx::Succeeded(hr)) {
            ExecuteTimerCommand(1);
            // Sound: 3D with full HRTF, mixing left to the device; the thread runs even without
            // a device (its commands then fail quietly). A device on a manual clock is driven by
            // the frame step instead (UpdateEngineClocks).
            YFSoundManager::Instance().Initialize(m_pMainFrame ? m_pMainFrame->Window() : nullptr, 2, true);
            YFSoundController::Instance().Start();
            // Raised last, when the device, the scene and the sound have all been started.
            m_bReady = true;
            return 0;
        }
    }
    m_pSystem.reset();
    ShowDeviceError(hr, kDeviceErrorFatal);
    return kFail;
}

// ---- Device creation ----

void YFD3DFramework::FillPresentParameters() {
    // Rebuilds m_params from nothing, so no value of an earlier device survives. In a window the
    // size comes from the client area and the format from the desktop; in full screen all three
    // come from the chosen mode. Without a mode they keep their defaults.
    const YFD3DAdapterInfo* adapter = CurrentAdapter();
    const YFD3DDeviceInfo* device = CurrentDevice();
    const YFD3DModeInfo* mode = CurrentMode();
    m_params = yf::gfx::PresentParameters{};
    m_params.windowed = m_bWindowed;
    m_params.backBufferCount = 1;
    m_params.multiSampleType = device ? device->multiSampleType : 0;
    m_params.swapEffect = yf::gfx::SwapEffect::Discard;
    m_params.deviceWindow = m_pMainFrame ? m_pMainFrame->DeviceWindow() : nullptr;
    m_params.enableAutoDepthStencil = m_bUseDepthBuffer;
    m_params.autoDepthStencilFormat = mode ? mode->depthStencilFormat : Format::Unknown;
    if (m_bWindowed) {
        m_params.backBufferWidth = static_cast<uint32_t>(m_nClientWidth);
        m_params.backBufferHeight = static_cast<uint32_t>(m_nClientHeight);
        m_params.backBufferFormat = adapter ? adapter->desktopMode.format : Format::Unknown;
    } else if (mode) {
        m_params.backBufferWidth = mode->width;
        m_params.backBufferHeight = mode->height;
        m_params.backBufferFormat = mode->format;
    }
}

void YFD3DFramework::PlaceWindowAfterCreate() {
    if (!m_pMainFrame)
        return;
    // Full screen leaves the window alone. In a window the client area is set to the size the back
    // buffer was requested with, so that a frame is shown without stretching.
    if (m_bWindowed) {
        m_pMainFrame->SetClientSize(m_nClientWidth, m_nClientHeight);
        m_pMainFrame->ShowWindow();
    }
}

void YFD3DFramework::ReadBackBufferDesc() {
    m_backBufferDesc = yf::gfx::SurfaceDesc{};
    if (!m_pDevice)
        return;
    // The device may have settled on other values than those requested. Taking them into m_params
    // makes the next Resize3DEnvironment start from what is really in use. The size in bytes is
    // width x height x bytes per pixel: 800 x 600 at 4 bytes gives 1920000.
    const yf::gfx::PresentParameters& p = m_pDevice->GetPresentParameters();
    m_params.backBufferWidth = p.backBufferWidth;
    m_params.backBufferHeight = p.backBufferHeight;
    m_params.backBufferFormat = p.backBufferFormat;
    m_backBufferDesc.format = p.backBufferFormat;
    m_backBufferDesc.usage = yf::gfx::kUsageRenderTarget;
    m_backBufferDesc.width = p.backBufferWidth;
    m_backBufferDesc.height = p.backBufferHeight;
    m_backBufferDesc.size = p.backBufferWidth * p.backBufferHeight * yf::gfx::FormatBytes(p.backBufferFormat);
}

void YFD3DFramework::LogDevice(const char* what) const {
    if (!yf::IsRunLogOpen())
        return;
    yf::WriteRunLog(std::string(what) + " " + std::to_string(m_params.backBufferWidth) + "x" +
                    std::to_string(m_params.backBufferHeight) +
                    (m_params.windowed ? " window" : " full screen"));
}

void YFD3DFramework::BuildDeviceStats() {
    const YFD3DAdapterInfo* adapter = CurrentAdapter();
    const YFD3DDeviceInfo* device = CurrentDevice();
    const bool hal = device && device->type == yf::gfx::DeviceType::Hal;
    // The text is put together as kind, vertex processing and adapter name, for instance "HAL (hw
    // vp): " followed by the description. A device other than HAL gets "simulated" before its
    // hardware modes and no adapter name.
    std::string text = !device ? "SW" : hal ? "HAL" : device->type == yf::gfx::DeviceType::Ref ? "REF" : "SW";
    const char* simulated = hal ? "" : "simulated ";
    // A pure device carries the hardware flag too, so this pair must be tested before the hardware
    // flag alone, or "pure" would never appear.
    if ((m_dwBehavior & yf::gfx::kCreateHardwareVertexProcessing) &&
        (m_dwBehavior & yf::gfx::kCreatePureDevice))
        text += std::string(" (") + simulated + "pure hw vp)";
    else if (m_dwBehavior & yf::gfx::kCreateHardwareVertexProcessing)
        text += std::string(" (") + simulated + "hw vp)";
    else if (m_dwBehavior & yf::gfx::kCreateMixedVertexProcessing)
        text += std::string(" (") + simulated + "mixed vp)";
    else if (m_dwBehavior & yf::gfx::kCreateSoftwareVertexProcessing)
        text += " (sw vp)";
    if (hal && adapter)
        text += ": " + adapter->identifier.description;
    m_strDeviceStats = text;
}

int32_t YFD3DFramework::Initialize3DEnvironment() {
    YFD3DAdapterInfo* adapter = CurrentAdapter();
    YFD3DDeviceInfo* device = CurrentDevice();
    YFD3DModeInfo* mode = CurrentMode();
    if (!m_pSystem || !adapter || !device || !mode)
        return kD3DAppErrNoCompatibleDevices;
    // The window gets its style for the coming mode before the device is created on it.
    AdjustWindowForChange();
    FillPresentParameters();

    // Creation works on a copy. m_params itself changes only through ReadBackBufferDesc, after a
    // device exists.
    yf::gfx::PresentParameters params = m_params;
    std::unique_ptr<yf::gfx::Device> created;
    // The multithreaded flag is added for the creation only. m_dwBehavior keeps the flags of the
    // mode without it.
    int32_t hr = m_pSystem->CreateDevice(m_table.currentAdapter, device->type,
                                         mode->behavior | yf::gfx::kCreateMultithreaded, params, created);
    if (yf::gfx::Succeeded(hr)) {
        m_pDevice = std::move(created);
        PlaceWindowAfterCreate();
        // The caps, behaviour and back buffer description are filled before InitDeviceObjects, so
        // the objects made there can already ask for them.
        m_caps = m_pDevice->GetDeviceCaps();
        m_dwBehavior = mode->behavior;
        BuildDeviceStats();
        ReadBackBufferDesc();
        // The window's arrow as the device's cursor; where the device cannot take it, the
        // cursor stays the one the window had.
        SetDeviceCursor(m_pDevice.get(), WindowArrowCursor());
        hr = InitDeviceObjects();
        if (yf::gfx::Succeeded(hr)) {
            hr = RestoreDeviceObjects();
            if (yf::gfx::Succeeded(hr)) {
                m_bActive = true;
                LogDevice("device created");
                return 0;
            }
        }
        // Undoes a half-finished start while the device still exists, since the objects belong to
        // it. hr keeps the first failure, which the box below or the caller then receives.
        InvalidateDeviceObjects();
        DeleteDeviceObjects();
        m_pDevice.reset();
    }

    // A failed hardware device falls back to the reference rasteriser of the first adapter.
    if (device->type == yf::gfx::DeviceType::Hal && !m_table.adapters.empty()) {
        ShowDeviceError(hr, kDeviceErrorToReference);
        YFD3DAdapterInfo& first = m_table.adapters[0];
        for (uint32_t d = 0; d < first.devices.size(); ++d) {
            if (first.devices[d].type == yf::gfx::DeviceType::Ref) {
                m_table.currentAdapter = 0;
                first.currentDevice = d;
                m_bWindowed = first.devices[d].windowed;
                // The call goes one level deep at most: the device now current is a reference
                // device, so a second failure skips this branch and returns its code. The windowed
                // flag is taken from that device, as it may differ from the one that failed.
                return Initialize3DEnvironment();
            }
        }
    }
    return hr;
}

int32_t YFD3DFramework::Resize3DEnvironment() {
    if (!m_pDevice)
        return kFail;
    // Direct3D refuses a reset while resources of the default pool are alive, so they are let go
    // first and built again after it. What InitDeviceObjects made stays, because
    // DeleteDeviceObjects is not called here.
    InvalidateDeviceObjects();
    yf::gfx::PresentParameters params = m_params;
    const int32_t hr = m_pDevice->Reset(params);
    if (yf::gfx::Failed(hr))
        return hr;
    ReadBackBufferDesc();
    SetDeviceCursor(m_pDevice.get(), WindowArrowCursor());
    LogDevice("device reset");
    return RestoreDeviceObjects();
}

bool YFD3DFramework::ReleaseDevice() {
    if (!m_pDevice)
        return true;
    // The count must be taken before the device goes. The device is dropped even when resources
    // are left, and false then tells the caller about them. Having no device counts as success.
    const bool clean = m_pDevice->LiveResourceCount() == 0;
    m_pDevice.reset();
    return clean;
}

int32_t YFD3DFramework::RecreateDevice() {
    // Both steps have to come before ReleaseDevice, otherwise the program's own objects would be
    // counted as left over and the switch would end in a fatal error.
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    if (!ReleaseDevice())
        return ShowDeviceError(kD3DAppErrNonZeroRefCount, kDeviceErrorFatal);
    const int32_t hr = Initialize3DEnvironment();
    if (yf::gfx::Failed(hr))
        return ShowDeviceError(hr, kDeviceErrorFatal);
    PlaceWindowAfterCreate();
    return 0;
}

int32_t YFD3DFramework::ToggleFullscreen() {
    YFD3DDeviceInfo* device = CurrentDevice();
    if (!device)
        return kFail;
    // This device cannot leave full screen by itself, so the way back to a window goes through a
    // search for another device.
    if (!m_bWindowed && !device->canRenderWindowed)
        return ForceWindowed();
    // Stays false if the new device cannot be made. The flag in the table is changed together with
    // m_bWindowed, so that the two do not drift apart.
    m_bReady = false;
    m_bWindowed = !m_bWindowed;
    device->windowed = m_bWindowed;
    const int32_t hr = RecreateDevice();
    if (yf::gfx::Failed(hr))
        return hr;
    m_bReady = true;
    return 0;
}

int32_t YFD3DFramework::ForceWindowed() {
    // Needs a current device, which ToggleFullscreen has checked. If that one cannot draw in a
    // window, the first in table order that can is made current; the break leaves only the inner
    // loop, and found stops the outer one. When there is none, the table is unchanged and the
    // result is kFail.
    if (!CurrentDevice()->canRenderWindowed) {
        bool found = false;
        for (uint32_t a = 0; a < m_table.adapters.size() && !found; ++a) {
            for (uint32_t d = 0; d < m_table.adapters[a].devices.size(); ++d) {
                if (m_table.adapters[a].devices[d].canRenderWindowed) {
                    m_table.currentAdapter = a;
                    m_table.adapters[a].currentDevice = d;
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            return kFail;
    }
    m_bWindowed = true;
    // Looked up anew, because the search may have made another device current.
    CurrentDevice()->windowed = true;
    m_bReady = false;
    const int32_t hr = RecreateDevice();
    if (yf::gfx::Failed(hr))
        return hr;
    m_bReady = true;
    return 0;
}

int32_t YFD3DFramework::UserSelectNewDevice() {
    // The dialog is opened from windowed mode, so full screen is left first. If the dialog is then
    // cancelled, the program stays in the window and the result is still 0.
    if (!m_bWindowed && yf::gfx::Failed(ToggleFullscreen())) {
        ShowDeviceError(kD3DAppErrResetFailed, kDeviceErrorFatal);
        return kFail;
    }
    m_bStartDialog = false;
    const yf::platform::DeviceDialogOutcome outcome = RunDialog(yf::platform::DeviceDialogKind::DeviceSelect);
    if (!outcome.ok)
        return 0;
    if (const YFD3DDeviceInfo* device = CurrentDevice())
        m_bWindowed = device->windowed;
    // The device is rebuilt after every accepted dialog, even when the choice is the same as
    // before.
    m_bReady = false;
    const int32_t hr = RecreateDevice();
    if (yf::gfx::Failed(hr))
        return hr;
    m_bReady = true;
    return 0;
}

int32_t YFD3DFramework::AdjustWindowForChange() {
    if (m_pMainFrame)
        m_pMainFrame->SetFullscreenStyle(!m_bWindowed);
    return 0;
}

void YFD3DFramework::Cleanup3DEnvironment() {
    m_bActive = false;
    m_bReady = false;
    // The objects go before the device and the device before the system that created it.
    // FinalCleanup runs last, with or without a device.
    if (m_pDevice) {
        InvalidateDeviceObjects();
        DeleteDeviceObjects();
        m_pDevice.reset();
        m_pSystem.reset();
    }
    FinalCleanup();
}

void YFD3DFramework::Pause(bool pause) {
    // Pauses nest, and only the outermost pair touches the stopwatch. After two calls with true
    // the count is 2; the first false brings it to 1 and all stays paused, the second to 0, which
    // resumes the clock and raises m_bReady.
    m_nPauseCount += pause ? 1 : -1;
    m_bReady = m_nPauseCount == 0;
    if (pause && m_nPauseCount == 1)
        m_stopwatch.Pause();
    if (!pause && m_nPauseCount == 0)
        m_stopwatch.Resume();
}

int32_t YFD3DFramework::RunPaused(const std::function<int32_t()>& operation) {
    Pause(true);
    PauseEngineClocks(true);
    const int32_t hr = operation();
    // On failure the pause is left in place, so neither the stopwatch nor the engine clocks run on
    // while the program closes.
    if (yf::gfx::Failed(hr))
        return hr; // a fatal box has already asked the main frame to close
    Pause(false);
    PauseEngineClocks(false);
    // Comes after the operation, as a switch of device or mode may have changed the size of the
    // back buffer.
    OnScreenSizeChanged();
    return 0;
}

int32_t YFD3DFramework::ShowDeviceError(int32_t code, int kind) {
    // The box comes first, then a fatal kind asks the main frame to close; other kinds let the
    // caller carry on. The code is returned unchanged, so a caller can show and return it in one
    // statement.
    ShowDeviceErrorBox(code, kind);
    if (kind == kDeviceErrorFatal && m_pMainFrame)
        m_pMainFrame->PostCloseCommand();
    return code;
}

// ---- YFD3DAppInterface ----

const yf::gfx::PresentParameters* YFD3DFramework::GetPresentParameters() const {
    // Points at the member itself, so a caller that keeps the pointer sees the new values after a
    // reset or a new device.
    return &m_params;
}

const yf::gfx::SurfaceDesc* YFD3DFramework::GetBackBufferDesc() const {
    return &m_backBufferDesc;
}

const yf::gfx::Caps* YFD3DFramework::GetDeviceCaps() const {
    return &m_caps;
}

bool YFD3DFramework::IsAppForeground() const {
    return m_pMainFrame && m_pMainFrame->IsForeground();
}

// ---- Start and device dialogs ----

yf::platform::DeviceDialogSetup YFD3DFramework::BuildDialogSetup(yf::platform::DeviceDialogKind kind) const {
    // Copies the table for the dialog with adapters, devices and modes in the same order.
    // ApplyDialogChoice depends on this, as it uses the dialog's positions directly as indexes
    // into the table.
    yf::platform::DeviceDialogSetup setup;
    setup.kind = kind;
    setup.currentAdapter = static_cast<int>(m_table.currentAdapter);
    setup.enumerationOk = m_bEnumerationOk;
    setup.commandLineWindow = m_bCmdWindow;
    setup.commandLineFullscreen = m_bCmdFullscreen;
    for (uint32_t a = 0; a < m_table.adapters.size(); ++a) {
        const YFD3DAdapterInfo& adapter = m_table.adapters[a];
        yf::platform::DeviceDialogAdapter entry;
        entry.description = adapter.identifier.description;
        entry.currentDevice = static_cast<int>(adapter.currentDevice);
        for (const YFD3DDeviceInfo& device : adapter.devices) {
            yf::platform::DeviceDialogDevice d;
            d.name = device.name;
            d.canRenderWindowed = device.canRenderWindowed;
            d.currentMode = static_cast<int>(device.currentMode);
            d.windowed = device.windowed;
            d.multisampleType = static_cast<int>(device.multiSampleType);
            auto accepted = [&](Format format, bool windowed) {
                std::vector<int> types;
                // Asks the system about each sample count from 2 to 16 and keeps those it accepts.
                // Without a system the list stays empty.
                for (uint32_t t = 2; t <= 16; ++t)
                    if (m_pSystem && m_pSystem->CheckDeviceMultiSampleType(a, device.type, format, windowed,
                                                                           t) == yf::gfx::kOk)
                        types.push_back(static_cast<int>(t));
                return types;
            };
            for (const YFD3DModeInfo& mode : device.modes)
                d.modes.push_back(yf::platform::DeviceDialogMode{
                    static_cast<int>(mode.width), static_cast<int>(mode.height),
                    static_cast<int>(yf::gfx::FormatBits(mode.format)), accepted(mode.format, false)});
            // Full screen is asked for each mode's format, but a window always uses the desktop's
            // format, so one list per device is enough.
            d.windowedMultisampleTypes = accepted(adapter.desktopMode.format, true);
            entry.devices.push_back(std::move(d));
        }
        setup.adapters.push_back(std::move(entry));
    }
    return setup;
}

void YFD3DFramework::ApplyDialogChoice(const yf::platform::DeviceDialogOutcome& outcome) {
    const yf::platform::DeviceDialogChoice& c = outcome.choice;
    // An adapter or device outside the table drops the whole choice before anything is changed. A
    // bad mode index drops only the mode: the device keeps its old one and takes the remaining
    // settings. m_bWindowed is left to the caller.
    if (c.adapter < 0 || static_cast<size_t>(c.adapter) >= m_table.adapters.size())
        return;
    YFD3DAdapterInfo& adapter = m_table.adapters[static_cast<size_t>(c.adapter)];
    if (c.device < 0 || static_cast<size_t>(c.device) >= adapter.devices.size())
        return;
    YFD3DDeviceInfo& device = adapter.devices[static_cast<size_t>(c.device)];
    m_table.currentAdapter = static_cast<uint32_t>(c.adapter);
    adapter.currentDevice = static_cast<uint32_t>(c.device);
    if (c.mode >= 0 && static_cast<size_t>(c.mode) < device.modes.size())
        device.currentMode = static_cast<uint32_t>(c.mode);
    device.windowed = c.windowed;
    device.multiSampleType = static_cast<uint32_t>(c.multisampleType);
}

yf::platform::DeviceDialogOutcome YFD3DFramework::RunDialog(yf::platform::DeviceDialogKind kind) {
    yf::platform::DeviceDialogModel model(BuildDialogSetup(kind));
    // A runner set beforehand stands in for the real dialog and works on the same model.
    const yf::platform::DeviceDialogOutcome outcome =
        m_dialogRunner ? m_dialogRunner(model) : yf::platform::RunDeviceDialog(model);
    if (outcome.ok && outcome.changed)
        ApplyDialogChoice(outcome);
    // Independent of ok and changed: a mode to remember is stored whenever the outcome carries
    // one.
    if (outcome.fullScreenModeToStore)
        StoreScreenMode(*outcome.fullScreenModeToStore);
    return outcome;
}

void StoreScreenMode(const yf::platform::ScreenMode& mode) {
    YFQmFlagStore& flags = YFQmFlagStore::Instance();
    auto store = [&](const char* name, int32_t value) {
        // A result of 0 or less means the value was not set, and the flag is then initialised with
        // it. These are the names CreateDeviceEnvironment reads for the preferred mode.
        if (flags.SetSystemInt(name, value) <= 0)
            flags.InitSystemInt(name, value);
    };
    store("screen_width", mode.width);
    store("screen_height", mode.height);
    store("screen_depth", mode.bitsPerPixel);
    // Written once after all three values, so the file does not receive a new width with an old
    // height.
    WriteSystemFile(); // a failure is said in a notice
}
