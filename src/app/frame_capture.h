#pragma once
#include <cstdint>
#include <string>

namespace yf::gfx {
class Device;
}

// Pictures of the shown frames for tests and bug reports (switch --capture=FRAME:FILE): the
// back buffer of frame FRAME, with everything drawn over the scene (tool windows, menu bar), is
// written to FILE as a binary PPM picture just before it is shown.
namespace yf {

void AddFrameCapture(uint64_t frame, const std::string& path);
void ClearFrameCaptures();
// Writes the captures due at this frame; the run log tells each ("capture N FILE" or "capture N
// failed").
void CaptureFrameIfDue(uint64_t frame, gfx::Device& device);

} // namespace yf
