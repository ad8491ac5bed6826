/*
 * Runs one pass of the game loop on the framework's device and keeps the frame rate text. The
 * cooperative level decides the pass: a lost device ends it without an error, a device waiting for
 * a reset goes through Resize3DEnvironment and draws nothing this time, and another failure is
 * handed to the caller. Otherwise the stopwatch gives the time since the last pass, and FrameMove,
 * Render and Present follow in that order.
 */
#include <cstdio>

#include "app/d3d_framework.h"
#include "runtime/timer.h"

namespace {

const char* DepthStencilName(yf::gfx::Format format) {
    switch (format) {
    case yf::gfx::Format::D32:
        return " (D32)";
    case yf::gfx::Format::D15S1:
        return " (D15S1)";
    case yf::gfx::Format::D24S8:
        return " (D24S8)";
    case yf::gfx::Format::D24X8:
        return " (D24X8)";
    case yf::gfx::Format::D24X4S4:
        return " (D24X4S4)";
    case yf::gfx::Format::D16:
        return " (D16)";
    default:
        return "";
    }
}

} // namespace

// One frame step: the device is checked (lost: skip; not reset: reset), the clocks advance, and
// when time has moved the engine moves, draws and the frame is shown.
int32_t YFD3DFramework::Render3DEnvironment() {
    if (!m_pDevice)
        return yf::gfx::kFail;
    const int32_t level = m_pDevice->TestCooperativeLevel();
    if (level == yf::gfx::kDeviceLost)
        return 0;
    if (level == yf::gfx::kDeviceNotReset) {
        // A windowed back buffer takes the desktop's format, which may have changed meanwhile, so
        // it is read again before the reset uses m_params.
        if (m_bWindowed) {
            if (YFD3DAdapterInfo* adapter = CurrentAdapter()) {
                m_pSystem->GetAdapterDisplayMode(m_table.currentAdapter, adapter->desktopMode);
                m_params.backBufferFormat = adapter->desktopMode.format;
            }
        }
        return Resize3DEnvironment();
    }
    if (yf::gfx::Failed(level))
        return level;

    m_stopwatch.Update();
    UpdateEngineClocks();
    const float now = static_cast<float>(m_stopwatch.Elapsed());
    // The first pass only sets the base: elapsed becomes 0 and the pass ends below, so FrameMove
    // does not get the time since start as one huge step.
    if (m_bFirstStep) {
        m_bFirstStep = false;
        m_fLastTime = now;
    }
    const float elapsed = now - m_fLastTime;
    m_fLastTime = now;
    if (elapsed == 0.0f)
        return 0; // less than a millisecond has passed

    m_fTime = now;
    m_fElapsedTime = elapsed;
    int32_t hr = FrameMove();
    if (yf::gfx::Failed(hr))
        return hr;
    hr = Render();
    if (yf::gfx::Failed(hr))
        return hr;
    UpdateFrameStats();
    DrawOverlay();
    m_pDevice->Present();
    MarkEngineFrameStart();
    OnFramePresented();
    return 0;
}

void YFD3DFramework::UpdateFrameStats() {
    ++m_dwFrames;
    const double now = ExecuteTimerCommand(4);
    // The text changes only after more than a second: 61 frames in 1.22 s give 50.00 fps and 20.00
    // ms. This frame is already counted, so the rate is above zero when 1000 is divided by it.
    if (now - m_dLastStatsTime <= 1.0)
        return;
    m_fFPS = static_cast<float>(m_dwFrames / (now - m_dLastStatsTime));
    m_dwFrames = 0;
    m_dLastStatsTime = now;
    yf::gfx::DisplayMode mode;
    m_pDevice->GetDisplayMode(mode);
    char text[128];
    std::snprintf(text, sizeof text, "%.02f fps (%.02fms) (%ux%ux%d)", m_fFPS, 1000.0f / m_fFPS,
                  m_backBufferDesc.width, m_backBufferDesc.height,
                  mode.format == yf::gfx::Format::X8R8G8B8 ? 32 : 16);
    m_strFrameStats = text;
    if (m_bUseDepthBuffer) {
        if (const YFD3DModeInfo* current = CurrentMode())
            m_strFrameStats += DepthStencilName(current->depthStencilFormat);
    }
}
