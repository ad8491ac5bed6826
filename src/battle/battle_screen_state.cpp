/*
 * Runs the battle screen as a table of sub-states with one active key. Pointer, window and frame
 * calls go to the active sub-state, and choices leave as one posted command with three arguments.
 * A posted command sets m_bCommandPending, which stops Update, button presses and window events
 * here until SwitchSubState clears it. Pointer moves are not stopped and keep opening or
 * refreshing unit indicators.
 */
#include "battle/battle_screen_state.h"

#include "battle/anim_sub_states.h"
#include "battle/banner_sub_states.h"
#include "battle/battle_character_set.h"
#include "battle/battle_state.h"
#include "battle/move_action_sub_state.h"
#include "battle/selection_sub_states.h"
#include "battle/target_confirm_sub_state.h"
#include "battle/ui/battle_screen_hooks.h"
#include "battle/ui/indicator_window.h"
#include "engine/root/engine.h"
#include "gui/windows/window_manager.h"
#include "runtime/input_device.h"
#include "runtime/run_log.h"

namespace {

// Logical keys of the input device and the camera direction each moves.
constexpr int32_t kCameraKeys[][2] = {{14, 3}, {15, 2}, {10, 4}, {11, 5}, {16, 7}, {17, 6}, {12, 0}, {13, 1}};
// The pointer must come this close (pixels) to a unit for its indicator to pop up.
constexpr float kHoverDistance = 25.0f;

} // namespace

// Builds the whole table but starts nothing: the active key stays kSubStateNone until the first
// SwitchSubState.
YFQmBattleScreenState::YFQmBattleScreenState() {
    m_strStateName = "battle_state";
    SetDesignSize(800.0f, 600.0f);
    SetSubState(kSubStateOpening, std::make_unique<YFQmOpeningSubState>(this));
    SetSubState(kSubStatePhase, std::make_unique<YFQmPhaseSubState>(this));
    SetSubState(kSubStateUnitOperation, std::make_unique<YFQmUnitOperationSubState>(this));
    SetSubState(kSubStatePositionSelect, std::make_unique<YFQmPositionSelectSubState>(this));
    SetSubState(kSubStateMoveAction, std::make_unique<YFQmMoveActionSubState>(this));
    SetSubState(kSubStateCommanderStatus, CreateCommanderStatusSubState(this));
    SetSubState(kSubStateTargetSelect, std::make_unique<YFQmTargetSelectSubState>(this));
    SetSubState(kSubStateWait, std::make_unique<YFQmWaitSubState>(this));
    SetSubState(kSubStateTargetConfirm, std::make_unique<YFQmTargetConfirmSubState>(this));
    SetSubState(kSubStateAttackAnim, std::make_unique<YFQmAnimSubState>(this, YFQmAnimSubState::kAttack));
    SetSubState(kSubStateMagicAnim, std::make_unique<YFQmAnimSubState>(this, YFQmAnimSubState::kMagic));
    SetSubState(kSubStateItemAnim, std::make_unique<YFQmAnimSubState>(this, YFQmAnimSubState::kItem));
    SetSubState(kSubStateDeadAnim, std::make_unique<YFQmAnimSubState>(this, YFQmAnimSubState::kDead));
}

YFQmBattleScreenState::~YFQmBattleScreenState() = default;

// A null subState removes the entry. Replacing or removing one destroys the old object at once, so
// a sub-state must not do this to its own key while one of its methods is running.
void YFQmBattleScreenState::SetSubState(int32_t key, std::unique_ptr<YFQmBattleSubState> subState) {
    if (subState)
        m_subStates[key] = std::move(subState);
    else
        m_subStates.erase(key);
}

// Null for kSubStateNone and for a key without an entry, so callers must test the result.
YFQmBattleSubState* YFQmBattleScreenState::GetSubState(int32_t key) const {
    if (key == kSubStateNone)
        return nullptr;
    const auto it = m_subStates.find(key);
    return it == m_subStates.end() ? nullptr : it->second.get();
}

namespace {

void LogFour(const char* what, int32_t k, int32_t a, int32_t b, int32_t c) {
    // Tested first so that no string is built when the log is closed. A line reads like "battle
    // command 15 -1 -1 -1".
    if (yf::IsRunLogOpen())
        yf::WriteRunLog(std::string("battle ") + what + " " + std::to_string(k) + " " + std::to_string(a) +
                        " " + std::to_string(b) + " " + std::to_string(c));
}

} // namespace

// The order matters. End runs while the old key, command and switch arguments are still in place;
// Begin runs after all of them are replaced, so it can read m_switchArgs and find itself through
// GetActiveSubState. Switching to the key already active ends and begins the same object.
void YFQmBattleScreenState::SwitchSubState(int32_t key, int32_t a, int32_t b, int32_t c) {
    LogFour("sub-state", key, a, b, c);
    const int32_t previous = m_nActiveKey;
    if (YFQmBattleSubState* old = GetSubState(previous))
        old->End(key);
    m_nActiveKey = key;
    // This unfreezes the screen. It comes after End and before Begin, so a command posted in End
    // is dropped, while one posted in Begin survives.
    m_bCommandPending = 0;
    const float time = GetWindowManager().m_fGuiTime;
    m_fSwitchTime = time;
    m_nCommandCode = 0;
    m_commandArgs[0] = m_commandArgs[1] = m_commandArgs[2] = -1;
    m_switchArgs[0] = a;
    m_switchArgs[1] = b;
    m_switchArgs[2] = c;
    // Done before Begin so that the new sub-state can enable the menus again.
    SetStatMenusEnabled(false);
    if (YFQmBattleSubState* next = GetSubState(key)) {
        next->Begin(previous);
        // Set after Begin returns, so Begin itself still sees the time of the previous run.
        next->m_fBeginTime = GetWindowManager().m_fGuiTime;
    }
    // A copy: the observer may replace itself.
    if (const auto observer = SwitchObserver())
        observer(*this, key);
}

// One observer is shared by all battle screens. The reference lets a caller assign or clear it.
std::function<void(YFQmBattleScreenState&, int32_t)>& YFQmBattleScreenState::SwitchObserver() {
    static std::function<void(YFQmBattleScreenState&, int32_t)> observer;
    return observer;
}

// There is one slot and no queue: a second post before the switch overwrites the first. Callers
// here pass -1 for arguments a command does not use.
void YFQmBattleScreenState::PostCommand(int32_t code, int32_t a, int32_t b, int32_t c) {
    LogFour("command", code, a, b, c);
    m_nCommandCode = code;
    m_commandArgs[0] = a;
    m_commandArgs[1] = b;
    m_commandArgs[2] = c;
    m_bCommandPending = 1;
}

// Scrolls while the pointer rests at an edge of the 800 by 600 design area. The two axes are
// tested separately, so a corner moves both ways: local (1, 598) gives Move(3) and Move(5).
void YFQmBattleScreenState::EdgeScroll() {
    const YF3DEngine* engine = Get3DEngine();
    if (!engine || !engine->IsAppActive())
        return;
    const YFInputDevice& input = GetInputDevice();
    float x = input.m_fPointerX, y = input.m_fPointerY;
    // Converts x and y in place; the edge limits below are in local units, not screen pixels.
    if (ScreenToLocal(&x, &y) < 1 || !HitTest(x, y))
        return;
    if (x < 2.0f && HitTest(x, y))
        Move(3);
    else if (x >= 797.0f && HitTest(x, y))
        Move(2);
    if (y < 2.0f && HitTest(x, y))
        Move(4);
    else if (y >= 597.0f && HitTest(x, y))
        Move(5);
}

// A pending command stops the camera too. If the sub-state posts one during its own Update,
// CameraAdvance still runs once before the freeze takes hold.
void YFQmBattleScreenState::Update(float time) {
    if (m_bCommandPending)
        return;
    if (IsShown() && GetMode() == 1) {
        EdgeScroll();
        const YFInputDevice& input = GetInputDevice();
        // Held keys act on every update, and several can act together. Keys 14, 15, 10 and 11 give
        // the same directions as the left, right, top and bottom edges.
        for (const auto& [key, direction] : kCameraKeys)
            if (input.IsKeyDown(key))
                Move(direction);
    }
    if (YFQmBattleSubState* active = GetActiveSubState())
        active->Update(time);
    CameraAdvance();
}

// The sub-state sees the press before the child windows do, but the return value comes from the
// base class alone.
bool YFQmBattleScreenState::OnButtonDown(float x, float y, int32_t button, int32_t keyState) {
    if (m_bCommandPending)
        return false;
    if (YFQmBattleSubState* active = GetActiveSubState())
        active->OnPointer(x, y, button, keyState);
    return YFGuiWindow::OnButtonDown(x, y, button, keyState);
}

void YFQmBattleScreenState::DropDeadIndicators() {
    YFWindowManager& windows = GetWindowManager();
    // The map holds ids, not pointers, so a closed window leaves its entry behind. erase returns
    // the next valid iterator, which keeps the loop going after a removal.
    for (auto it = m_indicatorWindows.begin(); it != m_indicatorWindows.end();)
        it = windows.FindWindow(it->second) ? std::next(it) : m_indicatorWindows.erase(it);
}

// Opens or refreshes the indicator of the living grouped unit nearest to the pointer, whether or
// not a command is pending. The pick uses the input device's screen position, since x and y are
// window coordinates, and measures to a point 5 units up each figure's own y axis.
bool YFQmBattleScreenState::OnPointerMove(float x, float y, int32_t keyState) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    if (YFQmBattleCharacterSet* characters = state.Characters()) {
        std::vector<int32_t> units;
        state.ListAliveGroupedUnits(&units);
        const YFInputDevice& input = GetInputDevice();
        int32_t unit = -1;
        float distance = 0.0f;
        yf::math::Vector3 screen;
        if (characters->PickNearest(input.m_fPointerX, input.m_fPointerY, units, yf::math::Vector3(0, 5, 0),
                                    &unit, &distance) == 1 &&
            distance < kHoverDistance &&
            characters->GetScreenPos(unit, yf::math::Vector3(0, 5, 0), &screen) == 1) {
            // Must come before the search below: a stale entry would be found, yield no window,
            // and keep a new indicator from being opened.
            DropDeadIndicators();
            // Where the pointed figure stands on the screen (its indicator's square), so that
            // played input can be written from a run.
            if (unit != m_nLoggedIndicatorUnit && yf::IsRunLogOpen())
                yf::WriteRunLog("battle indicator " + std::to_string(unit) + " at " +
                                std::to_string(static_cast<int>(screen.x)) + " " +
                                std::to_string(static_cast<int>(screen.y)));
            // Not reset when the pointer leaves, so returning to the same unit writes no second
            // log line.
            m_nLoggedIndicatorUnit = unit;
            const auto it = m_indicatorWindows.find(unit);
            YFWindowManager& windows = GetWindowManager();
            if (it == m_indicatorWindows.end()) {
                auto ownedWindow = std::make_unique<YFQmIndicatorWindow>();
                // Taken before registration, which receives the owning pointer. It is used only
                // when the id is not 0; otherwise nothing is stored and the next pointer move
                // tries again.
                YFQmIndicatorWindow* window = ownedWindow.get();
                const int32_t id = windows.RegisterWindow(ownedWindow, "indicator_window");
                if (id != 0) {
                    window->SetUnit(unit, true);
                    window->SetMenuEnabled(m_bWindowMenus != 0);
                    AddChild(id, 0.0f, 0.0f);
                    m_indicatorWindows[unit] = id;
                }
            } else if (auto* window = dynamic_cast<YFQmIndicatorWindow*>(windows.FindWindow(it->second))) {
                // An existing indicator is shown again and raised instead of opening a second one
                // for the unit.
                window->SetShown();
                window->Redraw();
                window->BringToFront();
            }
        }
    }
    return YFGuiWindow::OnPointerMove(x, y, keyState);
}

// The active sub-state gets each event first, whatever its code. A command it posts there is
// overwritten if the same event also posts one below. Events that post a command return true; the
// rest return false, including those with no case here, such as kEventStatusClosed.
bool YFQmBattleScreenState::OnNotify(const YFWindowEvent& event) {
    if (m_bCommandPending)
        return false;
    if (YFQmBattleSubState* active = GetActiveSubState())
        active->OnNotify(event);
    switch (event.code) {
    case kEventEndGroupAction:
        PostCommand(10, event.param3, -1, -1);
        return true;
    case kEventSystemMenuOpen:
        // The system menu events just toggle manual input; returning false leaves them unclaimed.
        m_bManualInput = 0;
        return false;
    case kEventSystemMenuClose:
        m_bManualInput = 1;
        return false;
    case kEventTitle:
        // The system menu closed with this event: a refused title must not leave the keys off.
        m_bManualInput = 1;
        // A return to the title is accepted only during unit operation; in other sub-states no
        // command is posted.
        if (m_nActiveKey != kSubStateUnitOperation)
            return false;
        PostCommand(15, -1, -1, -1);
        return true;
    case kEventSpecialChosen:
        // Special, spell and item choices become commands 6, 7 and 8, each carrying param3 and
        // param4 unchanged.
        PostCommand(6, event.param3, event.param4, -1);
        return true;
    case kEventSpellChosen:
        PostCommand(7, event.param3, event.param4, -1);
        return true;
    case kEventItemChosen:
        PostCommand(8, event.param3, event.param4, -1);
        return true;
    default:
        return false;
    }
}
