#pragma once
#include <cstdint>
#include <string>

#include "gui/windows/gui_window.h"

// The full-screen window of one game state, laid out in an 800 x 600 design space and scaled to
// the root window. A waiting script function ends its wait once the state has finished and reads
// its result.
class YFStateWindow : public YFGuiWindow {
public:
    YFStateWindow() = default;
    ~YFStateWindow() override = default;

    // The layout operation: scale := root size / design size, then the base layout.
    void UpdateLayout() override { FitToScreen(); }
    virtual void FitToScreen();
    // Closes the tree (no more input) and stores the result, without finishing: a state with a
    // closing animation finishes from its own Update.
    virtual void BeginFinish(const std::string& result);

    // Shown, with (0, 0, width, height) as the only hit rectangle.
    void SetDesignSize(float width, float height);
    // Closes the tree when not yet closing, finishes and stores the result.
    void Finish(const std::string& result);

    bool IsFinished() const { return m_bFinished; }
    const std::string& GetResult() const { return m_strResult; }
    const std::string& GetStateName() const { return m_strStateName; }

    std::string m_strStateName; // "title_state", "battle_state" ...; set by each state
    float m_fDesignWidth = 800.0f;
    float m_fDesignHeight = 600.0f;
    bool m_bFinished = false;
    std::string m_strResult;
};
