// The world map on the whole shell: points and routes from the scripts, the intro, the menu, the
// choice of a neighbouring point by a click on its figure, the walk and the event at its end,
// the menu's words, the save list over the map, the system menu, and the tear-down.
#include <cmath>

#include "battle/battle_picking.h"
#include "battle/battle_state.h"
#include "engine/camera/camera.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/popup_menu.h"
#include "screen_fixture.h"
#include "screens/party/shop_stock.h"
#include "screens/save_list_window.h"
#include "screens/world_map_data.h"
#include "screens/world_map_state.h"
#include "world/characters/character_object.h"
#include "world_map_reset.h"

namespace {

using yf::math::Vector3;
using yf::test::ScreenFixture;

// Gives the tests a small map of A, B and C, driven through script calls run by Exec and through
// posted clicks. The screen under test is whatever State() finds as the window manager's state
// window, and progress is awaited by running frames up to a limit. The shown routes are A-B and
// B-C; A-C is hidden, so from A the one way on leads to B.
class WorldMapScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The map data is one instance for the whole program. A point name that is already there
        // is refused with a message box, so leftovers from another test would make the calls below
        // fail.
        yf::test::EmptyWorldMapData();
        // Three points, two routes shown and one hidden; B has a one-shot event.
        Exec("yfQmWorldMapAddPoint('A', 'first', 0, 0) "
             "yfQmWorldMapAddPoint('B', 'second', 40, 0) "
             "yfQmWorldMapAddPoint('C', 'third', 40, 60) "
             "yfQmWorldMapAddRoute('B', 'A') "
             "yfQmWorldMapAddRoute('B', 'C') "
             "yfQmWorldMapAddRoute('A', 'C') "
             "yfQmWorldMapHideRoute('C', 'A') "
             "yfQmWorldMapSetPointEvent('B', 'meet', 'ev', 'oneshot')");
        // A refused script call shows up as a recorded message box, so an empty list means the
        // whole map was built. A fatal failure here makes gtest skip the test body, while TearDown
        // still runs.
        ASSERT_TRUE(Boxes().empty());
    }
    void TearDown() override {
        // Null when the test ended its screen itself or never opened one. Otherwise the screen is
        // torn down first, then taken out of the window manager, and one frame runs before the
        // data is emptied.
        if (YFQmWorldMapState* state = State()) {
            state->Teardown();
            YFWindowManager::Instance().SetStateWindow(nullptr);
            Frames(1);
        }
        // Comes after the screen's Teardown because the point and route records hold the ids of
        // the figures that the screen put on the map.
        yf::test::EmptyWorldMapData();
        ScreenFixture::TearDown();
    }
    static YFQmWorldMapState* State() {
        // The cast gives null both when there is no state window and when it is of another type,
        // so a null result means that no world map is up.
        return dynamic_cast<YFQmWorldMapState*>(YFWindowManager::Instance().m_pStateWindow);
    }
    // Frames until the intro is over and the menu is up.
    void StartAtA() {
        Exec("yfQmWorldMapStart('A', '', 'camera_battle')");
        ASSERT_NE(State(), nullptr);
        // The intro runs over many frames and the menu takes clicks after it, so the helper waits
        // for the mode instead of a fixed number of frames; 400 is the upper limit.
        ASSERT_TRUE(FramesUntil([] { return State()->m_nMode == YFQmWorldMapState::kModeMenu; }, 400));
    }
    // The centre of the menu's row (rows 100 x 24 from (658, 60), 28 apart).
    static void ClickMenuRow(int row) { PostClick(708.0f, 72.0f + 28.0f * static_cast<float>(row)); }
    // A click on a point's figure where the camera shows it.
    static void ClickPoint(const char* name) {
        const WorldMapPointRecord* point = YFQmWorldMapData::Instance().FindPoint(name);
        ASSERT_NE(point, nullptr);
        Vector3 screen;
        // The position holds for the camera as it stands now. While the camera still glides, the
        // figure would have moved on the screen by the time the click is handled, so callers let
        // the glide finish first.
        ASSERT_EQ(GetCharacterScreenPosById(point->m_nFigureId, Vector3(), &screen), 1) << name;
        PostClick(screen.x, screen.y);
    }
    // Counts all characters in the engine, not just the map's, so the tests take the number
    // beforehand and compare the difference.
    size_t Characters() const { return Get3DEngine()->m_characters.GetCount(); }
};

TEST_F(WorldMapScreenTest, WalkingToAnEventPointEndsWithItsTexts) {
    const size_t before = Characters();
    StartAtA();
    YFQmWorldMapState* state = State();
    EXPECT_EQ(state->GetStateName(), "world_map_state");
    EXPECT_EQ(state->m_nControlMode, YFQmWorldMapCamera::kControlUser);
    // Three point figures, the main character and two strips (the hidden route has none).
    EXPECT_EQ(Characters(), before + 3 + 1 + 2);
    // C cannot be reached from A over a shown route, yet it has its figure: figures depend on the
    // point, not on whether the hero can walk there.
    EXPECT_NE(YFQmWorldMapData::Instance().FindPoint("C")->m_nFigureId, 0);
    // The route was added as A, C and hidden as C, A, so a route is found by its two names in
    // either order. Being hidden, it keeps the figure id 0.
    EXPECT_EQ(YFQmWorldMapData::Instance().FindRoute("A", "C")->m_nFigureId, 0);
    EXPECT_EQ(Get3DEngine()->GetCurrentCamera(), Get3DEngine()->GetCamera("camera_battle"));

    // "移動": the only neighbour over a shown route is B.
    ClickMenuRow(0);
    ASSERT_TRUE(FramesUntil([] { return State()->m_nMode == YFQmWorldMapState::kModeSelecting; }, 10));
    // C is left out because A-C is hidden, and A itself because it has no event.
    ASSERT_EQ(state->m_candidates.size(), 1u);
    EXPECT_EQ(state->m_candidates[0]->m_strName, "B");
    Frames(40); // the camera's glide to A
    ClickPoint("B");
    ASSERT_TRUE(FramesUntil([] { return State()->m_nMode == YFQmWorldMapState::kModeTravelling; }, 10));
    EXPECT_NEAR(state->m_fTravelDuration, 1.0f, 1e-4); // 40 units at 40 a second
    Exec("p = yfQmWorldMapGetCurrentPointName()");
    EXPECT_EQ(Global("p"), "B"); // the destination while walking
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"qmse01.wvc"});

    // The walk is still under way here. The wait returns after its end, which is why the hero is
    // expected at x = 40, the place of B, straight afterwards.
    Exec("w, a, b = yfQmWorldMapWait()");
    EXPECT_EQ(Global("w"), "event");
    EXPECT_EQ(Global("a"), "meet");
    EXPECT_EQ(Global("b"), "ev");
    YFCharacterObject* hero = Get3DEngine()->m_characters.FindById(state->m_nMainCharacterId);
    ASSERT_NE(hero, nullptr);
    EXPECT_NEAR(hero->m_vPosition.x, 40.0f, 0.01f);
    // One-shot: the flag and the texts are gone; the word stays for a second wait.
    const WorldMapPointRecord* b = YFQmWorldMapData::Instance().FindPoint("B");
    EXPECT_EQ(b->m_bHasEvent, 0);
    EXPECT_EQ(b->m_strEventText1, "");
    Exec("w = yfQmWorldMapWait()");
    EXPECT_EQ(Global("w"), "event");

    // Ending the screen must take away all six characters it added and hand the view back to the
    // default camera. One frame runs before the checks.
    Exec("yfQmWorldMapEnd()");
    Frames(1);
    EXPECT_EQ(State(), nullptr);
    EXPECT_EQ(Characters(), before);
    EXPECT_EQ(Get3DEngine()->GetCurrentCamera(), Get3DEngine()->GetCamera("default"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WorldMapScreenTest, APermanentEventIsOfferedAloneAndStays) {
    // An event on the point where the hero stands goes before the neighbours: A-B is shown and B
    // has an event too, yet A is the single candidate.
    Exec("yfQmWorldMapSetPointEvent('A', 'again', 'ev', 'permanent')");
    StartAtA();
    YFQmWorldMapState* state = State();
    ClickMenuRow(0);
    ASSERT_TRUE(FramesUntil([] { return State()->m_nMode == YFQmWorldMapState::kModeSelecting; }, 10));
    ASSERT_EQ(state->m_candidates.size(), 1u);
    EXPECT_EQ(state->m_candidates[0]->m_strName, "A");
    Frames(40);
    ClickPoint("A"); // on the spot: no walk, the event half a second later
    Exec("w, a = yfQmWorldMapWait()");
    EXPECT_EQ(Global("w"), "event");
    EXPECT_EQ(Global("a"), "again");
    // Unlike the one-shot event of B, a permanent one keeps its flag and texts after the wait has
    // reported it, so it can be met again.
    EXPECT_EQ(YFQmWorldMapData::Instance().FindPoint("A")->m_bHasEvent, 1);
    EXPECT_EQ(YFQmWorldMapData::Instance().FindPoint("A")->m_strEventText1, "again");
}

TEST_F(WorldMapScreenTest, TheMenuItemsAnswerWithTheirWords) {
    // Without the shop flag and the free-battle flag those two items are disabled.
    StartAtA();
    auto* menu = dynamic_cast<YFPopupMenu*>(YFWindowManager::Instance().FindWindow(State()->m_nMenuId));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetItemButton(1)->m_bDisabled);
    EXPECT_TRUE(menu->GetItemButton(4)->m_bDisabled);
    EXPECT_FALSE(menu->GetItemButton(2)->m_bDisabled);
    // If this click were taken, the wait below would answer "shop". The answer "arrange" shows
    // that the disabled row left the menu open for the next click.
    ClickMenuRow(1); // disabled: nothing
    ClickMenuRow(2);
    Exec("w = yfQmWorldMapWait()");
    EXPECT_EQ(Global("w"), "arrange");
    Exec("yfQmWorldMapEnd()");

    // The shop is enabled for the whole map, free battle for a single point, here A because the
    // screens below start there. Both are set while no screen is up, and the next menu is built
    // with them.
    Exec("yfQmWorldMapEnableShop() yfQmWorldMapEnableFreeBattle('A')");
    const struct {
        int row;
        const char* word;
    } cases[] = {{1, "shop"}, {3, "status"}, {4, "battle"}};
    // A chosen word finishes the screen for good, so a new one is started for each row.
    for (const auto& c : cases) {
        StartAtA();
        ClickMenuRow(c.row);
        Exec("w = yfQmWorldMapWait()");
        EXPECT_EQ(Global("w"), c.word);
        Exec("w = yfQmWorldMapWait()"); // finished stays finished
        EXPECT_EQ(Global("w"), c.word);
        Exec("yfQmWorldMapEnd()");
    }
    // The list covers the whole test, so the arrange, shop and status rows add no sound of their
    // own.
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"tam_freebattle.wvc"});
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WorldMapScreenTest, TheSaveListOpensOverTheHiddenMapAndGivesItBack) {
    StartAtA();
    YFQmWorldMapState* state = State();
    ClickMenuRow(5);
    ASSERT_TRUE(FramesUntil([] { return State()->m_nMode == YFQmWorldMapState::kModeSaveList; }, 10));
    // The map stays the state window under the save list, merely hidden. That is why State() still
    // finds it and cancelling can bring back the same screen with its menu.
    EXPECT_FALSE(state->IsShown());
    YFQmSaveListWindow* list = FindSaveListWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_nMode, YFQmSaveListWindow::kModeSave);
    ClickWindow(YFWindowManager::Instance().FindWindow(list->m_nCancelButtonId));
    ASSERT_TRUE(FramesUntil([] { return State()->m_nMode == YFQmWorldMapState::kModeMenu; }, 10));
    EXPECT_TRUE(state->IsShown());
    EXPECT_TRUE(YFWindowManager::Instance().FindWindow(state->m_nMenuId)->IsShown());
}

TEST_F(WorldMapScreenTest, TheSystemMenuStopsTheCameraKeysAndCanLeaveForTheTitle) {
    StartAtA();
    YFQmWorldMapState* state = State();
    PostClick(48.0f, 552.0f); // the lower-left menu button
    Frames(3);
    EXPECT_EQ(state->m_bManualInput, 0);
    // The second row of the system menu: the first is centred at y = 444 and the rows are 28
    // apart, which gives 472.
    PostClick(178.0f, 444.0f + 28.0f); // "タイトルへ戻る"
    Frames(3);
    ClickWindow(AllNamed("mbox_button").front()); // "はい"
    // Confirming does not itself change to the title; the word is handed to the waiting script.
    Exec("w = yfQmWorldMapWait()");
    EXPECT_EQ(Global("w"), "title");
}

TEST_F(WorldMapScreenTest, ANewScreenTakesTheFiguresOfAnUnendedOne) {
    const size_t before = Characters();
    Exec("yfQmWorldMapStart('A', '', 'camera_battle')");
    Exec("yfQmWorldMapStart('B', '', 'camera_battle')");
    Frames(2);
    // Six again, not twelve: three points, the main character and two strips. The second start has
    // to remove what the first left behind.
    EXPECT_EQ(Characters(), before + 6);
    // Clearing the old screen must not wipe the id of the new figure in the shared record.
    EXPECT_NE(YFQmWorldMapData::Instance().FindPoint("A")->m_nFigureId, 0);
    // The scenery for an event: figures and strips, no windows, no user camera.
    Exec("yfQmWorldMapInitForEvent('C', '')");
    Frames(2);
    YFQmWorldMapState* state = State();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_nMode, YFQmWorldMapState::kModeEventScenery);
    EXPECT_EQ(state->m_nMenuId, 0);
    EXPECT_EQ(state->m_nControlMode, YFQmWorldMapCamera::kControlNone);
    EXPECT_EQ(Characters(), before + 6);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WorldMapScreenTest, BadCallsShowTheirTexts) {
    // Argument checks come before lookups. 'Oneshot' is reported although point Z is unknown as
    // well, and a missing fourth argument is reported although A already exists. Words are
    // case-sensitive, and adding A-B fails because B-A is the same route.
    const struct {
        const char* call;
        const char* box;
    } cases[] = {
        {"yfQmWorldMapStart('A', '', 'nocam')",
         "Script Err at qm_world_map_start : camera<nocam> not found.\n"},
        {"yfQmWorldMapStart('A', '')", "Script Err at qm_world_map_start : bad arg(3) type : not string"},
        {"yfQmWorldMapWait()", "Script Err at qm_world_map_wait : not world-map state"},
        {"yfQmWorldMapEnd()", "Script Err at qm_world_map_end : not world-map state"},
        {"yfQmWorldMapGetCurrentPointName()",
         "Script Err at qm_world_map_get_current_point : not world-map state"},
        {"yfQmWorldMapInitForEvent('Z', '')", "Script Err at qm_world_map_init_event : point<Z> not found"},
        {"yfQmWorldMapAddPoint('A', 'again', 1, 1)",
         "Script Err at qm_world_map_add_point : add world map point error"},
        {"yfQmWorldMapAddPoint('A', 'again', 1)",
         "Script Err at qm_world_map_add_point : bad arg(4) type : not number"},
        {"yfQmWorldMapSetPointBillboard('Z', 'deco', 'b.pic', 1, 1, 0, 0, 1, 1)",
         "Script Err at qm_world_map_set_point_billboard : world map point <Z> not found."},
        {"yfQmWorldMapSetPointEvent('Z', 'a', 'b', 'Oneshot')",
         "Script Err at qm_world_map_set_point_event : bad type<Oneshot>"},
        {"yfQmWorldMapSetPointEvent('Z', 'a', 'b', 'oneshot')",
         "Script Err at qm_world_map_set_point_event : world map point <Z> not found."},
        {"yfQmWorldMapShowPoint('Z')",
         "Script Err at qm_world_map_show_point : world map point <Z> not found."},
        {"yfQmWorldMapHidePoint('Z')",
         "Script Err at qm_world_map_hide_point : world map point <Z> not found."},
        {"yfQmWorldMapAddRoute('A', 'B')",
         "Script Err at qm_world_map_add_route : add world map route error"},
        {"yfQmWorldMapShowRoute('C', 'Z')",
         "Script Err at qm_world_map_show_route : world map route <C-Z> not found."},
        {"yfQmWorldMapHideRoute('Z', 'C')",
         "Script Err at qm_world_map_hide_route : world map route <Z-C> not found."},
        {"yfQmWorldMapEnableFreeBattle('Z')",
         "Script Err at qm_world_map_enable_free_battle : world map point <Z> not found."},
        {"yfQmWorldMapDisableFreeBattle('Z')",
         "Script Err at qm_world_map_disable_free_battle : world map point <Z> not found."},
        {"yfQmWorldMapClearAllFreeBattleFlags(1)",
         "Script Err at qm_world_map_clear_all_free_battle_flags : bad arguments num = 1"},
        {"yfQmWorldMapEnableShop(1)", "Script Err at qm_world_map_enable_shop : bad arguments num = 1"},
        {"yfQmWorldMapDisableShop(1)", "Script Err at qm_world_map_disable_shop : bad arguments num = 1"},
        {"yfQmWorldMapHideAllPointsAndRoutes(1)",
         "Script Err at qm_world_map_hide_all : bad arguments num = 1"},
        {"yfQmWorldMapClearAllEvents(1)", "Script Err at qm_world_map_clear_events : bad arguments num = 1"},
        {"yfShopAddItem('potions', 1)", "Script Err at shop_add_item : bad category : potions"},
        {"yfShopDeleteItem('Potion', 1)", "Script Err at shop_delete_item : bad category : Potion"},
        {"yfShopInitAllItems(1)", "Script Err at shop_init_all_items : bad arguments num = 1"},
    };
    for (const auto& c : cases) {
        // Emptied before the call so that the comparison demands exactly one box, and from this
        // call alone.
        m_sink.Clear();
        Exec(c.call);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.call;
    }
    // The two failed starts must leave no screen behind; the rows that expect "not world-map
    // state" rely on that too.
    EXPECT_EQ(State(), nullptr);
    // The wait answers "error" with two empty texts; the point name is empty.
    Exec("w, a, b = yfQmWorldMapWait() p = yfQmWorldMapGetCurrentPointName()");
    EXPECT_EQ(Global("w"), "error");
    EXPECT_EQ(Global("b"), "");
    EXPECT_EQ(Global("p"), "");
}

TEST_F(WorldMapScreenTest, ScriptsChangeTheDataAndTheShop) {
    // The order matters: everything is hidden first and C shown again after it, so C alone ends up
    // visible among the points. Its free-battle flag, set before the hiding, survives it.
    Exec("yfQmWorldMapHideRoute('A', 'B') "
         "yfQmWorldMapSetPointBillboard('A', 'deco', 'labels.pic', 24, 8, 0, 16, 64, 16) "
         "yfQmWorldMapEnableFreeBattle('C') yfQmWorldMapHideAllPointsAndRoutes() yfQmWorldMapShowPoint('C') "
         "yfQmWorldMapClearAllEvents() "
         "yfShopAddItem('potion', 12.9) yfShopAddItem('stone', 3) yfShopDeleteItem('stone', 3) "
         "yfShopDeleteItem('potion', 99)");
    // Taking off the shelf what is not on it changes nothing, and the goods table takes it.
    EXPECT_TRUE(Boxes().empty());
    YFQmWorldMapData& data = YFQmWorldMapData::Instance();
    EXPECT_EQ(data.FindRoute("B", "A")->m_bVisible, 0);
    EXPECT_EQ(data.FindPoint("A")->m_strBillboardPicture, "labels.pic");
    EXPECT_EQ(data.FindPoint("A")->m_fBillboardSrcWidth, 64.0f);
    EXPECT_EQ(data.FindPoint("A")->m_bVisible, 0);
    EXPECT_EQ(data.FindPoint("C")->m_bVisible, 1);
    EXPECT_EQ(data.FindPoint("C")->m_bFreeBattle, 1);
    EXPECT_EQ(data.FindPoint("B")->m_bHasEvent, 0);
    // Clearing all events drops the flag but keeps the texts, whereas a one-shot event that has
    // been met loses both.
    EXPECT_EQ(data.FindPoint("B")->m_strEventText1, "meet");
    std::vector<int32_t> items;
    YFQmShopStock::Instance().GetItems(kShopPotion, &items);
    // A fractional item number is cut, not rounded: 12.9 becomes 12.
    EXPECT_EQ(items, std::vector<int32_t>{12});
    // The vector still holds 12 from the call before, so the empty result also shows that GetItems
    // replaces the contents instead of appending.
    YFQmShopStock::Instance().GetItems(kShopStone, &items);
    EXPECT_TRUE(items.empty());
    // The shop stock is shared by the whole program and this fixture's TearDown empties just the
    // map data, so item 12 would otherwise stay for later tests.
    YFQmShopStock::Instance().ClearAll();
}

} // namespace
