#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

// The difficulty choice of a new game: three rows (easy, normal, hard) with their descriptions
// and a return to the title, over the whole screen. The choice is only handed to the script.
class YFQmDifficultyWindow : public YFPictureWindow {
public:
    static constexpr int32_t kRowCount = 3;

    YFQmDifficultyWindow() = default;
    ~YFQmDifficultyWindow() override = default;

    void UpdateLayout() override;
    bool OnNotify(const YFWindowEvent& event) override;

    void Build();

    int32_t m_nReturnButtonId = 0;
    std::vector<int32_t> m_frameParts;
    int32_t m_rowButtonIds[kRowCount] = {0, 0, 0};
};

// Opens the window unless one is open; either way the finished flag is cleared and the result
// emptied.
void OpenDifficultyWindow();
YFQmDifficultyWindow* FindDifficultyWindow();
bool IsDifficultyFinished();
// "easy", "normal", "hard" or "return" after the choice; empty before.
const std::string& GetDifficultyResult();
