#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/picture_window.h"

// The notice window of the screens and the battle: a frame with lines of text and up to two
// buttons along its bottom edge. A click on a button destroys the box and posts the button's
// event to its target; the box may also close by itself after a time (without an event), and
// with the blocker it takes the pointer for the whole screen.
//
// Make it with new, set the parent window id when it should not hang under the root, show it
// once, then set the button events and the auto-close (showing sets the start time and, for
// kinds 2 and 3, the event codes). A show that fails leaves the box unregistered: the caller
// still owns it then.
class YFMessageBox : public YFPictureWindow {
public:
    // Kinds: 0 "閉じる"; 1 "ＯＫ"; 2 "はい" / "いいえ" (codes 7, 8); 3 "ＯＫ" / "キャンセル"
    // (codes 5, 6); any other kind has no button.
    static constexpr int32_t kKindClose = 0;
    static constexpr int32_t kKindOk = 1;
    static constexpr int32_t kKindYesNo = 2;
    static constexpr int32_t kKindOkCancel = 3;
    static constexpr int32_t kKindNoButton = 4;

    YFMessageBox() = default;
    ~YFMessageBox() override = default;

    // Closes once the auto-close time has passed, then draws.
    void Update(float time) override;
    // With the blocker the hit rectangle follows the root's screen rectangle.
    void UpdateLayout() override;
    // A click of one of its buttons: true.
    bool OnNotify(const YFWindowEvent& event) override;

    // Centred on the root window, blocking the pointer behind it: 1 or -1.
    int32_t ShowCentered(float width, float height, const std::string& text, int32_t kind,
                         const std::string& label0 = std::string(),
                         const std::string& label1 = std::string());
    int32_t ShowCenteredLines(float width, float height, const std::vector<std::string>& lines, int32_t kind,
                              const std::string& label0 = std::string(),
                              const std::string& label1 = std::string());
    // At the rectangle (parent coordinates), not blocking: 1 or -1.
    int32_t ShowAt(float x, float y, float width, float height, const std::string& text, int32_t kind,
                   const std::string& label0 = std::string(), const std::string& label1 = std::string());
    int32_t ShowAtLines(float x, float y, float width, float height, const std::vector<std::string>& lines,
                        int32_t kind, const std::string& label0 = std::string(),
                        const std::string& label1 = std::string());
    // 1; -1 when there is no root window with a screen rectangle or the box cannot be registered.
    int32_t Build(bool blocker, float x, float y, float width, float height,
                  const std::vector<std::string>& lines, int32_t kind, const std::string& label0,
                  const std::string& label1);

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
    void AddButton(int32_t index, const std::string& caption, float x, float y);
};
