#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

// Where a message box stands: centred on the root window and blocking the pointer behind it,
// or at a rectangle of its parent without blocking; and where its text starts inside it.
struct YFMessageBoxLayout {
    bool centred = true;
    float x = 0.0f; // the rectangle in parent coordinates when not centred
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int32_t textLeft = 32;
    int32_t textTop = 64;
    int32_t parentId = 0; // 0: the root window
};

// The notice window of the screens and the battle: a frame with lines of text and up to two
// buttons along its bottom edge. A click on a button destroys the box and posts the button's
// event to its target; the box may also close by itself after a time (without an event), and
// with the blocker it takes the pointer for the whole screen.
//
// Made and shown in one step by Open; then set the button events and the auto-close (showing
// sets the start time and, for kinds 2 and 3, the event codes).
class YFMessageBox : public YFPictureWindow {
public:
    // Kinds: 0 "閉じる"; 1 "ＯＫ"; 2 "はい" / "いいえ" (codes 7, 8); 3 "ＯＫ" / "キャンセル"
    // (codes 5, 6); any other kind has no button.
    static constexpr int32_t kKindClose = 0;
    static constexpr int32_t kKindOk = 1;
    static constexpr int32_t kKindYesNo = 2;
    static constexpr int32_t kKindOkCancel = 3;
    static constexpr int32_t kKindNoButton = 4;

    static YFMessageBoxLayout Centred(float width, float height) {
        return YFMessageBoxLayout{true, 0.0f, 0.0f, width, height};
    }
    static YFMessageBoxLayout At(float x, float y, float width, float height, int32_t textLeft,
                                 int32_t textTop) {
        return YFMessageBoxLayout{false, x, y, width, height, textLeft, textTop};
    }
    // Makes a box and shows it: the box, which the window manager owns from then on, or null when
    // there is no root window with a screen rectangle or the box cannot be registered (nothing
    // is left behind then). Labels replace the kind's button captions.
    static YFMessageBox* Open(const YFMessageBoxLayout& layout, const std::vector<std::string>& lines,
                              int32_t kind, const std::string& label0 = std::string(),
                              const std::string& label1 = std::string());

    YFMessageBox() = default;
    ~YFMessageBox() override = default;

    // Closes once the auto-close time has passed, then draws.
    void Update(float time) override;
    // With the blocker the hit rectangle follows the root's screen rectangle.
    void UpdateLayout() override;
    // A click of one of its buttons: true.
    bool OnNotify(const YFWindowEvent& event) override;

    // Both buttons' events go to the window.
    void SetNotifyTarget(int32_t windowId);
    // Button 0 or 1; other indexes are ignored. The parameter travels as parameter 3.
    void SetButtonEvent(int32_t index, int32_t targetId, int32_t code, int32_t parameter);
    // Closes after the seconds from the current GUI time; 0 never.
    void SetAutoClose(float seconds);

    bool m_bBlocker = false;
    int32_t m_buttonIds[2] = {0, 0};
    int32_t m_nTextLeft = 32;
    int32_t m_nTextTop = 64;
    int32_t m_targets[2] = {0, 0};
    int32_t m_eventCodes[2] = {0, 0};
    int32_t m_eventParams[2] = {0, 0};
    int32_t m_nButtonCount = 0;
    int32_t m_nParentWindowId = 0; // 0: the root window
    float m_fAutoCloseSeconds = 0.0f;
    float m_fStartTime = 0.0f;

private:
    // Frame, text and buttons of a registered box at (x, y), hung under its parent; a blocker
    // when it is given the rectangle to take the pointer in.
    void Build(const YFGuiRect* blockedRect, float x, float y, float width, float height,
               const std::vector<std::string>& lines, int32_t kind, const std::string& label0,
               const std::string& label1);
    void AddButton(int32_t index, const std::string& caption, float x, float y);
};
