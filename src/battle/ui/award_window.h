#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

// "battle_award_win": the full-screen result card after a battle. The rank picture (0, 1 or 2)
// spins in and grows while the large frame picture fades in; after 0.7 seconds a framed panel
// lists the bonus in money and up to three award lines, and an OK button ends the display. The
// window takes every click on the screen while it is open. One at a time (module state below).
class YFQmAwardWindow : public YFPictureWindow {
public:
    static constexpr float kIntroSeconds = 0.7f;

    YFQmAwardWindow() = default;
    ~YFQmAwardWindow() override = default;

    // The intro animation, then the panel once; then the drawing.
    void Update(float time) override;
    void UpdateLayout() override;
    // The OK button: done, closed.
    bool OnNotify(const YFWindowEvent& event) override;

    void Build(int32_t rank, int32_t bonus, const std::vector<std::string>& lines);

    float m_fDesignWidth = 800.0f;
    float m_fDesignHeight = 600.0f;
    float m_fPreviousElapsed = 0.0f;
    float m_fStartTime = 0.0f;
    int32_t m_nRankPart = 0;
    int32_t m_nFramePart = 0;
    int32_t m_nOkButtonId = 0;
    std::vector<int32_t> m_panelParts;
    int32_t m_nRank = 0;
    int32_t m_nBonus = 0;
    std::vector<std::string> m_lines;

private:
    void BuildPanel();
};

// Opens the award window unless one is open (the done flag is cleared either way).
void OpenAwardWindow(int32_t rank, int32_t bonus, const std::vector<std::string>& lines);
// Set by the OK button until the next OpenAwardWindow.
bool IsAwardWindowDone();
// The open award window, or null.
YFQmAwardWindow* FindAwardWindow();
// The rank of a rank word: "A"/"a" 0, "B"/"b" 1, "C"/"c" 2; -1 for any other word.
int32_t AwardRankFromWord(const std::string& word);
