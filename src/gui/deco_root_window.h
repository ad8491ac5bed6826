#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "gui/gui_window.h"

// The window under which the event scripts' decoration pictures hang, by the scripts' image
// names. Its layout scales it from the 800 x 600 design size to the root window's size.
class YFDecoRootWindow : public YFGuiWindow {
public:
    YFDecoRootWindow() = default;
    // Clears the image tables (the windows go through the window manager).
    ~YFDecoRootWindow() override;

    // Scale := root window size / design size, then the base layout.
    void UpdateLayout() override;

    int32_t FindImageId(const std::string& imageName) const;
    YFGuiWindow* FindImageWindow(const std::string& imageName) const;
    // 1, or -6 when the name is not in the table.
    int32_t RemoveImage(const std::string& imageName);
    void ClearImageTables();

    std::map<std::string, int32_t> m_imageTable;
    float m_fDesignWidth = 800.0f;
    float m_fDesignHeight = 600.0f;
};
