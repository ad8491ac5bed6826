#pragma once
#include <memory>
#include <string>

class CDialogParticleTest;

namespace yf::platform {
class ToolUi;
}

// The particle parameter text window: the text in a fixed-pitch edit, "クリア" to empty it,
// "解析" to parse it into the particle test window that opened it, "閉じる" to close it. It is
// modal to that window (which takes no input while it is open); one exists at a time, and it
// goes after the frame in which it was closed.
class CDialogParticleText {
public:
    enum : int { kClose = 2, kText = 1117, kParse = 1118, kClear = 1119 };

    // Opens the window with the text for the owner (may be null: "解析" then does nothing),
    // replacing one that is open.
    static void Open(CDialogParticleTest* owner, const std::string& text);
    static CDialogParticleText* Current();
    // Lets a closed window go and gives its owner its input back.
    static void CollectClosed();
    // The owner goes: its window goes at once.
    static void CloseFor(const CDialogParticleTest* owner);

    void OnParse();
    void OnClear() { m_strText.clear(); }
    void OnClose() { m_bClosed = true; }
    bool IsClosed() const { return m_bClosed; }

    void DrawView(yf::platform::ToolUi& ui);

    std::string m_strText;

private:
    CDialogParticleTest* m_pOwner = nullptr;
    bool m_bClosed = false;
};
