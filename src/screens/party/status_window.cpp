/*
 * Builds and drives the commander's status window: its buttons, the posed 3D figure, the soldier
 * panels and the windows opened over it. Build creates the lasting children once, and BuildPage
 * then redraws whatever depends on m_nUnit. Clicks arrive in OnNotify, which opens a sub-window,
 * moves to another commander or tells the owner and closes. Windows, parts and the figure are kept
 * as ids, with 0 for one that could not be made. PlaceStatusCamera aims the camera at the spot far
 * below the map where ShowFigure puts the figure.
 */
#include "screens/party/status_window.h"

#include "battle/battle_character_set.h"
#include "battle/battle_picking.h"
#include "battle/battle_state.h"
#include "engine/camera/camera.h"
#include "engine/root/engine.h"
#include "game/rules/battle_field.h"
#include "gui/windows/color_fade_window.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "screens/party/soldier_panel_window.h"
#include "screens/party/status_sub_windows.h"
#include "world/characters/character_object.h"

using yf::platform::Sjis;

namespace {

constexpr const char* kFigureName = "status_char";
static_assert(kEventStatusChanged == kEventSubWindowChanged,
              "the sub-windows tell the status window by this code");
constexpr float kFacingCamera = 3.14159f;

YFQmBattleState& State() {
    return YFQmBattleState::Instance();
}

} // namespace

// Gives back what the window holds outside the window tree: the registered figure, and the
// animations loaded in Build, released from the same list and with the same flag. Engine and
// character set are each checked, since either may be absent.
YFQmStatusWindow::~YFQmStatusWindow() {
    YF3DEngine* engine = Get3DEngine();
    if (engine && m_nFigure != 0)
        UnregisterRenderObject(engine->m_characters, m_nFigure);
    if (YFQmBattleCharacterSet* characters = State().Characters())
        if (!m_figureAnimations.empty())
            characters->ReleaseAnimations(m_figureAnimations, true);
}

void YFQmStatusWindow::UpdateLayout() {
    FitToScreenLayout(*this, m_fDesignWidth, m_fDesignHeight);
}

// A source width of exactly 80 marks the return button, choosing both its picture and the place of
// its highlighted face: with srcY 0 that face is read from 32. Another button with that source
// width would be treated the same way.
int32_t YFQmStatusWindow::AddPictureButton(const char* name, float width, float height, float srcX,
                                           float srcY, float srcWidth, float srcHeight, uint32_t idleColour,
                                           uint32_t highlightedColour, float x, float y) {
    auto button = std::make_unique<YFPictureButton>();
    button->SetOwnerAndSize(m_nId, width, height);
    const char* picture = srcWidth == 80.0f ? "sys_hen_win.pic" : "status_etc.pic";
    // The return button's faces lie one above the other; the arrows use one face in two colours.
    const float highlightedY = srcWidth == 80.0f ? srcY + 32.0f : srcY;
    button->AddImage(true, "deco", picture, 0.0f, 0.0f, width, height, 0.0f, srcX, srcY, srcWidth, srcHeight,
                     0.0f, idleColour);
    button->AddImage(false, "deco", picture, 0.0f, 0.0f, width, height, 0.0f, srcX, highlightedY, srcWidth,
                     srcHeight, 0.0f, highlightedColour);
    const int32_t id = YFWindowManager::Instance().RegisterWindow(button, name);
    // Callers store the 0 as the button's id. OnNotify therefore has to turn away a sender of 0
    // before comparing.
    if (id == 0)
        return 0;
    AddChild(id, x, y);
    return id;
}

int32_t YFQmStatusWindow::AddChangeButton(const char* name, float width, const char* caption, float x,
                                          float y) {
    auto button = std::make_unique<YFTextButton>();
    button->BuildTextButton(m_nId, width, 24.0f, Sjis(caption), 0xC0FFFFFF, 0xFFFFFFFF, 0xFF808080);
    const int32_t id = YFWindowManager::Instance().RegisterWindow(button, name);
    if (id == 0)
        return 0;
    AddChild(id, x, y);
    return id;
}

// The buttons have to exist before BuildPage runs, because ShowFigure shows or hides them by id.
// The window must already be registered, since its children are made with m_nId as their owner.
void YFQmStatusWindow::Build(int32_t owner, int32_t unit, int32_t restricted, int32_t turnCommander) {
    // Only the low byte counts, so 256 would mean unrestricted. The turn's commander is stored
    // just for the restricted case, the only one in which ShowFigure looks at it.
    m_nRestricted = restricted & 0xFF;
    if (m_nRestricted != 0)
        m_nTurnCommander = turnCommander;
    m_nUnit = unit;
    m_nOwner = owner;
    SetShown();
    ClearHitRects();
    // The hit area covers the whole design size.
    AddHitRect(YFGuiRect{0.0f, 0.0f, m_fDesignWidth, m_fDesignHeight});

    m_nReturnButton = AddPictureButton("return_button", 80.0f, 32.0f, 128.0f, 0.0f, 80.0f, 32.0f, 0xFFFFFFFF,
                                       0xFFFFFFFF, 704.0f, 552.0f);
    m_nRightButton = AddPictureButton("right_char_button", 32.0f, 100.0f, 96.0f, 32.0f, 32.0f, 64.0f,
                                      0x80FFFFFF, 0xC0FF0000, 768.0f, 250.0f);
    m_nLeftButton = AddPictureButton("left_char_button", 32.0f, 100.0f, 64.0f, 32.0f, 32.0f, 64.0f,
                                     0x80FF0000, 0xC0FF0000, 0.0f, 250.0f);
    m_nSecretButton = AddChangeButton("status_secret_btn", 48.0f, "変更", 470.0f, 270.0f);
    m_nWeaponButton = AddChangeButton("status_weapon_btn", 48.0f, "変更", 568.0f, 400.0f);
    m_nArmorButton = AddChangeButton("status_armor_btn", 48.0f, "変更", 568.0f, 466.0f);
    m_nAccessoryButton = AddChangeButton("status_accessory_btn", 48.0f, "変更", 568.0f, 532.0f);
    m_nLearnMagicButton = AddChangeButton("status_learn_magic_btn", 48.0f, "習得", 725.0f, 184.0f);
    m_nLearnSkillButton = AddChangeButton("status_learn_skill_btn", 48.0f, "習得", 103.0f, 443.0f);
    m_nItemListButton = AddChangeButton("status_item_list_btn", 112.0f, "アイテム一覧", 675.0f, 132.0f);

    YFWindowManager& windows = YFWindowManager::Instance();
    auto ownedMask = std::make_unique<YFColorFadeWindow>();
    YFColorFadeWindow* mask = ownedMask.get();
    // The offset is set and the mask added only if registering succeeded. CycleCommander finds it
    // again through this id to start the fade.
    m_nMaskId = windows.RegisterWindow(ownedMask, "status_mask_win");
    if (m_nMaskId != 0) {
        mask->m_nDepthOffset = 10;
        AddChild(m_nMaskId, 0.0f, 0.0f);
    }

    BuildPage();

    // Every commander's fight motion at once, so that cycling never waits for a load.
    YFQmBattleState& state = State();
    for (int32_t i = 0; i < state.GetAllyGroupCount(); ++i) {
        const YFQmUnitGroup* group = state.GetAllyGroup(i);
        const YFQmBattleUnitInfo* info = group ? state.GetUnitInfo(group->m_leader) : nullptr;
        // The same condition as in CycleCommander, so motions are loaded for the commanders that
        // cycling can stop at.
        if (!info || info->m_sourceKind != YFQmBattleUnitInfo::kFromParamsStock)
            continue;
        if (const auto* actions = state.GetUnitActionNames(group->m_leader))
            m_figureAnimations.push_back(GetUnitTypeAction(actions, "fight"));
    }
    // The list stays in m_figureAnimations, because the destructor needs the same names to release
    // them.
    if (YFQmBattleCharacterSet* characters = state.Characters())
        characters->LoadAnimations(m_figureAnimations, true);
}

void YFQmStatusWindow::ShowFigure() {
    YFWindowManager& windows = YFWindowManager::Instance();
    // In restricted mode only the commander whose turn it is may be changed. If that is unit 12,
    // the buttons show for 12 and are hidden for 15. The item list button stays visible either
    // way.
    const bool changes = !(m_nRestricted != 0 && m_nUnit != m_nTurnCommander);
    for (const int32_t id : {m_nSecretButton, m_nWeaponButton, m_nArmorButton, m_nAccessoryButton,
                             m_nLearnMagicButton, m_nLearnSkillButton})
        windows.ShowWindow(id, changes);
    windows.ShowWindow(m_nItemListButton, true);

    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    // One figure is reused for all commanders and looked up by id each time. If it is no longer
    // registered, a new one is made.
    YFCharacterObject* figure = m_nFigure != 0 ? engine->m_characters.FindById(m_nFigure) : nullptr;
    if (!figure) {
        auto created = std::make_unique<YFCharacterObject>();
        created->SetName(kFigureName);
        created->m_pAnimData = &engine->m_gameData;
        figure = created.get();
        m_nFigure = engine->m_characters.Register(created, kFigureName);
        // Without a figure the page is still built, and the next BuildPage tries again.
        if (m_nFigure == 0)
            return;
    }
    figure->m_bVisible = true;
    const YFQmBattleState& state = State();
    // A unit without action names changes nothing here, so the figure keeps the pose and weapon it
    // had.
    if (const auto* actions = state.GetUnitActionNames(m_nUnit)) {
        // Map height must be off, or the figure would not keep its place at y = -1000, where
        // PlaceStatusCamera looks for it.
        figure->m_bFollowMapHeight = false;
        figure->m_vPosition = yf::math::Vector3{0.0f, -1000.0f, 0.0f};
        figure->SetBaseAnimation(GetUnitTypeAction(actions, "fight"), 0.0);
        figure->m_fDirection = kFacingCamera;
        std::string weapon;
        // Drops anything a failed lookup may have written. SetWeapon is still called with the
        // empty name, because the figure may carry the weapon of the commander shown before.
        if (state.GetUnitWeaponObjectName(m_nUnit, &weapon) <= 0)
            weapon.clear();
        figure->SetWeapon(weapon);
    }
}

// Destroys the old panels before looking for the group, so a unit without a group ends up with
// none.
void YFQmStatusWindow::BuildSoldierWindows() {
    YFWindowManager& windows = YFWindowManager::Instance();
    for (const int32_t id : m_soldierWindows)
        windows.DestroyWindow(id);
    m_soldierWindows.clear();
    const YFQmUnitGroup* group = State().FindUnitGroup(m_nUnit);
    if (!group)
        return;
    for (int32_t slot = 0; slot < 2; ++slot) {
        const int32_t member = group->m_members[slot];
        // A negative member is an empty slot. Positions go by slot, not by count, so a lone
        // soldier in the second slot still stands at 84.
        if (member < 0)
            continue;
        auto ownedPanel = std::make_unique<YFQmSoldierPanelWindow>();
        YFQmSoldierPanelWindow* panel = ownedPanel.get();
        const int32_t id = windows.RegisterWindow(ownedPanel, "status_soldier_win");
        if (id == 0)
            continue;
        panel->Init(member);
        AddChild(id, 664.0f, slot == 0 ? 4.0f : 84.0f);
        m_soldierWindows.push_back(id);
    }
}

// Records the part for ClearPageParts. A part that was not made has id 0 and is not recorded.
void YFQmStatusWindow::AddPagePart(int32_t part) {
    if (part != 0)
        m_pageParts.push_back(part);
}

void YFQmStatusWindow::ClearPageParts() {
    for (const int32_t part : m_pageParts)
        RemovePart(part);
    m_pageParts.clear();
}

// Draws length points beginning at point start, two pixels each, in pieces of at most 64 pixels.
// For x = 138, start 30 and length 40 the bar begins at 198 and needs 80 pixels: one piece of 64,
// then one of 16 from 262. Zero or negative lengths draw nothing, which BuildPage relies on for
// its bonus and remainder bars.
void YFQmStatusWindow::DrawStatBar(int32_t x, int32_t y, int32_t length, int32_t start, uint32_t colour) {
    if (length <= 0)
        return;
    float left = static_cast<float>(x + 2 * start);
    int32_t rest = 2 * length;
    for (; rest >= 64; rest -= 64, left += 64.0f)
        AddPagePart(AddImagePart("deco", "status_etc.pic", left, static_cast<float>(y), 64.0f, 16.0f, 0.0f,
                                 0.0f, 0.0f, 128.0f, 16.0f, 0.0f, colour));
    // The last piece reads twice its width from the picture, 32 pixels for 16, to keep the scale
    // of the full pieces, which squeeze 128 into 64.
    if (rest > 0)
        AddPagePart(AddImagePart("deco", "status_etc.pic", left, static_cast<float>(y),
                                 static_cast<float>(rest), 16.0f, 0.0f, 0.0f, 0.0f,
                                 2.0f * static_cast<float>(rest), 16.0f, 0.0f, colour));
}

// Sub-windows close themselves without telling this window, so an id in the list may belong to one
// that is already gone.
void YFQmStatusWindow::CloseSubWindows() {
    YFWindowManager& windows = YFWindowManager::Instance();
    for (const int32_t id : m_subWindows)
        windows.DestroyWindow(id);
    m_subWindows.clear();
}

void YFQmStatusWindow::OpenSpecialDetail(int32_t technique, int32_t attribute) {
    CloseSubWindows();
    if (const int32_t id = OpenSpecialDetailWindow(m_nId, technique, attribute))
        m_subWindows.push_back(id);
}

// Any button not named here falls through to the item list. OnNotify therefore passes on only the
// seven it knows.
void YFQmStatusWindow::OpenSubWindow(int32_t button) {
    CloseSubWindows();
    const YFQmStatusSubWindow which = button == m_nSecretButton       ? YFQmStatusSubWindow::kSecretStone
                                      : button == m_nWeaponButton     ? YFQmStatusSubWindow::kWeapon
                                      : button == m_nArmorButton      ? YFQmStatusSubWindow::kArmor
                                      : button == m_nAccessoryButton  ? YFQmStatusSubWindow::kAccessory
                                      : button == m_nLearnMagicButton ? YFQmStatusSubWindow::kLearnMagic
                                      : button == m_nLearnSkillButton ? YFQmStatusSubWindow::kLearnSkill
                                                                      : YFQmStatusSubWindow::kItemList;
    if (const int32_t id = OpenStatusSubWindow(m_nId, which, m_nUnit))
        m_subWindows.push_back(id);
}

// Steps through the ally groups, 1 to the right and -1 to the left, and shows the first leader
// that comes from the parameter stock. Open sub-windows are closed first, since they were built
// for the commander being left.
void YFQmStatusWindow::CycleCommander(int32_t step) {
    CloseSubWindows();
    if (auto* mask = dynamic_cast<YFColorFadeWindow*>(YFWindowManager::Instance().FindWindow(m_nMaskId)))
        mask->StartFade(0xFF000000, 0x00000000, 0.25f);
    YFQmBattleState& state = State();
    const YFQmUnitGroup* group = state.FindUnitGroup(m_nUnit);
    const int32_t n = state.GetAllyGroupCount();
    // The count must be positive, because the loop divides by it.
    if (!group || n <= 0)
        return;
    const int32_t start = group->m_groupNumber;
    for (int32_t k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n: from group 0
        // of 5, a step of -1 gives -1, then 4. The last round, k = n, comes back to the starting
        // group, so the search ends there at the latest.
        const int32_t number = ((start + step * k) % n + n) % n;
        const YFQmUnitGroup* next = state.GetAllyGroup(number);
        const YFQmBattleUnitInfo* info = next ? state.GetUnitInfo(next->m_leader) : nullptr;
        // A missing group or leader ends the search and keeps the present commander, while a
        // leader from another source is only passed over.
        if (!info)
            return;
        if (info->m_sourceKind != YFQmBattleUnitInfo::kFromParamsStock)
            continue;
        m_nUnit = next->m_leader;
        BuildPage();
        return;
    }
}

bool YFQmStatusWindow::OnNotify(const YFWindowEvent& event) {
    // A sub-window has changed something, so the whole page is built again; the sub-window itself
    // stays open.
    if (event.code == kEventStatusChanged) {
        BuildPage();
        return true;
    }
    // A sender of 0 must not get further: buttons that failed to register are stored as 0 and
    // would match it.
    if (event.code != WE_CLICKED || event.sender == 0)
        return true;
    const int32_t sender = event.sender;
    if (sender == m_nReturnButton) {
        // The owner is told before the window closes. For the status state this event is what ends
        // the screen.
        PostEvent(m_nOwner, kEventStatusReturned, 0, 0, 0, 0);
        Close();
    } else if (sender == m_nRightButton || sender == m_nLeftButton) {
        CycleCommander(sender == m_nRightButton ? 1 : -1);
    } else if (sender == m_nSecretButton || sender == m_nWeaponButton || sender == m_nArmorButton ||
               sender == m_nAccessoryButton || sender == m_nLearnMagicButton ||
               sender == m_nLearnSkillButton || sender == m_nItemListButton) {
        OpenSubWindow(sender);
    } else {
        for (size_t i = 0; i < m_specialButtons.size(); ++i) {
            if (m_specialButtons[i] != sender)
                continue;
            if (const YFQmBattleField* field = State().BattleField()) {
                YFQmSpecialInfo specials[40] = {};
                // The list is fetched again instead of being kept from the page, and the index is
                // checked against the new count in case the list has become shorter.
                const int count = field->ListSpecials(specials, m_nUnit);
                if (static_cast<int>(i) < count)
                    OpenSpecialDetail(specials[i].m_number, specials[i].m_attribute);
            }
            break;
        }
    }
    return true;
}

// Registers, builds and only then adds the window to the root. If there is no root, the finished
// window is closed again and the caller gets 0, the same as for a failed registration.
int32_t OpenCommanderStatusWindow(int32_t owner, int32_t unit, int32_t restricted, int32_t turnCommander) {
    YFWindowManager& windows = YFWindowManager::Instance();
    auto ownedWindow = std::make_unique<YFQmStatusWindow>();
    YFQmStatusWindow* window = ownedWindow.get();
    const int32_t id = windows.RegisterWindow(ownedWindow, "commander_status_win");
    if (id == 0)
        return 0;
    window->Build(owner, unit, restricted, turnCommander);
    YFGuiWindow* root = windows.GetRootWindow();
    if (!root) {
        window->Close();
        return 0;
    }
    root->AddChild(id, 0.0f, 0.0f);
    return id;
}

// Puts the "camera_etc" camera 27 units above the figure's y = -1000, looking along positive z and
// slightly down. Without an engine or that camera, the current camera stays as it is.
void PlaceStatusCamera(bool clearItems) {
    YF3DEngine* engine = Get3DEngine();
    YFCamera* camera = engine ? engine->GetCamera("camera_etc") : nullptr;
    if (!camera)
        return;
    camera->m_vPosition = yf::math::Vector3{9.0f, -973.0f, -36.0f};
    // Both velocities are cleared, so that motion left from an earlier use does not carry the
    // camera away from this view.
    camera->m_vTargetVelocity = yf::math::Vector3{};
    camera->m_vTarget = yf::math::Vector3{9.0f, -1005.5f, 114.0f};
    camera->m_vVelocity = yf::math::Vector3{};
    // On request, timeline items of this camera are removed too, before it becomes the current
    // one.
    if (clearItems)
        engine->m_timeline.RemoveItemsOf(camera);
    engine->SetCurrentCamera("camera_etc");
}
