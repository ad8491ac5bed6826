// The battle screen state between the flow and the windows: switching sub-states, posting
// commands, the freeze while a command is pending and the window events it answers; the banner
// and wait sub-states; and the pure helpers of the screen's windows and move action.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/banner_sub_states.h"
#include "battle/battle_screen_state.h"
#include "battle/move_action_sub_state.h"
#include "battle/ui/phase_window.h"
#include "battle/ui/stat_window.h"
#include "battle/ui/unit_command_menus.h"
#include "gui/windows/gui_window.h"
#include "platform/text/sjis.h"
#include "root_fixture.h"
#include "world/characters/character_object.h"
#include "world/effects/particle_effect.h"
#include "world/effects/subdivide_curve.h"
#include "world/map/landscape.h"

namespace {

using Texts = std::vector<std::string>;
using yf::math::Vector3;

// A sub-state that writes down what the screen calls.
class Recorder : public YFQmBattleSubState {
public:
    Recorder(YFQmBattleScreenState* owner, const char* name, Texts* log)
        : YFQmBattleSubState(owner), m_name(name), m_log(log) {}
    void Begin(int32_t previous) override { Note("begin", previous); }
    void End(int32_t next) override { Note("end", next); }
    void Update(float) override { Note("update", 0); }
    bool OnPointer(float, float, int32_t button, int32_t) override {
        Note("pointer", button);
        return true;
    }
    bool OnNotify(const YFWindowEvent& event) override {
        Note("notify", event.code);
        return true;
    }

private:
    void Note(const char* what, int32_t value) {
        m_log->push_back(std::string(m_name) + " " + what + " " + std::to_string(value));
    }
    const char* m_name;
    Texts* m_log;
};

class ScreenStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_screen = std::make_unique<YFQmBattleScreenState>();
        m_screen->SetSubState(2, std::make_unique<Recorder>(m_screen.get(), "two", &m_log));
        m_screen->SetSubState(3, std::make_unique<Recorder>(m_screen.get(), "three", &m_log));
    }
    YFWindowEvent Event(int32_t code, int32_t p3 = 0, int32_t p4 = 0) const {
        YFWindowEvent event;
        event.sender = 77;
        event.target = m_screen->m_nId;
        event.code = code;
        event.param3 = p3;
        event.param4 = p4;
        return event;
    }

    std::unique_ptr<YFQmBattleScreenState> m_screen;
    Texts m_log;
};

TEST_F(ScreenStateTest, TableHoldsTheSubStatesOfThisWork) {
    YFQmBattleScreenState screen;
    EXPECT_EQ(screen.GetStateName(), "battle_state");
    for (int32_t key : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14})
        EXPECT_NE(screen.GetSubState(key), nullptr) << key;
    for (int32_t key : {0, 7})
        EXPECT_EQ(screen.GetSubState(key), nullptr) << key;
    EXPECT_EQ(screen.m_nActiveKey, 0);
    EXPECT_EQ(screen.m_nCommandCode, 0);
    EXPECT_EQ(screen.m_nHelpTarget, -1);
}

TEST_F(ScreenStateTest, SwitchEndsTheOldBeginsTheNewAndClearsTheCommand) {
    m_screen->SwitchSubState(2, 4, 5, 6);
    m_screen->PostCommand(11, 1, 2, 3);
    m_screen->SwitchSubState(3, 7, -1, -1);
    EXPECT_EQ(m_log, (Texts{"two begin 0", "two end 3", "three begin 2"}));
    EXPECT_EQ(m_screen->m_nActiveKey, 3);
    EXPECT_EQ(m_screen->m_bCommandPending, 0);
    EXPECT_EQ(m_screen->m_nCommandCode, 0);
    EXPECT_EQ(m_screen->m_commandArgs[0], -1);
    EXPECT_EQ(m_screen->m_switchArgs[0], 7);
    // The same key again: end, then begin, each with that key.
    m_log.clear();
    m_screen->SwitchSubState(3, 1, 1, 1);
    EXPECT_EQ(m_log, (Texts{"three end 3", "three begin 3"}));
    // A key without a sub-state ends the old one and leaves none active.
    m_log.clear();
    m_screen->SwitchSubState(7, 0, 0, 0);
    EXPECT_EQ(m_log, (Texts{"three end 7"}));
    EXPECT_EQ(m_screen->GetActiveSubState(), nullptr);
    EXPECT_EQ(m_screen->m_nActiveKey, 7);
}

TEST_F(ScreenStateTest, PendingCommandFreezesTheScreen) {
    m_screen->SwitchSubState(3, 0, -1, -1);
    m_log.clear();
    m_screen->PostCommand(5, 1, -1, -1);
    m_screen->PostCommand(1, 2, -1, -1); // a second post replaces the first
    EXPECT_EQ(m_screen->m_nCommandCode, 1);
    EXPECT_EQ(m_screen->m_commandArgs[0], 2);
    m_screen->Update(1.0f);
    EXPECT_FALSE(m_screen->OnButtonDown(10.0f, 10.0f, 0, 0));
    EXPECT_FALSE(m_screen->OnNotify(Event(kEventEndGroupAction, 4)));
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_screen->m_nCommandCode, 1);
    // Unfrozen, the active sub-state sees the update, the press and the event first.
    m_screen->SwitchSubState(3, 0, -1, -1);
    m_log.clear();
    m_screen->Update(1.0f);
    m_screen->OnButtonDown(10.0f, 10.0f, 2, 0);
    m_screen->OnNotify(Event(1099));
    EXPECT_EQ(m_log, (Texts{"three update 0", "three pointer 2", "three notify 1099"}));
}

TEST_F(ScreenStateTest, WindowEventsBecomeCommands) {
    struct Case {
        int32_t activeKey;
        int32_t code, p3, p4;
        bool handled;
        int32_t command, a, b; // command 0: none posted
    };
    const Case cases[] = {
        {3, kEventEndGroupAction, 4, 0, true, 10, 4, -1},
        {3, kEventSpecialChosen, 3, 1, true, 6, 3, 1},
        {3, kEventSpellChosen, 3, 2, true, 7, 3, 2},
        {3, kEventItemChosen, 0, 5, true, 8, 0, 5},
        {3, kEventTitle, 0, 0, true, 15, -1, -1},
        {2, kEventTitle, 0, 0, false, 0, -1, -1}, // only while the player operates a unit
        {3, kEventVerifyMenu, 0, 1, false, 0, -1, -1},
        {3, kEventStatusClosed, 0, 0, false, 0, -1, -1},
        {3, 1234, 0, 0, false, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_screen->SwitchSubState(c.activeKey, 0, -1, -1);
        EXPECT_EQ(m_screen->OnNotify(Event(c.code, c.p3, c.p4)), c.handled);
        EXPECT_EQ(m_screen->m_bCommandPending, c.command != 0 ? 1 : 0);
        EXPECT_EQ(m_screen->m_nCommandCode, c.command);
        EXPECT_EQ(m_screen->m_commandArgs[0], c.a);
        EXPECT_EQ(m_screen->m_commandArgs[1], c.b);
    }
    // The system menu takes and gives back the camera keys.
    EXPECT_FALSE(m_screen->OnNotify(Event(kEventSystemMenuOpen)));
    EXPECT_EQ(m_screen->m_bManualInput, 0);
    EXPECT_FALSE(m_screen->OnNotify(Event(kEventSystemMenuClose)));
    EXPECT_EQ(m_screen->m_bManualInput, 1);
}

TEST_F(ScreenStateTest, AreaMarksStayInsideTheGrid) {
    m_screen->SetAreaMark(31, 0, 1);
    m_screen->SetAreaMark(32, 0, 1);
    m_screen->SetAreaMark(-1, 5, 1);
    m_screen->SetAreaMark(0, 32, 1);
    int marked = 0;
    for (uint8_t cell : m_screen->m_areaMarks)
        marked += cell;
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(m_screen->m_areaMarks[31 * 32], 1);
}

TEST(BannerSubStateTest, BannersPostOnceTheirTimeHasPassed) {
    YFQmBattleScreenState screen;
    struct Case {
        int32_t key;
        float last;  // the last update time that does not post yet
        float first; // the first that does
    };
    for (const Case& c : {Case{kSubStatePhase, 0.1f, 0.11f}, Case{kSubStateOpening, 0.5f, 0.51f}}) {
        SCOPED_TRACE(c.key);
        screen.SwitchSubState(c.key, -1, -1, -1);
        YFQmBattleSubState* banner = screen.GetActiveSubState();
        ASSERT_NE(banner, nullptr);
        const float begin = banner->m_fBeginTime;
        screen.Update(begin + c.last - 0.01f);
        EXPECT_EQ(screen.m_bCommandPending, 0);
        screen.Update(begin + c.first);
        EXPECT_EQ(screen.m_bCommandPending, 1);
        EXPECT_EQ(screen.m_nCommandCode, 0);
    }
}

TEST(BannerSubStateTest, WaitTakesOnlyItsSendersCode) {
    YFQmBattleScreenState screen;
    screen.SwitchSubState(kSubStateWait, 42, 7, -1);
    YFWindowEvent event;
    event.sender = 41;
    event.code = 7;
    screen.OnNotify(event);
    event.sender = 42;
    event.code = 8;
    screen.OnNotify(event);
    EXPECT_EQ(screen.m_bCommandPending, 0);
    event.code = 7;
    screen.OnNotify(event);
    EXPECT_EQ(screen.m_bCommandPending, 1);
    EXPECT_EQ(screen.m_nCommandCode, 0);
}

TEST(PhaseWindowTest, OrderFollowsWaitThenAgility) {
    const auto entry = [](int32_t charge, int32_t agility) {
        auto window = std::make_unique<YFQmPhaseChildWindow>();
        window->m_nCharge = charge;
        window->m_nAgility = agility;
        return window;
    };
    struct Case {
        int32_t chargeA, agilityA, chargeB, agilityB;
        bool aFirst;
    };
    const Case cases[] = {
        {500, 10, 500, 5, true},   // waits 50 and 100
        {800, 10, 600, 20, false}, // waits 20 and 20: the higher AGL first
        {800, 20, 600, 10, true},  // waits 10 and 40
        {1200, 5, 900, 50, true},  // above 1000 the wait is negative
        {0, 0, 0, 1, false},       // AGL 0 stands last
        {0, 1, 0, 0, true},        {0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const auto a = entry(c.chargeA, c.agilityA);
        const auto b = entry(c.chargeB, c.agilityB);
        EXPECT_EQ(PhaseOrderBefore(*a, *b), c.aFirst) << c.chargeA << "/" << c.agilityA;
    }
    float x = 0.0f, y = 0.0f;
    PhaseBadgeCell(true, 9, &x, &y);
    EXPECT_EQ(x, 16.0f);
    EXPECT_EQ(y, 113.0f);
    BadgeCell(false, 3, &x, &y);
    EXPECT_EQ(x, 48.0f);
    EXPECT_EQ(y, 65.0f);
}

TEST(StatWindowTest, BarsHoldAndFaceEntriesRead) {
    EXPECT_EQ(BarWidth(60, 120, 64), 32);
    EXPECT_EQ(BarWidth(10, 0, 64), 0); // a unit without max HP draws no bar
    EXPECT_EQ(BarWidth(150, 120, 64), 64);
    EXPECT_EQ(BarWidth(-5, 120, 92), 0);
    YFQmUnitTypeActions actions{{"face", "icon:gunner"}};
    EXPECT_EQ(GetUnitTypeFace(&actions), "icon:gunner");
    EXPECT_EQ(GetUnitTypeFaceIcon(&actions), "gunner");
    actions["face"] = "tam_sface.pic";
    EXPECT_EQ(GetUnitTypeFaceIcon(&actions), "");
    EXPECT_EQ(GetUnitTypeFace(nullptr), "");
}

TEST(UnitMenuTest, ListRowsFillTheNameToTenCharacters) {
    const std::string space = yf::platform::Sjis("　");
    const std::string name = yf::platform::Sjis("薬草"); // 4 bytes: 8 spaces fill it to ten
    std::string filler;
    for (int i = 0; i < 8; ++i)
        filler += space;
    EXPECT_EQ(MenuListText(name.c_str(), "%s%sx%2d", 3), name + filler + "x 3");
    const std::string longName(20, 'a');
    EXPECT_EQ(MenuListText(longName.c_str(), "%s%s %d", 12), longName + " 12");
}

TEST(MoveActionTest, CornersTurnAndStepCellsFollowThePath) {
    struct Case {
        std::vector<int32_t> path;
        size_t corners;
        int shifted; // corners moved off their cell centres
    };
    const Case cases[] = {
        {{}, 1, 0},
        {{6, 6, 6}, 4, 0},
        {{6, 8, 6, 8}, 5, 3},
        {{2, 4}, 3, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int32_t, int32_t>> steps;
        std::array<uint8_t, 32 * 32> mask{};
        const std::vector<Vector3> corners =
            YFQmMoveActionSubState::BuildCorners(10, 10, 0, c.path, &steps, &mask);
        ASSERT_EQ(corners.size(), c.corners);
        EXPECT_EQ(steps.size(), c.path.size());
        int shifted = 0;
        for (const Vector3& p : corners)
            shifted += std::fmod(std::fabs(p.x - 7.5f), 15.0f) > 0.01f ? 1 : 0;
        EXPECT_EQ(shifted, c.shifted);
        int marked = 0;
        for (uint8_t m : mask)
            marked += m;
        EXPECT_EQ(marked, static_cast<int>(c.path.size()) + 1);
    }
    // A large unit's steps name its footprint's corner: the middle cell less one.
    std::vector<std::pair<int32_t, int32_t>> steps;
    std::array<uint8_t, 32 * 32> mask{};
    const auto corners = YFQmMoveActionSubState::BuildCorners(10, 10, 1, {6, 8}, &steps, &mask);
    EXPECT_EQ(steps, (std::vector<std::pair<int32_t, int32_t>>{{10, 9}, {10, 8}}));
    // 6 then 8: the corner moves 4 back along x and 4 along the turn (+z).
    EXPECT_NEAR(corners[1].x, (11 - 16) * 15.0f + 7.5f - 4.0f, 1e-4f);
    EXPECT_NEAR(corners[1].z, -(10 - 16) * 15.0f - 7.5f + 4.0f, 1e-4f);
}

// A warp of three steps east from the middle cell on a started engine root: 31 curve points, so
// the fire-ball arrives at 31 x 0.0125 + 1.3 s and the move ends a second later.
class WarpTest : public roottest::EngineRootTest {
protected:
    static constexpr float kArrival = 31 * 0.0125f + 1.3f;

    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
        m_screen = std::make_unique<YFQmBattleScreenState>();
        m_screen->m_movePath = {6, 6, 6};
        m_screen->SwitchSubState(kSubStateMoveAction, 0, YFQmMoveActionSubState::kWarp, -1);
        m_move = static_cast<YFQmMoveActionSubState*>(m_screen->GetActiveSubState());
        ASSERT_NE(m_move->m_nWarpCharacterId, 0);
    }
    void TearDown() override {
        m_screen.reset();
        EngineRootTest::TearDown();
    }
    // A frame whose motion time lies `seconds` after the move's start; the sub-state looks last.
    void FrameAt(float seconds) {
        m_engine->m_fTimeJump =
            static_cast<float>(m_move->m_fStartTime + seconds - m_engine->GetMotionTime());
        Frame();
        m_move->Update(0.0f);
    }
    const std::vector<YFEffectObject*>& MapEffects() const { return m_engine->m_pLandscape->GetEffects(); }
    YFCharacterObject* WarpCharacter() const {
        return m_engine->m_characters.FindById(m_move->m_nWarpCharacterId);
    }
    static Vector3 PlacedAt(const YFEffectObject* effect) {
        const yf::math::Matrix& m = effect->GetNode()->m_matLocal;
        return Vector3(m._41, m._42, m._43);
    }

    std::unique_ptr<YFQmBattleScreenState> m_screen;
    YFQmMoveActionSubState* m_move = nullptr;
};

TEST_F(WarpTest, BallAndColumnsComeOnceEachAtTheirMoments) {
    const Vector3 start = m_move->m_vStart, destination = m_move->m_vDestination;
    EXPECT_FLOAT_EQ(destination.x - start.x, 45.0f); // three cells east, on flat ground
    EXPECT_FLOAT_EQ(destination.z, start.z);
    EXPECT_NEAR(m_move->m_fEndTime, kArrival + 1.0f, 1e-4f);
    FrameAt(0.1f);
    EXPECT_TRUE(MapEffects().empty());
    EXPECT_EQ(WarpCharacter()->m_effects.GetCount(), 0);

    // Past 0.2 s: the burning ball rides the warp character, 10 above it; a column on the start.
    FrameAt(0.25f);
    ASSERT_EQ(WarpCharacter()->m_effects.GetCount(), 1);
    auto* ball = static_cast<YFFixedStepParticleEffect*>(WarpCharacter()->m_effects.GetAt(0));
    EXPECT_EQ(ball->m_emitter.m_strTextureFile, "ef_flash1_fire.pic");
    EXPECT_EQ(ball->m_emitter.m_emit.m_nTotalParticles, 20);
    EXPECT_FLOAT_EQ(PlacedAt(ball).y, 10.0f);
    EXPECT_NE(m_engine->m_effects.FindIdOf(ball), 0);
    ASSERT_EQ(MapEffects().size(), 1u);
    auto* column = static_cast<YFFixedStepParticleEffect*>(MapEffects()[0]);
    EXPECT_EQ(column->m_emitter.m_strTextureFile, "ef_light1.pic");
    EXPECT_EQ(column->m_emitter.m_emit.m_nTotalParticles, 100);
    EXPECT_EQ(PlacedAt(column), start);

    // Later frames before the arrival add nothing; the arrival adds the destination's column.
    FrameAt(0.5f);
    FrameAt(kArrival - 0.01f);
    EXPECT_EQ(WarpCharacter()->m_effects.GetCount(), 1);
    EXPECT_EQ(MapEffects().size(), 1u);
    FrameAt(kArrival + 0.01f);
    ASSERT_EQ(MapEffects().size(), 2u);
    EXPECT_EQ(PlacedAt(MapEffects()[1]), destination);
    FrameAt(kArrival + 0.5f);
    EXPECT_EQ(MapEffects().size(), 2u);

    // The move ends: the warp character goes, and its ball with it.
    m_screen->SwitchSubState(0, -1, -1, -1);
    EXPECT_EQ(m_move->m_nWarpCharacterId, 0);
    EXPECT_EQ(m_engine->m_effects.FindIdOf(ball), 0);
    // The columns burn out as their text says: bursts of 10 every 0.2 s up to 100, each particle
    // living 2 s, so about 3.8 s after it rose; the map drops each then, the start's first.
    float t = 0.25f + 3.0f;
    while (MapEffects().size() == 2u && t < 10.0f)
        FrameAt(t += 0.03f);
    EXPECT_NEAR(t - 0.25f, 3.9f, 0.25f);
    ASSERT_EQ(MapEffects().size(), 1u);
    EXPECT_EQ(PlacedAt(MapEffects()[0]), destination);
    while (!MapEffects().empty() && t < 10.0f)
        FrameAt(t += 0.03f);
    EXPECT_NEAR(t - kArrival, 3.9f, 0.25f);
    EXPECT_TRUE(MapEffects().empty());
    EXPECT_EQ(m_engine->m_effects.GetCount(), 0);
}

TEST_F(WarpTest, AFrameThatJumpsOverBothMomentsFiresEachOnce) {
    FrameAt(0.1f);
    FrameAt(kArrival + 0.3f);
    EXPECT_EQ(WarpCharacter()->m_effects.GetCount(), 1);
    ASSERT_EQ(MapEffects().size(), 2u);
    FrameAt(kArrival + 0.4f);
    EXPECT_EQ(WarpCharacter()->m_effects.GetCount(), 1);
    EXPECT_EQ(MapEffects().size(), 2u);
}

TEST(SubdivideCurveTest, PassesThroughEveryPoint) {
    std::vector<Vector3> out;
    EXPECT_EQ(SubdivideCurve({Vector3(0, 0, 0)}, &out, 0), -1);
    const std::vector<Vector3> line{Vector3(0, 0, 0), Vector3(10, 0, 0)};
    ASSERT_EQ(SubdivideCurve(line, &out, 10), 1);
    ASSERT_EQ(out.size(), 11u);
    EXPECT_NEAR(out[3].x, 3.0f, 1e-5f);
    const std::vector<Vector3> bend{Vector3(0, 0, 0), Vector3(15, 0, 0), Vector3(15, 0, 15),
                                    Vector3(30, 0, 15)};
    out.clear();
    ASSERT_EQ(SubdivideCurve(bend, &out, 10), 1);
    ASSERT_EQ(out.size(), 31u);
    for (size_t i = 0; i < bend.size(); ++i) {
        EXPECT_NEAR(out[i * 10].x, bend[i].x, 1e-4f);
        EXPECT_NEAR(out[i * 10].z, bend[i].z, 1e-4f);
    }
    ASSERT_EQ(SubdivideCurve({}, &out, 10), 1);
    EXPECT_TRUE(out.empty());
}

} // namespace
