#pragma once

namespace yf::platform {

// Headless runs have no window and no sound device: message boxes go to a recording sink, the
// start dialog takes its default, and the 3D device records instead of drawing. On by
// `--headless` (ApplyPlatformSwitches) or YF_HEADLESS=1 in the environment.
bool IsHeadless();
void SetHeadless(bool headless);

} // namespace yf::platform
