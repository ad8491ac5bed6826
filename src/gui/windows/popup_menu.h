#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

class YFPictureButton;

// One row of a popup menu.
struct YFPopupMenuItem {
    int32_t m_nButtonId = 0; // 0 when the row's button could not be registered
    std::string m_strCaption;
    int32_t m_nData = 0;
};

// A framed vertical menu of row buttons under a title line. A click on a row calls
// OnItemChosen with the row's index and data; a right click closes the menu. A menu may show one
// sub window beside a row.
class YFPopupMenu : public YFPictureWindow {
public:
    static constexpr float kRowPitch = 28.0f;
    static constexpr float kRowHeight = 24.0f;
    static constexpr float kRowX = 8.0f;
    static constexpr uint32_t kFrameColour = 0xA0FFFFFF;
    static constexpr uint32_t kRowFaceColour = 0xC0FFFFFF;
    static constexpr uint32_t kTitleColour = 0xFFFFFFFF;

    YFPopupMenu() = default;
    ~YFPopupMenu() override = default;

    // Left button: the sub window goes; right button: the menu closes itself. Then the picture
    // window's handling.
    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    // WE_CLICKED from a row button chooses that row.
    bool OnNotify(const YFWindowEvent& event) override;
    virtual void OnItemChosen(int32_t index, int32_t data) = 0;

    // Shows the menu with its frame and title at the size; closing it then destroys the host
    // (when not 0) instead of the menu.
    void Open(int32_t hostId, float width, float height);
    // Adds a row button below the last; the index of the new item. Call Relayout after the last.
    int32_t AddItem(const std::string& caption, int32_t data, uint32_t idleColour,
                    uint32_t highlightedColour);
    // Size from the rows and margins, one hit rectangle, new frame and title.
    void Relayout();
    void RebuildFrame();
    YFPictureButton* GetItemButton(int32_t index) const;
    // -1 when the row has no button, else 1.
    int32_t EnableItem(int32_t index, bool enabled);
    // Shows the window beside the row, right of the menu, or left of it when it would leave the
    // screen; a previous sub window is destroyed, the current one only moves.
    void AttachSubWindow(int32_t row, int32_t windowId);
    // Queues the destruction of the host when there is one, else closes the menu.
    void Close();

    std::string m_strTitle = " ";
    int32_t m_nTitlePart = 0;
    float m_fWidth = 10.0f;
    float m_fHeight = 10.0f;
    std::vector<int32_t> m_frameParts;
    std::vector<YFPopupMenuItem> m_items;
    float m_fTopMargin = 20.0f;
    float m_fBottomMargin = 8.0f;
    float m_fRowWidth = 100.0f;
    int32_t m_nSubWindowId = 0;
    int32_t m_nHostId = 0;
    bool m_bCloseOnRightButton = true;

private:
    void AddTitlePart();
    void DestroySubWindow();
};

// A popup menu that answers a choice with a window event to a target: the opener's code, the
// opener's parameter as parameter 3 and the item's data as parameter 4.
class YFTargetPopupMenu : public YFPopupMenu {
public:
    YFTargetPopupMenu() = default;
    ~YFTargetPopupMenu() override = default;

    void OnItemChosen(int32_t index, int32_t data) override;
    // Open at 80 x 80 with the target of the choice.
    void OpenWithTarget(int32_t hostId, int32_t parameter, int32_t targetId, int32_t eventCode);

    int32_t m_nParameter = 0;
    int32_t m_nEventCode = 0;
    int32_t m_nTargetId = 0;
};
