#pragma once
#include <string>

#include "platform/gfx/gfx_types.h"

// What the view's device framework tells the engine: back-buffer size and description, device
// capabilities, the frame-rate figures and texts, the statistics switch (F2) and whether the
// program is in front.
class YFD3DAppInterface {
public:
    virtual ~YFD3DAppInterface() = default;
    virtual const yf::gfx::PresentParameters* GetPresentParameters() const = 0;
    virtual const yf::gfx::SurfaceDesc* GetBackBufferDesc() const = 0;
    virtual const yf::gfx::Caps* GetDeviceCaps() const = 0;
    virtual void GetFrameStats(std::string& out) const = 0;
    virtual void GetDeviceStats(std::string& out) const = 0;
    virtual float GetFPS() const = 0;
    virtual bool IsStatsVisible() const = 0;
    virtual bool IsAppForeground() const = 0;
};
