#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"
#include "gui/windows/state_window.h"

// The state window of a screen that is one menu window (the title, a script's choice): it
// finishes at its first update after a button began to finish it, and closes the menu window
// when it begins to finish.
class YFQmMenuState : public YFStateWindow {
public:
    YFQmMenuState();
    ~YFQmMenuState() override = default;

    // Finishes once the tree is closing, then the base update.
    void Update(float time) override;
    // Closes the menu window, then marks the tree closing with the word.
    void BeginFinish(const std::string& result) override;

    int32_t m_nMenuWindowId = 0; // 0 until initialised
    int32_t m_nUnused = -1;
};

// The menu window of a menu state: a picture window over the screen that takes every press
// (presses outside its buttons reach no window behind it) and turns a clicked button into the
// state's word. The fade rule of its closing is kept for a sprite it never gets.
class YFQmMenuWindow : public YFPictureWindow {
public:
    YFQmMenuWindow() = default;
    ~YFQmMenuWindow() override = default;

    void Update(float time) override;
    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;

    // The index of the button that sent the event, or -1.
    int32_t FindButton(int32_t senderId) const;
    // The current state window's begin finish with the word: nothing without a state window.
    static void BeginFinishCurrentState(const std::string& word);

    int32_t m_nFadeSpriteId = 0;
    std::vector<int32_t> m_buttonIds; // 0 for a button that could not be registered
};
