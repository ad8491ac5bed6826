#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

// A framed log of printf-style lines: keeps the last 50 and shows 8 of them in text sprites,
// the newest at the bottom unless the view is scrolled back.
class YFTextLogWindow : public YFPictureWindow {
public:
    static constexpr int32_t kRowCount = 8;
    static constexpr size_t kMaxLines = 50;

    YFTextLogWindow() = default;
    ~YFTextLogWindow() override = default;

    // The frame at (x, y, width, height) of the window and the eight rows inside it, one space
    // each: 1, or -1 without the GUI sprite layer.
    int32_t BuildRows(float x, float y, float width, float height);

    int32_t m_rowSpriteIds[kRowCount] = {}; // top row first
    std::vector<std::string> m_lines;       // oldest first
    int32_t m_nScrollOffset = 0;            // lines the view is moved back from the newest
};

// Appends the formatted line to the log window with the id (the battle screen's log window);
// nothing when no log window has that id. A formatted line is cut at 999 bytes.
void LogWindowPrintf(int32_t logWindowId, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Back to the newest line, the text appended, the oldest lines dropped beyond 50, rows refreshed.
void LogWindowAddLine(YFTextLogWindow& window, const std::string& text);
// Row r shows line (count - scroll offset - 8, at least 0) + r, or " " past the last line.
void LogWindowRefresh(YFTextLogWindow& window);
