/*
 * Builds a notice box and turns clicks on its buttons into events for other windows. Open checks
 * the root, registers the box and then builds it, in that order, because the buttons and the
 * parent link need the box's id. A button's click comes back through OnNotify, which queues the
 * box's destruction and then the event set for that button. The box itself sits at (0, 0) of its
 * parent, so frame, text, buttons and hit rectangle all carry the position.
 */
#include "gui/windows/message_box_window.h"

#include <memory>

#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"

namespace {

constexpr float kButtonWidth = 80.0f;
constexpr float kButtonHeight = 24.0f;
constexpr float kButtonStep = 96.0f;   // from one button's left edge to the next
constexpr float kButtonRight = 100.0f; // from the last button's left edge to the frame's right
constexpr float kButtonBottom = 60.0f; // from the buttons' top to the frame's bottom
constexpr float kLineStep = 24.0f;
// SetDepth adds this to the base depth: a box given 1.1 stands at 51.1, and its buttons in front
// of that.
constexpr int32_t kBoxDepthOffset = 50;
constexpr uint32_t kFrameColour = 0xA0FFFFFF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Captions as the system holds them (Shift-JIS).
constexpr const char kTextClose[] = "\x95\xC2\x82\xB6\x82\xE9";            // "閉じる"
// A Shift-JIS second byte can be a plain letter, as here. It can follow the escape directly only
// when it is not a hex digit, since \x takes in every hex digit after it.
constexpr const char kTextOk[] = "\x82n\x82j";                             // "ＯＫ"
constexpr const char kTextYes[] = "\x82\xCD\x82\xA2";                      // "はい"
constexpr const char kTextNo[] = "\x82\xA2\x82\xA2\x82\xA6";               // "いいえ"
constexpr const char kTextCancel[] = "\x83L\x83\x83\x83\x93\x83Z\x83\x8B"; // "キャンセル"

bool RootScreenRect(YFGuiRect* rect) {
    const YFGuiWindow* root = YFWindowManager::Instance().GetRootWindow();
    return root && root->GetScreenRect(rect) > 0;
}

} // namespace

void YFMessageBox::Update(float time) {
    // With a start time of 10 and 3 seconds, the first update later than 13 closes the box. Close
    // sets m_bClosing, so the event is posted once.
    if (m_fAutoCloseSeconds > 0.0f && !m_bClosing && time - m_fStartTime > m_fAutoCloseSeconds)
        Close();
    Draw(time);
}

void YFMessageBox::UpdateLayout() {
    YFGuiRect rect;
    if (m_bBlocker && RootScreenRect(&rect)) {
        // Replaced before the base layout, which measures the hit rectangles for its keep-inside
        // rules. Without a root rectangle the old one stays.
        ClearHitRects();
        AddHitRect(rect);
    }
    YFGuiWindow::UpdateLayout();
}

bool YFMessageBox::OnNotify(const YFWindowEvent& event) {
    if (event.code != WE_CLICKED)
        return false;
    for (int32_t i = 0; i < m_nButtonCount && i < 2; ++i) {
        // A button that could not be registered has id 0, which must not match an event whose
        // sender is 0.
        if (m_buttonIds[i] == 0 || event.sender != m_buttonIds[i])
            continue;
        // The box goes before its target hears of the click.
        PostEvent(m_nId, WE_DESTROY, 0, 0, 0, 0);
        // With no target set, the click just closes the box.
        if (m_targets[i] != 0)
            PostEvent(m_targets[i], m_eventCodes[i], 0, 0, m_eventParams[i], 0);
        return true;
    }
    return false;
}

YFMessageBox* YFMessageBox::Open(const YFMessageBoxLayout& layout, const std::vector<std::string>& lines,
                                 int32_t kind, const std::string& label0, const std::string& label1) {
    YFWindowManager& manager = YFWindowManager::Instance();
    // The root is checked before registering, so a box that cannot be shown is never entered.
    YFGuiRect rootRect;
    if (!RootScreenRect(&rootRect))
        return nullptr;
    auto box = std::make_unique<YFMessageBox>();
    box->m_fStartTime = manager.m_fGuiTime;
    box->m_nTextLeft = layout.textLeft;
    box->m_nTextTop = layout.textTop;
    box->m_nParentWindowId = layout.parentId;
    // Kept because the manager owns the box once it is registered.
    YFMessageBox* shown = box.get();
    if (manager.RegisterWindow(box, "messagebox") == 0)
        return nullptr;
    float x = layout.x, y = layout.y;
    if (layout.centred) {
        // On an 800 x 600 root at (0, 0), a 400 x 200 box comes to (200, 200).
        x = rootRect.x + rootRect.width * 0.5f - layout.width * 0.5f;
        y = rootRect.y + rootRect.height * 0.5f - layout.height * 0.5f;
    }
    shown->Build(layout.centred ? &rootRect : nullptr, x, y, layout.width, layout.height, lines, kind, label0,
                 label1);
    return shown;
}

void YFMessageBox::Build(const YFGuiRect* blockedRect, float x, float y, float width, float height,
                         const std::vector<std::string>& lines, int32_t kind, const std::string& label0,
                         const std::string& label1) {
    YFWindowManager& manager = YFWindowManager::Instance();
    m_bBlocker = blockedRect != nullptr;
    m_nDepthOffset = kBoxDepthOffset;
    m_nFlags |= WF_SHOWN;
    ClearHitRects();
    AddHitRect(blockedRect ? *blockedRect : YFGuiRect{x, y, width, height});

    BuildWindowFrame(*this, x, y, width, height, kFrameColour, nullptr);
    float cellWidth = 0.0f, cellHeight = 0.0f, spacing = 0.0f;
    yf::DefaultCaptionCell(&cellWidth, &cellHeight, &spacing);
    // Lines are 24 pixels apart: with y = 200 and a text top of 64, the first two start at 263.5
    // and 287.5.
    for (size_t i = 0; i < lines.size(); ++i)
        AddTextPart(lines[i], x + static_cast<float>(m_nTextLeft) - 0.5f,
                    y + static_cast<float>(m_nTextTop) - 0.5f + kLineStep * static_cast<float>(i), cellWidth,
                    cellHeight, spacing, 0.0f, kWhite, 0);

    std::string captions[2];
    switch (kind) {
    case kKindClose:
        m_nButtonCount = 1;
        captions[0] = kTextClose;
        break;
    case kKindOk:
        m_nButtonCount = 1;
        captions[0] = kTextOk;
        break;
    case kKindYesNo:
        m_nButtonCount = 2;
        captions[0] = kTextYes;
        captions[1] = kTextNo;
        m_eventCodes[0] = 7;
        m_eventCodes[1] = 8;
        break;
    case kKindOkCancel:
        m_nButtonCount = 2;
        captions[0] = kTextOk;
        captions[1] = kTextCancel;
        m_eventCodes[0] = 5;
        m_eventCodes[1] = 6;
        break;
    // Leaves no button, so the box closes through the auto-close time or a call from outside.
    default:
        m_nButtonCount = 0;
        break;
    }
    // Labels override the captions after the kind has chosen them. The button count stays, so a
    // second label on a one-button kind is not shown.
    if (!label0.empty())
        captions[0] = label0;
    if (!label1.empty())
        captions[1] = label1;
    // Buttons are aligned to the right: for x = 200 and width 400, two buttons start at 404 and
    // 500, and a single one at 500.
    for (int32_t i = 0; i < m_nButtonCount; ++i)
        AddButton(i, captions[i],
                  x + width - kButtonRight - kButtonStep * static_cast<float>(m_nButtonCount - 1 - i),
                  y + height - kButtonBottom);

    // An id whose window is gone falls back to the root, which Open has already found to exist.
    YFGuiWindow* parent = m_nParentWindowId != 0 ? manager.FindWindow(m_nParentWindowId) : nullptr;
    if (!parent)
        parent = manager.GetRootWindow();
    // Comes last because AddChild runs the layout, which then covers the finished box and its
    // buttons.
    parent->AddChild(m_nId, 0.0f, 0.0f);
}

void YFMessageBox::AddButton(int32_t index, const std::string& caption, float x, float y) {
    auto button = std::make_unique<YFPictureButton>();
    button->SetOwnerAndSize(m_nId, kButtonWidth, kButtonHeight);
    yf::AddButtonFaces(*button, kButtonWidth, kButtonHeight, kWhite);
    float cellWidth = 0.0f, cellHeight = 0.0f, spacing = 0.0f;
    yf::DefaultCaptionCell(&cellWidth, &cellHeight, &spacing);
    // The caption is added for both values of the first argument, the second time one pixel
    // further right and down.
    button->AddText(true, caption, 10.5f, 2.5f, cellWidth, cellHeight, spacing, 0.0f, kWhite, 0);
    button->AddText(false, caption, 11.5f, 3.5f, cellWidth, cellHeight, spacing, 0.0f, kWhite, 0);
    const int32_t id = YFWindowManager::Instance().RegisterWindow(button, "mbox_button");
    if (id == 0)
        return; // the box works with the other button
    AddChild(id, x, y);
    m_buttonIds[index] = id;
}

// Overwrites the targets given by earlier SetButtonEvent calls, but keeps the codes and
// parameters.
void YFMessageBox::SetNotifyTarget(int32_t windowId) {
    m_targets[0] = windowId;
    m_targets[1] = windowId;
}

void YFMessageBox::SetButtonEvent(int32_t index, int32_t targetId, int32_t code, int32_t parameter) {
    if (index < 0 || index > 1)
        return;
    m_targets[index] = targetId;
    m_eventCodes[index] = code;
    m_eventParams[index] = parameter;
}

void YFMessageBox::SetAutoClose(float seconds) {
    m_fAutoCloseSeconds = seconds;
    m_fStartTime = YFWindowManager::Instance().m_fGuiTime;
}
