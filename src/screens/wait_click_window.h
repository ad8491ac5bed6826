#pragma once
#include <cstdint>

#include "gui/windows/picture_window.h"

// The invisible full-screen window "wait_click_win" that catches one left press for the click
// waits: it draws nothing, takes every press that reaches it and closes itself on the first
// left one. At most one is open; its module state is the open window's id and a clicked flag.
class YFQmWaitClickWindow : public YFPictureWindow {
public:
    YFQmWaitClickWindow() = default;
    ~YFQmWaitClickWindow() override = default;

    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    // Scales itself to the root window, then the base layout.
    void UpdateLayout() override;

    float m_fDesignWidth = 800.0f;
    float m_fDesignHeight = 600.0f;
};

// Opens the window in front by the depth offset, or gives the open one that offset (its clicked
// flag then stays as it is). A new window clears the clicked flag.
void OpenWaitClickWindow(int32_t depthOffset);
// The open window, or null.
YFQmWaitClickWindow* FindWaitClickWindow();
// Closes the open window; the id and the clicked flag stay.
void CloseWaitClickWindow();
// Set by a caught press until a new window is opened.
bool IsWaitClickClicked();
// Forgets the window and the flag (tests, and a new run of the script engine).
void ResetWaitClickState();
