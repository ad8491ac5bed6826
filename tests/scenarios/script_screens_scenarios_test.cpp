// The screens' script functions played by a driver script in the real program on the demo's
// data, headless on the fixed clock with played input: the world map's points, events and free
// battles, the gallery hidden, the battle stage's units before a battle, the battle windows and
// the run log's battle lines, the shop's goods and the shop itself; and the demo's own title with
// its volume options and gallery.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "script_blocks_fixture.h"

namespace {

using scriptblocks::Has;
using scriptblocks::RunResult;
using scriptblocks::ScriptBlocksScenario;
using scriptblocks::Texts;

// One driver script runs both halves, so the played clicks share a clock: the first six drive
// yfQmWorldMapWait until it returns "title", and the click at time 12 has to fall while
// yfWaitClick is waiting. Lengthening the map part means moving that last click too.
TEST_F(ScriptBlocksScenario, WorldMapPointsHiddenEventsClearedAndTheGalleryHidden) {
    // "移動" and the village, whose event is gone, so that the map's menu comes back; then the
    // lower-left menu, "タイトルへ戻る" and "はい" end the map with the word "title".
    const std::string play = "frame 0 move 400 300\n"
                             "time 2 click left 708 72\n"
                             "time 3 click left 697 255\n"
                             "time 8 click left 48 552\n"
                             "time 9 click left 178 472\n"
                             "time 10 click left 469 402\n"
                             "time 12 click left 728 564\n";
    // Enabling, disabling and clearing the fort's free battle must pass without a box; only the
    // unknown point "nowhere" is reported. The route is shown again along with its two ends, as
    // the walk from the capital to the village needs it.
    const RunResult r = Run(R"lua(
  yfMapLoad("wmap01")
  yfQmWorldMapAddPoint("capital", "capital", -50, -50)
  yfQmWorldMapAddPoint("village", "village", 10, -30)
  yfQmWorldMapAddPoint("fort", "fort", 60, 20)
  yfQmWorldMapAddRoute("capital", "village")
  yfQmWorldMapAddRoute("village", "fort")
  yfQmWorldMapSetPointEvent("village", "village", "ev", "oneshot")
  yfQmWorldMapEnableFreeBattle("fort")
  yfQmWorldMapDisableFreeBattle("fort")
  yfQmWorldMapEnableFreeBattle("fort")
  yfQmWorldMapClearAllFreeBattleFlags()
  yfQmWorldMapDisableFreeBattle("nowhere")
  -- Every place hidden, then the capital and the village shown again; the village's event gone.
  yfQmWorldMapHideAllPointsAndRoutes()
  yfQmWorldMapShowPoint("capital")
  yfQmWorldMapShowPoint("village")
  yfQmWorldMapShowRoute("capital", "village")
  yfQmWorldMapClearAllEvents()
  yfQmWorldMapStart("capital", "", "camera_battle")
  local word = yfQmWorldMapWait()
  yfQmWorldMapEnd()
  yfAlert("map " .. word)
  yfMapClear()

  -- The gallery hidden: a click on its return button goes to the click catcher.
  yfMemoriesInit()
  yfMemoriesAddMemory("common", "seen", "deco", "memories.pic", "opening", "ev", 200, 160, 192, 144, 0, 0, 128, 96)
  yfMemoriesHide()
  yfWaitClickInit(1000)
  yfAlert("click " .. yfWaitClick(8.0))
  yfWaitClickEnd()
  yfMemoriesEnd()
  yfAppQuit()
)lua",
                            play);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // Boxes holds the script errors and the yfAlert boxes in one list, in the order they came up.
    // The error for "nowhere" standing before the two alerts also shows that a bad point name does
    // not stop the script.
    EXPECT_EQ(r.Boxes(),
              (Texts{"Script Err at qm_world_map_disable_free_battle : world map point <nowhere> not found.",
                     "LUA Alert: map title", "LUA Alert: click click"}))
        << r.stderrText;
    EXPECT_TRUE(Has(r, "screen yfQmWorldMapWait title"));
    // Exactly one walk is expected: the click on the village sets off from the capital, the start
    // point given to yfQmWorldMapStart. A second line here would mean that a later click was taken
    // as another move.
    EXPECT_EQ(r.Lines("worldmap "), Texts{"worldmap walk capital -> village"});
    EXPECT_FALSE(r.Lines("char point:capital ").empty());
    // The point's x and z are the 10 and -30 given to yfQmWorldMapAddPoint. Standing in the "base"
    // animation and never in the "event" one shows that the event set on the village was cleared
    // before the map started.
    EXPECT_FALSE(r.Lines("char point:village x=10.00 y=-1.00 z=-30.00 dir=0.00 anim=stpoint:base").empty());
    EXPECT_TRUE(r.Lines("char point:village x=10.00 y=-1.00 z=-30.00 dir=0.00 anim=stpoint:event").empty());
    // The fort was added like the others but never shown again after everything was hidden, so no
    // figure may be logged for it.
    EXPECT_TRUE(r.Lines("char point:fort ").empty());
    // The same spot holds the gallery's return button when the gallery is visible; the title
    // scenario below clicks it there. The search uses the coordinates of the last line of the
    // played input, so the two must change together.
    const Texts presses = r.Lines("pointer press left 728 564 -> ");
    // An assertion rather than an expectation, because presses[0] is read next and an empty list
    // would be read out of bounds.
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].find("memories_ok_btn"), std::string::npos) << presses[0];
}

// Each group of calls mixes accepted values with refused ones. An accepted call shows only in a
// later alert or in the lack of a box, while a refused one leaves its own error box and the script
// carries on.
TEST_F(ScriptBlocksScenario, BattleStageUnitsChangedBeforeTheBattle) {
    // Lua evaluates the operands of a concatenation and the arguments of a call from left to
    // right, and several alerts rely on it: the field state is read after the deployment, and the
    // MP line reads, sets and reads again within one call.
    const RunResult r = Run(R"lua(
  yfCallEvent("battle01_stage", "ev")
  yfAlert("weapon " .. yfBattleGetWeapon3DObjNameOfAllyCommander("tam") .. " kor<" ..
    yfBattleGetWeapon3DObjNameOfAllyCommander("kor") .. ">")
  yfBattleGetWeapon3DObjNameOfAllyCommander("nobody")
  -- kor's foot soldier deployed and withdrawn again: back in the stock.
  yfTestBattleRebuildGroups()
  yfAlert("deploy " .. yfTestBattleDeploySoldier(3, "sol1") .. " on field " .. yfTestBattleState().units[4].onField)
  yfAlert("withdraw " .. yfTestBattleWithdrawSoldier(4) .. " again " .. yfTestBattleWithdrawSoldier(4) ..
    " commander " .. yfTestBattleWithdrawSoldier(3))
  local s = yfTestBattleState()
  yfAlert(format("on field %d stock sol1=%s", s.units[4].onField, tostring(s.soldiers.sol1)))
  yfAlert(format("mp %d set %d now %d", yfBattleGetMP(3), yfBattleSetMP(3, 2), yfBattleGetMP(3)))
  -- The enemies' maximum HP half again, the hero's HP 20 down.
  local hp = yfBattleGetHP(18)
  yfBattleChangeParamEx("enemy", "maxhp", 50, "%")
  yfBattleChangeParamEx("char:0", "hp", -20, "")
  yfAlert(format("chief hp %d -> %d, tam hp %d", hp, yfBattleGetHP(18), yfBattleGetHP(0)))
  yfBattleChangeParamEx("enemy", "luck", 5, "")
  yfBattleChangeParamEx("char:0", "str", 5, "pt")
  yfBattleAddMagicEx("char:3", 3)
  yfBattleAddMagicEx("char:3", 999)
  yfBattleAddMagicEx("nobody", 3)
  yfBattleSetVictoryCondition("keyman", "boss")
  yfBattleSetKeymanList(18, 21)
  yfBattleSetKeymanList(18, 45)
  yfAlert(format("victory %d %s", yfTestBattleState().victoryType, yfTestBattleState().victoryText))
  yfBattleSetWaitTurnNum(21, 2)
  yfBattleSetWaitTurnNum(40, 2)
  yfAlert("actions " .. yfBattleGetActionNum(0))
  -- Without the battle screen's figures a condition has no icon to show: said, not hidden.
  yfBattleUpdateCharCondition(0)
  yfBattleUpdateCharCondition(50)
  yfBattleWriteBackParamsToParamsStock()
  yfAppQuit()
)lua");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // The list follows the order of the calls. "kor<>" without an error is a known commander with
    // an empty weapon name, unlike "nobody". The second withdrawal gives -1 because the soldier
    // has already left, and so does the attempt on commander 3. The chief's 90 HP with 50 % added
    // is 90 + 45 = 135, so his current HP rises with the maximum.
    EXPECT_EQ(r.Boxes(), (Texts{
                             "LUA Alert: weapon sword1 kor<>",
                             "Script Err at btl_get_weapon_of_ally_commander : commander<nobody> not found",
                             "LUA Alert: deploy 1 on field 1",
                             "LUA Alert: withdraw 1 again -1 commander -1",
                             "LUA Alert: on field 0 stock sol1=2",
                             "LUA Alert: mp 5 set 2 now 2",
                             "LUA Alert: chief hp 90 -> 135, tam hp 100",
                             "Script Err at btl_change_param_ex : bad param type: luck",
                             "Script Err at btl_change_param_ex : bad unit: pt",
                             "Script Err at btl_add_magic_ex : bad magic no: 999",
                             "Script Err at btl_add_magic_ex : bad target: nobody",
                             "Script Err at btl_set_keyman_list : bad char no : 45",
                             "LUA Alert: victory 1 boss",
                             "Script Err at btl_set_wait_turn_num : bad charno = 40",
                             "LUA Alert: actions 0",
                             "Script Err at btl_update_char_cond : failed to set 3d char-condition effect",
                             "Script Err at btl_update_char_cond : bad charno = 50",
                         }))
        << r.stderrText;
}

TEST_F(ScriptBlocksScenario, BattleWindowsHiddenAndShownAndTheRunLogTellsHowTheBattleEnded) {
    // The windows are hidden and shown at three moments: before the battle, during it and after
    // yfBattleEnd. The loop stops at the first non-empty result; its limit of four turns keeps a
    // battle that ignores the title request from running on.
    const RunResult r = Run(R"lua(
  yfBattleHideWindows()
  yfCallEvent("battle01_stage", "ev")
  yfMapLoad("btl01")
  yfBattleBegin("", "btl01.qm")
  yfBattleHideWindows()
  yfBattleShowWindows()
  -- The player's first turn gets the return to the title at once.
  yfTestBattleRequestTitle()
  local result = ""
  for turn = 1, 4 do
    result = yfBattleOneTurn()
    if result ~= "" then break end
  end
  yfBattleEnd()
  yfAlert("result " .. result)
  yfBattleShowWindows()
  yfAppQuit()
)lua");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // Only the calls outside the battle report a null window. The hide and show made between
    // yfBattleBegin and yfBattleEnd must leave no box.
    EXPECT_EQ(r.Boxes(),
              (Texts{"Script Err at btl_hide_windows : null battle window", "LUA Alert: result title",
                     "Script Err at btl_show_windows : null battle window"}))
        << r.stderrText;
    EXPECT_TRUE(Has(r, "battle begin btl01.qm"));
    // The request is made before the first turn, so the battle ends after a single group turn, and
    // that one counts as the player's.
    EXPECT_EQ(r.Lines("battle end "),
              Texts{"battle end after 1 group turns (1 commanded by the player): \"title\""});
}

TEST_F(ScriptBlocksScenario, ShopGoodsChangedThenTheShopOpenedFromTheMapAndLeft) {
    // Each script shows its own name, which turns the shop's calls into boxes that can be checked.
    // Nothing is bought in this run, so "shop_bought" and "shop_nomoney" must stay out of the list
    // below.
    for (const char* name : {"shop_welcome", "shop_bought", "shop_nomoney", "shop_exit"})
        m_dir.Write(std::string("data/evshop/") + name + ".lua",
                    std::string("return function(goods)\nyfAlert('") + name + "')\nreturn 0\nend\n");
    // "ＳＨＯＰ" in the map's menu, then the shop's "店を出る".
    const RunResult r = Run(R"lua(
  yfMapLoad("wmap01")
  yfQmWorldMapAddPoint("port", "port", -80, 20)
  yfQmWorldMapEnableShop()
  yfShopInitAllItems()
  yfShopAddItem("weapon", 3)
  yfShopAddItem("armor", 2)
  yfShopDeleteItem("armor", 2)
  yfShopDeleteItem("spell", 2)
  yfShopAddItem("spell", 1)
  yfQmWorldMapStart("port", "", "camera_battle")
  local word = yfQmWorldMapWait()
  yfAlert("map " .. word)
  if word == "shop" then
    yfAlert("shop [" .. yfQmShopWait() .. "]")
  end
  yfQmWorldMapEnd()
  yfAppQuit()
)lua",
                            "frame 0 move 400 300\ntime 2 click left 708 100\ntime 4 click left 716 252\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // The second line ends in a space because yfQmShopWait returns an empty word; the same empty
    // word gives "shop []" in the last box.
    EXPECT_EQ(r.Lines("screen "), (Texts{"screen yfQmWorldMapWait shop", "screen yfQmShopWait "}));
    // The shop's scripts run as it opens and as the party leaves.
    EXPECT_EQ(r.Boxes(), (Texts{"Script Err at shop_delete_item : bad category : spell",
                                "Script Err at shop_add_item : bad category : spell", "LUA Alert: map shop",
                                "LUA Alert: shop_welcome", "LUA Alert: shop_exit", "LUA Alert: shop []"}))
        << r.stderrText;
}

// No driver script here: the demo's own scripts run from the start, and the played clicks alone
// lead through the title and end the program.
TEST(DemoTitleScenario, OptionsAndGalleryFromTheTitle) {
    // The run writes system.dat into its game folder, so it gets a temporary one and the demo's
    // folder stays as it was.
    yf::test::TempDir dir;
    // The folder has to exist first, since copy_file creates no directories.
    std::filesystem::create_directories(dir.File("data"));
    for (const auto& entry : std::filesystem::directory_iterator(scenario::DemoGameDir() + "/data/"))
        if (entry.path().extension() == ".pak")
            std::filesystem::copy_file(entry.path(), dir.File("data/" + entry.path().filename().string()),
                                       std::filesystem::copy_options::none);
    // Each click relies on the screen opened by the one before it, so a line cannot be dropped or
    // moved alone. The last two choose the end of the game and confirm it; without them the
    // program would stay on its title.
    dir.Write("play.txt", "frame 0 move 400 300\n"
                          "time 1 click left 400 511\n"   // オプション
                          "time 2 click left 278 276\n"   // the first row's "≪"
                          "time 3 click left 594 472\n"   // 閉じる
                          "time 4 click left 400 471\n"   // 思い出
                          "time 5 click left 728 564\n"   // 戻る
                          "time 6 click left 400 551\n"   // ゲーム終了
                          "time 7 click left 444 402\n"); // はい
    scenario::RunOptions options;
    options.args = {"--input-playback=" + dir.File("play.txt")};
    const RunResult r = scenario::RunGame(dir.Path(), options);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.Boxes().empty()) << r.stderrText;
    // Each line names the waiting function and the word it returned. The title appears three times
    // because it comes back after the options and again after the gallery.
    EXPECT_EQ(r.Lines("screen "),
              (Texts{"screen yfGuiQmTitle option", "screen yfOptionModeWait 0", "screen yfGuiQmTitle gallery",
                     "screen yfMemoriesWait return", "screen yfGuiQmTitle endgame"}));
    // The run log tells each event run and how it ended, nested calls inside their caller.
    EXPECT_EQ(
        r.Lines("event "),
        (Texts{"event ev/vector3", "event ev/vector3 end done", "event ev/preinit",
               "event ev/preinit end done", "event ev/init", "event ev/story", "event ev/story end done",
               "event ev/road", "event ev/road end done", "event ev/init end done", "event ev/title",
               "event ev/title end done", "event ev/title", "event ev/title end done", "event ev/gallery",
               "event ev/gallery end done", "event ev/title", "event ev/title end quit"}));
    // The text after the arrow tells what the press landed on. This ties the click at time 2 to
    // the volume button itself, which the screen lines above cannot show.
    const Texts down = r.Lines("pointer press left 278 276 -> ");
    ASSERT_EQ(down.size(), 1u);
    EXPECT_NE(down[0].find("volume_down_btn"), std::string::npos) << down[0];
    // The changed volume is kept in the system settings file.
    EXPECT_TRUE(std::filesystem::exists(dir.File("system.dat")));
}

} // namespace
