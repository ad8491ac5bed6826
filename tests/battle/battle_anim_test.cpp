// The battle animations' parts: the damage number and the screen flash windows on the GUI
// clock; the animation script functions over a live handle (named values, unit lists, flash
// colours, boxes, the refusal of a stale handle); the animation sub-state's script time, the
// script nesting limit and its completion without a map.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/anim_sub_states.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/damage_number_window.h"
#include "battle/screen_flash_window.h"
#include "battle/script/battle_script_functions.h"
#include "platform/dialog/message_box.h"
#include "runtime/lua_adapter.h"
#include "runtime/script_runner.h"
#include "script_probes.h"
#include "widget_fixture.h"

namespace {

using Texts = std::vector<std::string>;
namespace lua = yf::lua;
using yf::test::BoxTexts;
using yf::test::EvalAsText;

// Gives each test a Lua state with the animation functions and one attack sub-state, which scripts
// reach as the global h. Message boxes are recorded instead of shown, so an error of a script
// function can be checked as text.
class BattleAnimTest : public yf::test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        yf::platform::SetMessageBoxSink(&m_boxes);
        L = lua::Open(200);
        ASSERT_NE(L, nullptr);
        lua::OpenBaseLib(L);
        RegisterScriptBattleAnimFunctions(L);
        ASSERT_EQ(lua::DoString(L, "Vector3 = {} function Vector3:new() return {x = 0, y = 0, z = 0} end"),
                  lua::kOk);
        m_sub = std::make_unique<YFQmAnimSubState>(&m_screen, YFQmAnimSubState::kAttack);
        // Opens the span in which the script functions accept this sub-state as a handle;
        // EndScriptPart closes it.
        m_sub->BeginScriptPart();
        // Lua gets the bare address and does not own the object, which is why m_sub is released
        // separately in TearDown.
        lua::PushUserTag(L, m_sub.get(), lua::kAnyTag);
        lua_setglobal(L, "h");
    }
    void TearDown() override {
        m_sub.reset();
        lua::Close(L);
        // The sink is a member of this fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        yf::platform::SetMessageBoxSink(nullptr);
        WidgetTest::TearDown();
    }
    void Run(const std::string& code) {
        EXPECT_EQ(lua::DoString(L, code.c_str()), lua::kOk) << code << ": " << lua::LastError(L);
        // Drops whatever the code returned, so that results do not pile up on the stack from call
        // to call.
        lua_settop(L, 0);
    }
    // Reading also empties the record, so each call gives the boxes since the previous one.
    // Several tests depend on this when they check for an empty list after an expected error.
    Texts Boxes() { return BoxTexts(m_boxes, true); }

    // A battle state of the test's own, without battle objects: an earlier test of the run may
    // have made the program's one (they are made once and kept), and these tests show what the
    // functions do before they exist.
    yf::ScopedBattleState m_battleState;
    yf::platform::RecordingMessageBoxSink m_boxes;
    lua_State* L = nullptr;
    // Declared before m_sub, which is built with its address, so that it is destroyed after it.
    YFQmBattleScreenState m_screen;
    std::unique_ptr<YFQmAnimSubState> m_sub;
};

// --- the windows ---

TEST_F(BattleAnimTest, DamageNumberGlyphsSpinInStandAndSpinOutThenClose) {
    // The digits stand five to a row in cells of 16 pixels, the first row at y 1. 7 is therefore
    // column 2 of the second row: x 2 * 16 = 32, y 1 + 16 = 17.
    float x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(YFQmDamageNumberWindow::GlyphRect('3', &x, &y, &w, &h), 1);
    EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{48, 1, 16, 16}));
    EXPECT_EQ(YFQmDamageNumberWindow::GlyphRect('7', &x, &y, &w, &h), 1);
    EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{32, 17, 16, 16}));
    EXPECT_EQ(YFQmDamageNumberWindow::GlyphRect('p', &x, &y, &w, &h), 1);
    EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{0, 33, 48, 15}));
    // The minus sign has no glyph, so it does not become a part of the window.
    EXPECT_EQ(YFQmDamageNumberWindow::GlyphRect('-', &x, &y, &w, &h), -1);

    struct Case {
        int32_t number;
        size_t parts;
        float half;
    };
    // half is the distance from the middle to the first part: four parts 16 apart span 48, so the
    // first stands at -24. There is one part more than there are digits. -35 has three parts but
    // starts at -24 like a number with four.
    for (const Case& c : {Case{0, 2, 8}, Case{120, 4, 24}, Case{-35, 3, 24}}) {
        auto* window = Attach(std::make_unique<YFQmDamageNumberWindow>(), root, 100, 100, "damage");
        // Start counts from the GUI clock, so the clock is set first. The updates at 10.25, 11, 12
        // and 12.6 are then 0.25, 1, 2 and 2.6 seconds into a life of 2.5.
        wm.m_fGuiTime = 10.0f;
        window->Start(c.number, 2.5f);
        // A colour with a zero top byte leaves the alpha to the animation, which is why full
        // opacity shows up as 0xFF in front of it.
        window->SetColour(0x00FF4040);
        ASSERT_EQ(window->m_parts.size(), c.parts) << c.number;
        // Standing: the parts 16 pixels apart around the middle, fully opaque.
        window->Update(11.0f);
        EXPECT_EQ(window->m_parts[0].m_fX, -c.half);
        EXPECT_EQ(window->m_parts[1].m_fX, 16.0f - c.half);
        EXPECT_EQ(window->LastColour(), 0xFFFF4040u);
        // Spinning in at a quarter second: half size, half alpha.
        window->Update(10.25f);
        // The spin changes x and y together, so the distance from the middle is compared and the
        // angle does not matter. Half of 255 is cut to 127 for the alpha.
        EXPECT_NEAR(std::hypot(window->m_parts[0].m_fX, window->m_parts[0].m_fY), c.half * 0.5f, 0.01f);
        EXPECT_EQ(window->LastColour() >> 24, 127u);
        // Spinning out, half way through the last second.
        window->Update(12.0f);
        EXPECT_EQ(window->LastColour() >> 24, 127u);
        EXPECT_NEAR(std::hypot(window->m_parts[0].m_fX, window->m_parts[0].m_fY), c.half * 1.5f, 0.01f);
        // After its life it closes and is gone from the manager.
        const int32_t id = window->m_nId;
        window->Update(12.6f);
        // Update only closes the window; the lookup is made after a frame, when the manager no
        // longer has it.
        Frame();
        EXPECT_EQ(wm.FindWindow(id), nullptr);
    }
}

TEST_F(BattleAnimTest, AColourWithItsOwnAlphaStaysOpaque) {
    auto* window = Attach(std::make_unique<YFQmDamageNumberWindow>(), root, 0, 0, "damage");
    window->Start(5, 2.5f);
    window->SetColour(0xFF00FF00);
    // One time each for spinning in, standing and spinning out: an alpha given by the caller is
    // not faded in either spin.
    for (float t : {0.1f, 1.0f, 2.4f}) {
        window->Update(t);
        EXPECT_EQ(window->LastColour(), 0xFF00FF00u) << t;
    }
}

TEST_F(BattleAnimTest, FlashHoldsFadesAlongTheRootAndHides) {
    auto* flash = Attach(std::make_unique<YFQmScreenFlashWindow>(), root, 0, 0, "battle_flash");
    wm.m_fGuiTime = 5.0f;
    flash->Start(0x80FF0000, 0.2f, 1.0f);
    EXPECT_TRUE(flash->IsShown());
    // Still within the hold, which lasts from 5.0 to 5.2, so the colour is unchanged.
    flash->Update(5.1f);
    EXPECT_EQ(flash->CurrentColour(), 0x80FF0000u);
    // The fade runs from 5.2 to 6.2. Only the alpha is scaled, 0x80 * 0.5 = 0x40, and the red
    // stays.
    flash->Update(5.45f); // a quarter into the fade: 1 - sqrt(0.25) = one half
    EXPECT_EQ(flash->CurrentColour(), 0x40FF0000u);
    flash->Update(6.3f);
    EXPECT_FALSE(flash->IsShown());
    EXPECT_EQ(flash->CurrentColour(), 0u);
    // Started again while fading: the new colour with the full hold.
    wm.m_fGuiTime = 7.0f;
    flash->Start(0x80FF0000, 0.2f, 1.0f);
    flash->Update(7.5f);
    wm.m_fGuiTime = 7.5f;
    flash->Start(0xFF0000FF, 0.2f, 1.0f);
    // 0.1 seconds after the second start, so still in its hold. Counted from the first start at
    // 7.0 this would already be in the fade, and the alpha would be lower.
    flash->Update(7.6f);
    EXPECT_EQ(flash->CurrentColour(), 0xFF0000FFu);
    EXPECT_TRUE(flash->IsShown());
}

// --- the script functions ---

TEST_F(BattleAnimTest, NamedValuesKeepThreeMapsAndRoundNumbersToFloat) {
    // All three calls use the name v on purpose: numbers, strings and vectors must not overwrite
    // each other.
    Run("yfBattleAnimSetNamedNumber(h, 'v', 0.1)");
    Run("yfBattleAnimSetNamedString(h, 'v', 'text')");
    Run("yfBattleAnimSetNamed3DVector(h, 'v', {x = 1, y = 2, z = 3})");
    EXPECT_EQ(lua::DoString(L, "return yfBattleAnimGetNamedNumber(h, 'v')"), lua::kOk);
    // The value passes through a float, and 0.1f widened to double differs from the double 0.1. It
    // is read straight from the stack because a printed text could hide that difference.
    EXPECT_EQ(lua_tonumber(L, -1), static_cast<double>(0.1f));
    lua_settop(L, 0);
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetNamedString(h, 'v')"), "string text");
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetNamed3DVector(h, 'v').z"), "number 3");
    EXPECT_TRUE(Boxes().empty());
    // Absent names and the empty name.
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetNamedNumber(h, 'none')"), "number 0");
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetNamedString(h, 'none')"), "string ");
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetNamed3DVector(h, 'none')"), "nil");
    Run("yfBattleAnimSetNamedNumber(h, '', 1)");
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetNamedString(h, '')"), "string ");
    Run("yfBattleAnimSetNamed3DVector(h, 'w', {x = 1, y = 'a', z = 3})");
    EXPECT_EQ(Boxes(), (Texts{"Script Err at btl_anm_getnum : tag<none> not found",
                              "Script Err at btl_anm_getstr : tag<none> not found",
                              "Script Err at btl_anm_getvec : tag<none> not found",
                              "Script Err at btl_anm_setnum : tag name is blank",
                              "Script Err at btl_anm_getstr : tag name is blank",
                              "Script Err at btl_anm_setvec : vector param error"}));
    // One bad component refuses the whole vector: no entry is made from the two good ones.
    EXPECT_EQ(m_sub->m_params.m_vectors.count("w"), 0u);
}

TEST_F(BattleAnimTest, UnitListsAreTablesFromKeyZeroWithTheirSize) {
    m_sub->m_actors = {3, 4};
    m_sub->m_targets = {20};
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetActorCharNos(h).size"), "number 2");
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetActorCharNos(h)[0]"), "number 3");
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetActorCharNos(h)[1]"), "number 4");
    // The last key is size - 1, so with two actors key 2 is already nil. Scripts have to loop from
    // 0 to below size.
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetActorCharNos(h)[2]"), "nil");
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetTargetCharNos(h)[0]"), "number 20");
    Run("yfBattleAnimAddAnimToLoad(h, 'tam:attack') yfBattleAnimAddAnimToLoad(h, 'tam:attack')");
    // A name added twice is kept twice, in the order of the calls; this step filters no
    // duplicates.
    EXPECT_EQ(m_sub->m_animations, (Texts{"tam:attack", "tam:attack"}));
    Run("yfBattleAnimAddAnimToLoad(h, '')");
    EXPECT_EQ(Boxes(), Texts{"Script Err at btl_anm_addanim : anim name is blank"});
    // A unit outside 0..39 has no looks: "" without a box.
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetCharAnimName(h, 45, 'attack')"), "string ");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(BattleAnimTest, AHandleKeptPastItsAnimationIsRefused) {
    m_sub->m_actors = {3};
    // The object still exists and keeps its actor list, yet the calls below are refused.
    // Acceptance depends on the script part being open and not on the pointer alone.
    m_sub->EndScriptPart();
    Run("yfBattleAnimSetNamedNumber(h, 'late', 1)");
    // A refused list call still gives a table with size 0, so a script that reads size does not
    // fail.
    EXPECT_EQ(EvalAsText(L, "yfBattleAnimGetActorCharNos(h).size"), "number 0");
    Run("yfBattleAnimStartFlashS(h, 'FFFFFFFF')");
    // nil is not a handle at all, so this call is turned down for the kind of its argument. Its
    // box has a different text from the three before it.
    Run("yfBattleAnimStartFlashS(nil, 'FFFFFFFF')");
    EXPECT_EQ(m_sub->m_params.m_numbers.count("late"), 0u);
    const Texts boxes = Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(boxes[i].find(" : null battle state"), std::string::npos) << boxes[i];
    EXPECT_NE(boxes[3].find("btl_anm_flash"), std::string::npos) << boxes[3]; // a wrong argument kind
}

TEST_F(BattleAnimTest, FlashColoursFromNumbersAndStrings) {
    auto* flash = Attach(std::make_unique<YFQmScreenFlashWindow>(), root, 0, 0, "battle_flash");
    // The flash functions find their window through the id stored in the screen state, so without
    // this line the calls would not reach it.
    m_screen.m_nFlashWindowId = flash->m_nId;
    struct Case {
        const char* call;
        uint32_t colour;
    };
    // Components are cut to whole numbers and to their low 8 bits: 300 becomes 300 - 256 = 44, or
    // 0x2C, and 1.9 becomes 1. Alpha is the fourth argument but the top byte of the colour. Hex
    // text is read up to the first character that is no digit, so 'FF12zz00' gives 0xFF12, not
    // shifted up.
    for (const Case& c : {Case{"yfBattleAnimStartFlash(h, 255, 0, 0, 128)", 0x80FF0000u},
                          Case{"yfBattleAnimStartFlash(h, 300, 0, 1.9, 0)", 0x002C0001u},
                          Case{"yfBattleAnimStartFlashS(h, '0000FFFF')", 0x0000FFFFu},
                          Case{"yfBattleAnimStartFlashS(h, 'FF12zz00')", 0xFF12u}}) {
        Run(c.call);
        EXPECT_EQ(flash->m_uColour, c.colour) << c.call;
        EXPECT_EQ(flash->m_fHold, 0.2f);
        EXPECT_EQ(flash->m_fFade, 1.0f);
    }
    // Six digits are refused because the text needs all eight, alpha included; the window keeps
    // the colour of the last accepted call.
    Run("yfBattleAnimStartFlashS(h, 'FF0000')");
    EXPECT_EQ(Boxes(), Texts{"Script Err at btl_anm_flash : invalid color format"});
    EXPECT_EQ(flash->m_uColour, 0xFF12u);
}

TEST_F(BattleAnimTest, ScreenPointsAndDamageNumbersCheckTheirArgumentsInOrder) {
    // The battle objects are not created in this test: there are no battle figures.
    struct Case {
        const char* call;
        const char* box;
    };
    // Each damage call mends the fault of the one before, which shows the order of the checks:
    // vector, then colour, then the 3D controller. Swapping two checks would change the box that
    // appears.
    for (const Case& c :
         {Case{"yfBattleAnimGetCharAnimName(h, 3, '')", "btl_anm_getcharanim : tag name is blank"},
          Case{"yfBattleAnimGetScreenPosForWorldPos(h, {x = 1, y = 'a', z = 3})",
               "btl_anm_get_screen_pos : vector param error"},
          Case{"yfBattleAnimGetScreenPosForWorldPos(h, {x = 1, y = 2, z = 3})",
               "btl_anm_get_screen_pos : no 3d controller"},
          Case{"yfBattleAnimStartDamageAnim(h, 5, {x = 1, y = 'a', z = 3}, 'FFFF', 0, 0)",
               "btl_anm_damage : vector param error"},
          Case{"yfBattleAnimStartDamageAnim(h, 5, {x = 1, y = 2, z = 3}, 'FFFF', 0, 0)",
               "btl_anm_damage : invalid color format"},
          Case{"yfBattleAnimStartDamageAnim(h, 5, {x = 1, y = 2, z = 3}, 'FFFFFFFF', 0, 0)",
               "btl_anm_damage : no 3d controller"}}) {
        lua_settop(L, 0);
        EXPECT_EQ(lua::DoString(L, (std::string("return ") + c.call).c_str()), lua::kOk) << c.call;
        // The stack was emptied before the call, so 0 means that nothing was returned, which is
        // different from returning nil.
        EXPECT_EQ(lua_gettop(L), 0) << c.call; // no values
        lua_settop(L, 0);
        EXPECT_EQ(Boxes(), Texts{std::string("Script Err at ") + c.box}) << c.call;
    }
}

TEST_F(BattleAnimTest, LooksAreCreatedOnceAndSetByName) {
    // Creating the same looks twice is accepted without a box; the only box expected below comes
    // from the name that was never created.
    Run("yfBattleLooksCreate('anim_test_looks') yfBattleLooksCreate('anim_test_looks')");
    Run("yfBattleLooksSetValue('anim_test_looks', 'attack', 'x:attack')");
    Run("yfBattleLooksSetValue('never_made', 'attack', 'x:attack')");
    EXPECT_EQ(Boxes(), Texts{"Script Err at btl_looks_set_value : looks<never_made> not defined."});
}

TEST_F(BattleAnimTest, MessagesOfTheActionAnswerZeroOrNilWithoutTheirStock) {
    // The battle objects are not created in this test: there is no message stock.
    EXPECT_EQ(EvalAsText(L, "yfBattleMesIsHealed(3)"), "number 0");
    EXPECT_EQ(EvalAsText(L, "yfBattleMesGetDamagePts(3)"), "number 0");
    // Unlike the two calls before it, this one answers nil and not 0, so a script cannot treat all
    // three alike.
    EXPECT_EQ(EvalAsText(L, "yfBattleMesIsKilled(3)"), "nil");
    EXPECT_EQ(Boxes(), (Texts{"Script Err at btl_mes_is_healed : null battle mes stock",
                              "Script Err at btl_mes_get_damage_pts : null battle mes stock",
                              "Script Err at btl_mes_is_killed : null battle mes stock"}));
}

// --- the sub-state ---

TEST_F(BattleAnimTest, ScriptedTimeDefaultsAndLimits) {
    struct Case {
        bool set;
        float value, expected;
    };
    // Without a value the time is 3 seconds, a value of 45 is cut to 30, and 0.5 is taken as it
    // is.
    for (const Case& c : {Case{false, 0, 3.0f}, Case{true, 45, 30.0f}, Case{true, 0.5f, 0.5f}}) {
        // Fresh parameters for each case, or a time set in one pass would still be there in the
        // next.
        m_sub->m_params = YFQmBattleAnimParams{};
        if (c.set)
            m_sub->m_params.m_numbers["timing_all_end"] = c.value;
        m_sub->m_strScript = "anim_missing";
        m_sub->RunAnimScript(); // no event engine here: the run fails, the time still counts
        EXPECT_EQ(m_sub->m_bScriptFailed, 1);
        // The time is worked out even though the script failed, so the animation still has an end.
        EXPECT_EQ(m_sub->m_fScriptedTime, c.expected);
    }
}

TEST_F(BattleAnimTest, AFullScriptNestingIsAClearErrorAndTheAnimationStillEnds) {
    std::vector<std::unique_ptr<yf::ScriptRunScope>> scopes;
    // Fills the nesting by asking for the current depth instead of counting, so it ends exactly at
    // the limit even if a scope is already open.
    while (yf::ScriptNestingDepth() < kScriptNestingLimit)
        scopes.push_back(std::make_unique<yf::ScriptRunScope>());
    m_sub->m_strScript = "anim_attack_normal";
    m_sub->RunAnimScript();
    EXPECT_EQ(Boxes(), Texts{"battle animation anim_attack_normal : script nesting limit (6) reached"});
    EXPECT_EQ(m_sub->m_bScriptFailed, 1);
    // Gives the nesting levels back before the sub-state goes on, as the limit is shared by all
    // script runs.
    scopes.clear();
    // Without a map the sub-state stops at once and posts its completion on the next update.
    m_sub->EndScriptPart();
    m_sub->Begin(0);
    // Begin without a map leaves the handle closed, so a script that still held it would be
    // refused.
    EXPECT_FALSE(YFQmAnimSubState::IsLiveHandle(m_sub.get()));
    // The completion is posted here and not in Begin: the screen then has a pending command with
    // code 0.
    m_sub->Update(0.0f);
    EXPECT_EQ(m_screen.m_bCommandPending, 1);
    EXPECT_EQ(m_screen.m_nCommandCode, 0);
}

} // namespace
