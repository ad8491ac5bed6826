#pragma once
// Platform-internal: the SDL video subsystem shared by the main window and the dialog windows.
#include <string>

namespace yf::platform::detail {

// Starts SDL video (and events) for one more user; false with a reason when it cannot start.
bool AcquireVideo(std::string* error);
void ReleaseVideo();
bool VideoActive();
// False for the drivers that show nothing (offscreen, dummy): a dialog there cannot be answered.
bool VideoIsInteractive();

// Holds video for a scope.
class VideoUse {
public:
    explicit VideoUse(std::string* error) : m_ok(AcquireVideo(error)) {}
    ~VideoUse() {
        if (m_ok)
            ReleaseVideo();
    }
    VideoUse(const VideoUse&) = delete;
    VideoUse& operator=(const VideoUse&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};

} // namespace yf::platform::detail
