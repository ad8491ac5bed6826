#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "base/result_codes.h"
#include "gui/windows/gui_window.h"

// The window under which the event scripts' decoration pictures hang, by the scripts' image
// names. Its layout scales it from the 800 x 600 design size to the root window's size.
class YFDecoRootWindow : public YFGuiWindow {
public:
    YFDecoRootWindow() = default;
    // Clears the image tables (the windows go through the window manager).
    ~YFDecoRootWindow() override;

    // Scale := root window size / design size, then the base layout.
    void UpdateLayout() override;

    // A decoration image under the name at (x, y) of the design space, its part at (0, 0): 1, -8
    // when the name is taken, -1 (nothing made) when the window could not be registered or its
    // picture (an empty file name: none, an untextured quad) could not be loaded.
    int32_t CreateImage(const std::string& imageName, const std::string& group, const std::string& fileName,
                        float x, float y, float width, float height, float rotation, float srcX, float srcY,
                        float srcWidth, float srcHeight, float srcRotation, int32_t depthOffset,
                        uint32_t colour);
    int32_t FindImageId(const std::string& imageName) const;
    YFGuiWindow* FindImageWindow(const std::string& imageName) const;
    // 1, or -6 when the name is not in the table.
    int32_t RemoveImage(const std::string& imageName);
    void ClearImageTables();

    std::map<std::string, int32_t> m_imageTable;
    float m_fDesignWidth = 800.0f;
    float m_fDesignHeight = 600.0f;
};
