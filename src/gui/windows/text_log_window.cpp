/*
 * Keeps a bounded list of text lines and shows a stretch of it in a fixed set of text sprites.
 * BuildRows creates the sprites; LogWindowPrintf formats a line and passes it to LogWindowAddLine,
 * which trims the list and has LogWindowRefresh rewrite the rows. Code that changes
 * m_nScrollOffset or m_lines directly has to call LogWindowRefresh itself.
 */
#include "gui/windows/text_log_window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "gui/sprites/sprite_manager.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"

namespace {

constexpr float kRowStep = 20.0f;
constexpr float kInset = 16.0f;
constexpr uint32_t kFrameColour = 0xA0FFFFFF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

} // namespace

int32_t YFTextLogWindow::BuildRows(float x, float y, float width, float height) {
    if (!YFWindowManager::Instance().m_pSprites)
        return -1;
    BuildWindowFrame(*this, x, y, width, height, kFrameColour, nullptr);
    float cellWidth = 0.0f, cellHeight = 0.0f, spacing = 0.0f;
    yf::DefaultCaptionCell(&cellWidth, &cellHeight, &spacing);
    // Row r starts at y + 16 + 20 * r, so the last of the eight starts at y + 156, whatever the
    // height of the frame.
    for (int32_t r = 0; r < kRowCount; ++r)
        m_rowSpriteIds[r] = AddTextPart(" ", x + kInset, y + kInset + kRowStep * static_cast<float>(r),
                                        cellWidth, cellHeight, spacing, 0.0f, kWhite, 0);
    AddHitRect(YFGuiRect{x, y, width, height});
    return 1;
}

void LogWindowPrintf(int32_t logWindowId, const char* format, ...) {
    auto* window = dynamic_cast<YFTextLogWindow*>(YFWindowManager::Instance().FindWindow(logWindowId));
    if (!window)
        return;
    char text[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogWindowAddLine(*window, text);
}

void LogWindowAddLine(YFTextLogWindow& window, const std::string& text) {
    window.m_nScrollOffset = 0;
    window.m_lines.push_back(text);
    // Keeps the last 50 entries: with 51 lines, the range from begin to end - 50 is just the
    // oldest one.
    if (window.m_lines.size() > YFTextLogWindow::kMaxLines)
        window.m_lines.erase(window.m_lines.begin(),
                             window.m_lines.end() - static_cast<std::ptrdiff_t>(YFTextLogWindow::kMaxLines));
    LogWindowRefresh(window);
}

void LogWindowRefresh(YFTextLogWindow& window) {
    YFSpriteManager* sprites = YFWindowManager::Instance().m_pSprites;
    if (!sprites)
        return;
    const int32_t count = static_cast<int32_t>(window.m_lines.size());
    const int32_t first = std::max(0, count - window.m_nScrollOffset - YFTextLogWindow::kRowCount);
    for (int32_t r = 0; r < YFTextLogWindow::kRowCount; ++r) {
        const int32_t line = first + r;
        // An id is 0 until BuildRows has filled it; lines added before that are stored but not
        // drawn.
        if (window.m_rowSpriteIds[r] != 0)
            sprites->SetSpriteText(window.m_rowSpriteIds[r],
                                   line < count ? window.m_lines[line] : std::string(" "));
    }
}
