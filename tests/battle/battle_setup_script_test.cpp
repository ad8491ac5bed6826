// The battle block's registration, the battle's course and the stage set-up from scripts:
// stage words, soldiers, commanders, enemies, items, equipment and the commanders' kinds and
// texts, with the exact texts of their error boxes.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle_screen_state.h"
#include "battle_script_fixture.h"
#include "game/rules/unit_queries.h"
#include "game/saves/save_files.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"

namespace {

using battletest::BattleScript;
using battletest::Record;
using battletest::RecordFile;
using battletest::Texts;

// Records the names of new globals in the order they are set.
int RecordNewGlobal(lua_State* L) {
    // As a __newindex handler this gets the globals table at 1, the name at 2 and the value at 3.
    // The list itself must already be a global, or this lookup finds nil.
    lua_getglobal(L, "registered");
    lua_pushvalue(L, 2);
    // The name lies on top here, so -2 is the list both for the length and for the store: with two
    // names recorded, the third goes to index 3.
    lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
    lua_pop(L, 1);
    // The list is popped first, so name and value are on top again for this store. It has to be
    // raw: a plain set on the globals table would call this handler again without end.
    lua_rawset(L, 1);
    return 0;
}

// Works on a Lua state of its own, because __newindex fires just for names the globals table does
// not hold yet. The fixture's state has its battle functions registered already and would record
// none of them.
TEST_F(BattleScript, RegistersTheFortyTwoFunctionsInTheirOrder) {
    lua_State* fresh = battletest::lua::Open(200);
    lua_newtable(fresh);
    // Set before the metatable is attached, so the list does not record its own name.
    lua_setglobal(fresh, "registered");
    lua_newtable(fresh);
    lua_pushcfunction(fresh, RecordNewGlobal);
    lua_setfield(fresh, -2, "__newindex");
    // Pops the handler table and leaves the stack empty. From here on each new global passes
    // through RecordNewGlobal, so registration must come after this line.
    lua_setmetatable(fresh, LUA_GLOBALSINDEX);
    RegisterScriptBattleFunctions(fresh);
    lua_getglobal(fresh, "registered");
    std::vector<std::string> names;
    for (int i = 1; i <= static_cast<int>(lua_objlen(fresh, -1)); ++i) {
        lua_rawgeti(fresh, -1, i);
        // Copies the text into a std::string, since Lua's pointer does not outlive the state that
        // is closed below. The pop that follows brings the list back to -1 for the next round.
        names.emplace_back(lua_tostring(fresh, -1));
        lua_pop(fresh, 1);
    }
    battletest::lua::Close(fresh);
    const std::vector<std::string> expected = {
        "yfBattleInitStage",
        "yfBattleArrange",
        "yfBattleBegin",
        "yfBattleOneTurn",
        "yfBattleEnd",
        "yfBattleAddSoldierInfo",
        "yfBattleAddSoldierToStock",
        "yfBattleLoadAllyCommander",
        "yfBattleClearParam",
        "yfBattleJoinAllyCommander",
        "yfBattleJoinEnemy",
        "yfBattleLoadAllEnemy",
        "yfBattleJoinAllyUnit",
        "yfBattleWriteBackParamsToParamsStock",
        "yfBattleSetWeaponInfo",
        "yfBattleAddItem",
        "yfBattleAddEquipment",
        "yfBattleGetActionNum",
        "yfBattleGetPosXY",
        "yfBattleGet3DPosXY",
        "yfBattleGetHP",
        "yfBattleSetHP",
        "yfBattleGetMP",
        "yfBattleSetMP",
        "yfBattleChangeParamEx",
        "yfBattleAddMagicEx",
        "yfBattleSetAcceptableWeaponTypesToAllyCommander",
        "yfBattleSetAcceptableArmorTypesToAllyCommander",
        "yfBattleSetClassNameToAllyCommander",
        "yfBattleSetFaceTextureToAllyCommander",
        "yfBattleSetProfileTextureToAllyCommander",
        "yfBattleGetAliveFriendCharNos",
        "yfBattleGetAliveEnemyCharNos",
        "yfBattleSetCharCondition",
        "yfBattleUpdateCharCondition",
        "yfBattleSetVictoryCondition",
        "yfBattleSetKeymanList",
        "yfBattleShowWindows",
        "yfBattleHideWindows",
        "yfBattleSetWaitTurnNum",
        "yfBattleAwardWait",
        "yfBattleGetWeapon3DObjNameOfAllyCommander",
    };
    // Comparing whole vectors checks the names, their number and their order at once, so a
    // function added to the registration has to be entered at the same place in the list above.
    EXPECT_EQ(names, expected);
}

TEST_F(BattleScript, InitStageStoresTheStageWords) {
    // The fixture starts each test with fine weather, morning and steep terrain, so these words
    // differ from what is already stored and the checks below cannot pass on leftovers.
    Run("yfBattleInitStage('use_soldiers', 'rain', 'night', 'plain')");
    EXPECT_TRUE(Boxes().empty());
    // Soldiers count in the lowest bit: 'use_soldiers' gives 3, and 'no_soldiers' further down
    // gives 2.
    EXPECT_EQ(State().GetStageFlags(), 3u);
    EXPECT_EQ(State().GetWeather(), kWeatherRain);
    EXPECT_EQ(State().GetTimeOfDay(), kTimeNight);
    EXPECT_EQ(State().GetTerrain(), kTerrainPlain);
    EXPECT_EQ(Field().GetWeatherWord(), 2);
    EXPECT_EQ(Field().GetTimeWord(), 2);
    EXPECT_EQ(Field().GetTerrainWord(), 1);

    // A bad word: the stage is reset, the soldiers flag follows its word, the codes stay.
    Run("yfBattleInitStage('no_soldiers', 'Fine', 'night', 'plain')");
    // The words are compared with their case, so 'Fine' is refused although 'fine' is a valid
    // word. The rain of the first call is therefore still in force in both the state and the
    // field.
    EXPECT_EQ(Boxes(), Texts{"Script Err at btl_init_stage : bad weather type<Fine>"});
    EXPECT_EQ(State().GetStageFlags(), 2u);
    EXPECT_EQ(State().GetWeather(), kWeatherRain);
    EXPECT_EQ(Field().GetWeatherWord(), 2);
}

// Two kinds of refusal are told apart here. Wrong arguments to yfBattleBegin raise a script error
// and show no box, while a call at the wrong moment shows a box and lets the script go on.
TEST_F(BattleScript, CourseFunctionsBeginEndAndSayWhatIsNotThereYet) {
    EXPECT_NE(RunFailing("yfBattleBegin('a', 'b', 'c')").find("battlebegin: bad argument number"),
              std::string::npos);
    EXPECT_NE(RunFailing("yfBattleBegin({})").find("battlebegin: bad argument type"), std::string::npos);
    EXPECT_NE(RunFailing("yfBattleBegin('a', {})").find("battlebegin: bad argument type(2)"),
              std::string::npos);
    EXPECT_TRUE(Boxes().empty());

    // Without names the battle begins on the stage as it stands; a second begin is refused.
    Run("yfBattleBegin()");
    EXPECT_TRUE(State().IsRunning());
    ASSERT_NE(State().FindBattleScreenState(), nullptr);
    // The window manager holds the screen as a plain YFGuiWindow, so the cast makes both sides the
    // same pointer type before they are compared.
    EXPECT_EQ(GetWindowManager().m_pStateWindow, static_cast<YFGuiWindow*>(State().FindBattleScreenState()));
    // The refusal leaves two boxes, one from the battle state and one from the script function.
    // They stay recorded until Boxes() is called at the end of the test.
    Run("yfBattleBegin('', '')");
    Run("yfBattleEnd()");
    EXPECT_FALSE(State().IsRunning());
    // The lookup must find none as soon as the battle has ended, before the window manager
    // dispatches its events.
    EXPECT_EQ(State().FindBattleScreenState(), nullptr);
    GetWindowManager().DispatchEvents();

    // 'begin' is neither of the two accepted words. The refusal comes back to the script as the
    // string 'error', whereas yfBattleAwardWait below answers a bad rank with the number 0.
    EXPECT_EQ(Eval("yfBattleArrange('begin')"), "string error");
    EXPECT_EQ(Eval("yfBattleOneTurn()"), "string error");
    EXPECT_EQ(Eval("yfBattleAwardWait('S', 500, '', '', '')"), "number 0");
    // All three calls stand in one chunk. Each shows its box without raising an error, otherwise
    // the later ones would not run and their boxes would be absent from the list below.
    Run("yfBattleEnd() yfBattleShowWindows() yfBattleHideWindows()");
    // Eight boxes in call order: two from the second begin, one each from arrange, one turn and
    // award wait, and three from the last chunk. The successful yfBattleEnd added none. The first
    // text passes through Sjis because the box carries it in that encoding, not in the encoding of
    // this source.
    EXPECT_EQ(
        Boxes(),
        (Texts{yf::platform::Sjis("YFQmBattleState::BeginBattleState() : 戦闘の初期化がダブっています！"),
               "Script Err at qm_battle_begin : begin battle failed.",
               "Script Err at qm_arrange : param is not 'start' nor 'return' (begin) ",
               "Script Err at qm_battle_one_turn : not battle state",
               "Script Err at battle_award_wait : bad rank<S>",
               "Script Err at qm_battle_end : not battle state",
               "Script Err at btl_show_windows : null battle window",
               "Script Err at btl_hide_windows : null battle window"}));
}

// A battle screen that the window manager destroyed is not found again: the battle's lookups
// find none instead of the deleted window.
TEST_F(BattleScript, DestroyedBattleScreenIsNotFoundAgain) {
    Run("yfBattleBegin()");
    YFQmBattleScreenState* screen = State().FindBattleScreenState();
    ASSERT_NE(screen, nullptr);
    YFWindowManager& windows = GetWindowManager();
    // After this call screen points to a deleted window, so the test must not read through it
    // again and asks the state instead.
    windows.DestroyWindow(screen->m_nId);
    windows.m_pStateWindow = nullptr; // the manager's own pointer goes with it
    windows.m_nStateWindowId = 0;
    EXPECT_EQ(State().FindBattleScreenState(), nullptr);
    // Ending the battle has to work without its screen: the running flag is cleared even though
    // there is no window left to take down.
    State().EndBattle();
    EXPECT_FALSE(State().IsRunning());
}

// Each row makes one bad call and expects exactly one box and no script error. The rows share one
// state, so a refused call that changed something could upset the rows after it, and the checks
// behind the loop look for such traces.
TEST_F(BattleScript, BadSetUpCallsShowTheirReasons) {
    // 'tam' is in the party and 'kor' is not. Rows that use tam get past the lookup of the
    // commander and fail on a later argument, and rows that use kor mostly test the lookup itself.
    ParamFile("tam.par", Record("tam", true, 0, "tam"));
    Run("yfBattleLoadAllyCommander('tam', 'tam.par')");
    ASSERT_TRUE(Boxes().empty());
    // A record file cut short: damage, as a file missing its last byte.
    std::vector<uint8_t> cut = RecordFile(Record("kor", true, 0, "kor"));
    cut.pop_back();
    m_folder.Write("data/btl_param/bad.par", cut);
    struct Case {
        const char* call;
        const char* box;
    };
    // Several rows sit just outside a limit. Weapon number 100 is one past the hundred weapon
    // infos, numbered 0 to 99. Enemy slot 17 lies one below the first enemy trio, and slots 1 and
    // 21 are no places for an ally commander, while 0, 3 and 6 are accepted elsewhere. Slot 3 with
    // 'kor' passes the slot check and fails on the missing party entry.
    const Case cases[] = {
        {"yfBattleInitStage('use_soldiers', 'fine', 'noon', 'plain')",
         "Script Err at btl_init_stage : bad time type<noon>"},
        {"yfBattleInitStage('some', 'fine', 'night', 'plain')",
         "Script Err at btl_init_stage : bad soldier type<some>"},
        {"yfBattleInitStage('use_soldiers', 'fine', 'night', 'hill')",
         "Script Err at btl_init_stage : bad terrain type<hill>"},
        {"yfBattleInitStage('use_soldiers', 'fine', 'night')",
         "Script Err at btl_init_stage : bad arg(4) type : not string"},
        {"yfBattleAddSoldierToStock('ghost')",
         "Script Err at btl_add_soldier_to_stock : soldier id <ghost> is not defined."},
        {"yfBattleLoadAllyCommander('kor', 'missing.par')",
         "Script Err at btl_load_ally : param<missing.par> load error"},
        {"yfBattleLoadAllyCommander('kor', 'bad.par')",
         "Script Err at btl_load_ally : param<bad.par> load error"},
        {"yfBattleJoinEnemy('bad.par', 18)", "Script Err at btl_join_enemy : param<bad.par> load error"},
        {"yfBattleClearParam(36)", "Script Err at btl_clear_param : param<36> load error"},
        {"yfBattleJoinAllyCommander('tam', 1)",
         "Script Err at btl_join_ally_cmndr : status<tam> target charno<1> error"},
        {"yfBattleJoinAllyCommander('tam', 21)",
         "Script Err at btl_join_ally_cmndr : status<tam> target charno<21> error"},
        {"yfBattleJoinAllyCommander('tam', -3)",
         "Script Err at btl_join_ally_cmndr : status<tam> target charno<-3> error"},
        {"yfBattleJoinAllyCommander('kor', 3)", "Script Err at btl_join_ally_cmndr : copy status<kor> error"},
        {"yfBattleJoinEnemy('tam.par', 17)",
         "Script Err at btl_join_enemy : file<tam.par> target charno<17> error"},
        {"yfBattleJoinEnemy('tam.par', 40)", "Script Err at btl_join_enemy : param<tam.par> set error"},
        {"yfBattleJoinEnemy('missing.par', 18)",
         "Script Err at btl_join_enemy : param<missing.par> load error"},
        {"yfBattleJoinAllyUnit('tam.par', 21)",
         "Script Err at btl_join_ally_unit : file<tam.par> target charno<21> error"},
        {"yfBattleLoadAllEnemy('missing.set')",
         "Script Err at btl_load_all_enemy : param<missing.set> load error"},
        {"yfBattleSetWeaponInfo(100, 'sword2', '')", "Script Err at btl_set_weapon_info : weapon no : 100"},
        {"yfBattleAddItem(30, 1)", "Script Err at btl_add_item : item no : 30 count : 1"},
        {"yfBattleAddEquipment('Weapon', 1, 1)", "Script Err at btl_add_item : bad category : Weapon"},
        {"yfBattleAddEquipment('armor', 30, 2)",
         "Script Err at btl_add_item : add category : armor no : 30 count : 2"},
        {"yfBattleSetAcceptableWeaponTypesToAllyCommander()",
         "Script Err at btl_set_acceptable_weapon_types : bad argument number"},
        {"yfBattleSetAcceptableWeaponTypesToAllyCommander({})",
         "Script Err at btl_set_acceptable_weapon_types : bad argument type (1)"},
        {"yfBattleSetAcceptableArmorTypesToAllyCommander('kor', 'heavy')",
         "Script Err at btl_set_acceptable_armor_types : get param<kor> error"},
        {"yfBattleSetAcceptableArmorTypesToAllyCommander('tam', 'light', {})",
         "Script Err at btl_set_acceptable_armor_types : bad argument type (3)"},
        {"yfBattleSetAcceptableArmorTypesToAllyCommander('tam', 'medium')",
         "Script Err at btl_set_acceptable_armor_types : bad armor type <medium>"},
        {"yfBattleSetClassNameToAllyCommander('kor', 'knight')",
         "Script Err at btl_set_class : get param<kor> error"},
        {"yfBattleSetFaceTextureToAllyCommander('kor', 'f')",
         "Script Err at btl_set_face : get param<kor> error"},
        {"yfBattleSetProfileTextureToAllyCommander('kor', 'p')",
         "Script Err at btl_set_profile : get param<kor> error"},
        {"yfBattleSetProfileTextureToAllyCommander('tam', 'p', 'q')",
         "Script Err at btl_set_profile : bad arguments num = 3"},
    };
    for (const Case& c : cases) {
        Run(c.call);
        // Boxes() empties the recorder, so each row is compared with its own box alone. A second
        // box from the same call would fail the row as well.
        EXPECT_EQ(Boxes(), Texts{c.box}) << c.call;
    }
    // Nothing of the refused calls reached the party or the field.
    EXPECT_EQ(State().ParamsStock().GetCount(), 1);
    EXPECT_EQ(State().ParamsStock().Find("tam")->m_faceTexture, "");
    // The row with the surplus argument 'q' named a valid commander, so this shows that the number
    // of arguments is checked before 'p' is stored.
    EXPECT_EQ(State().ParamsStock().Find("tam")->m_profileTexture, "");
    // Slot 3 was the target of the refused join of 'kor', and slot 18 that of the two enemy files
    // that could not be loaded.
    EXPECT_EQ(State().GetUnitInfo(3)->m_sourceKind, YFQmBattleUnitInfo::kNone);
    EXPECT_EQ(State().GetUnitInfo(18)->m_sourceKind, YFQmBattleUnitInfo::kNone);

    // A record whose codes lie beyond their tables is no damage: it loads and plays.
    YFQmUnitParam coded = Record("kor", true, 0, "kor");
    // The weapon infos end at 99, so 150 has no entry there. The loader must keep such a value
    // instead of clamping it or refusing the file.
    coded.m_weapon = 150;
    coded.m_class = 7;
    coded.m_jewel = -1;
    coded.m_spells[0] = 32767;
    ParamFile("coded.par", coded);
    // The two literals join into one chunk with nothing between them. Lua accepts this, because a
    // name after a closing bracket starts a new statement.
    Run("yfBattleLoadAllyCommander('kor', 'coded.par')"
        "yfBattleJoinEnemy('coded.par', 18)");
    EXPECT_TRUE(Boxes().empty());
    ASSERT_NE(State().ParamsStock().Find("kor"), nullptr);
    // Compares the whole record byte for byte, so a single changed code would show. This holds
    // just until the commander joins, since joining writes the slot into the record's m_commander.
    EXPECT_EQ(std::memcmp(&State().ParamsStock().Find("kor")->m_record, &coded, sizeof(coded)), 0);
    EXPECT_EQ(Field().Unit(18)->m_weapon, 150);
    EXPECT_EQ(Field().Unit(18)->m_class, 7);
    EXPECT_EQ(State().GetUnitInfo(18)->m_sourceKind, YFQmBattleUnitInfo::kPlacedByScript);
}

// Follows one commander through three stages. Each yfBattleInitStage empties the unit slots but
// leaves the party, so tam can join again in another slot without being loaded anew.
TEST_F(BattleScript, CommandersJoinWithTheirSoldiers) {
    ParamFile("tam.par", Record("tam", true, 0, "tam"));
    ParamFile("sol1.par", Record("soldier", true, 0, "sol1"));
    ParamFile("dra1.par", Record("dragon", true, 0, "dra1", true));
    ParamFile("bandit.par", Record("bandit", false, 0, "sol2"));
    Run("yfBattleInitStage('use_soldiers', 'fine', 'daytime', 'indoor')"
        "yfBattleAddSoldierInfo('dra1', 'dra1.par', 'Dragon', '', '', 0, 0, 32, 32)"
        "yfBattleLoadAllyCommander('tam', 'tam.par')"
        "yfBattleJoinEnemy('bandit.par', 20)"
        "yfBattleJoinAllyUnit('bandit.par', 19)");
    ASSERT_TRUE(Boxes().empty());
    // A dragon assigned to tam stays out of the indoor stage and goes back to the stock.
    State().ParamsStock().Find("tam")->SetSoldierSlot(0, "dra1");
    Run("yfBattleJoinAllyCommander('tam', 3)");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(State().SoldierStock()->GetCount("dra1"), 1);
    EXPECT_EQ(State().ParamsStock().Find("tam")->GetSoldier(0), "");
    EXPECT_EQ(State().GetUnitInfo(4)->m_sourceKind, YFQmBattleUnitInfo::kNone);
    // The file's record names commander 0. Joining in slot 3 overwrites that with 3, both in the
    // unit on the field and in the party's own record.
    EXPECT_EQ(Field().Unit(3)->m_commander, 3);
    EXPECT_EQ(State().ParamsStock().Find("tam")->m_record.m_commander, 3);
    EXPECT_EQ(State().GetUnitInfo(3)->m_sourceKind, YFQmBattleUnitInfo::kFromParamsStock);
    EXPECT_EQ(State().GetUnitInfo(3)->m_sourceName, "tam");
    // Units of the script: commander of their trio, source kind 2.
    EXPECT_EQ(State().GetUnitInfo(20)->m_sourceKind, YFQmBattleUnitInfo::kPlacedByScript);
    // Slots go in threes, and a unit's commander is the first slot of its three: 19 and 20 both
    // lie in 18 to 20 and get 18, although bandit.par says 0.
    EXPECT_EQ(Field().Unit(20)->m_commander, 18);
    EXPECT_EQ(Field().Unit(19)->m_commander, 18);

    // Outdoors the soldier joins in the next slot.
    Run("yfBattleInitStage('use_soldiers', 'fine', 'daytime', 'plain')"
        "yfBattleAddSoldierInfo('sol1', 'sol1.par', 'Soldier', '', '', 0, 0, 32, 32)");
    State().ParamsStock().Find("tam")->SetSoldierSlot(0, "sol1");
    Run("yfBattleJoinAllyCommander('tam', 6)");
    EXPECT_TRUE(Boxes().empty());
    // The commander takes slot 6, so its first soldier lands in 6 + 1 = 7 and is led by 6.
    EXPECT_EQ(State().GetUnitInfo(7)->m_sourceKind, YFQmBattleUnitInfo::kFromSoldierStock);
    EXPECT_EQ(State().GetUnitInfo(7)->m_sourceName, "sol1");
    EXPECT_EQ(Field().Unit(7)->m_commander, 6);
    // Without soldiers in the stage the commander joins alone.
    Run("yfBattleInitStage('no_soldiers', 'fine', 'daytime', 'plain') yfBattleJoinAllyCommander('tam', 0)");
    // Slot 1 is where the first soldier of a commander in slot 0 would stand.
    EXPECT_EQ(State().GetUnitInfo(1)->m_sourceKind, YFQmBattleUnitInfo::kNone);
}

TEST_F(BattleScript, SoldierStockCountsUpToNinetyNine) {
    // The file sol1.par is not written in this test: defining a soldier and adding it to the stock
    // do not read it. The icon position 1.9 loses its fraction and is stored as 1.
    Run("yfBattleAddSoldierInfo('sol1', 'sol1.par', 'Soldier', 'a', 'b', 1.9, 2, 32, 32)"
        "for i = 1, 100 do yfBattleAddSoldierToStock('sol1') end");
    EXPECT_TRUE(Boxes().empty());
    // The hundredth add is dropped without a box, so a script cannot tell from the call that the
    // stock was full.
    EXPECT_EQ(State().SoldierStock()->GetCount("sol1"), 99);
    const YFQmSoldierInfo* info = State().FindSoldierInfo("sol1");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_displayName, "Soldier");
    EXPECT_EQ(info->m_parameterFile, "sol1.par");
    EXPECT_EQ(info->m_secondText, "a");
    EXPECT_EQ(info->m_iconX, 1);
    EXPECT_EQ(info->m_iconWidth, 32);
}

TEST_F(BattleScript, ItemsAndEquipmentStayWithinTheirCounters) {
    // Counts are held between 0 and 99 without a box: 3 - 5 ends at 0 and 10 + 150 at 99. The
    // equipment category 'item' leads to the same consumables that yfBattleAddItem fills.
    Run("yfBattleAddItem(2, 3) yfBattleAddItem(2, -5) yfBattleAddItem(4, 10) yfBattleAddItem(4, 150)"
        "yfBattleAddEquipment('weapon', 12, 2) yfBattleAddEquipment('item', 5, 1)");
    EXPECT_TRUE(Boxes().empty());
    // Starts at a value no lookup below should give. Each expected count also differs from the one
    // before it, so a lookup that failed to write its result would be noticed.
    int32_t count = -1;
    GetInventoryCount(State(), kInventoryConsumables, 2, &count);
    EXPECT_EQ(count, 0);
    GetInventoryCount(State(), kInventoryConsumables, 4, &count);
    EXPECT_EQ(count, 99);
    GetInventoryCount(State(), kInventoryConsumables, 5, &count);
    EXPECT_EQ(count, 1);
    GetInventoryCount(State(), kInventoryWeapons, 12, &count);
    EXPECT_EQ(count, 2);
}

TEST_F(BattleScript, AcceptableKindsListEachKindOnce) {
    ParamFile("tam.par", Record("tam", true, 0, "tam"));
    Run("yfBattleLoadAllyCommander('tam', 'tam.par')");
    // Looks the entry up at each call, so it shows the list as the latest script call left it.
    const auto kinds = [] {
        std::vector<int32_t> values;
        for (const YFArchiveInt& kind : State().ParamsStock().Find("tam")->m_weaponKinds)
            values.push_back(kind.m_value);
        return values;
    };
    Run("yfBattleSetAcceptableWeaponTypesToAllyCommander('tam', 'sword', 'sword', 'gun')");
    // 'sword' is kind 1 and 'gun' kind 4. The repeated sword is skipped, and the order is that of
    // first mention.
    EXPECT_EQ(kinds(), (std::vector<int32_t>{1, 4}));
    Run("yfBattleSetAcceptableWeaponTypesToAllyCommander('tam', 'sword', 'bow', 'gun')");
    // The old list {1, 4} is emptied before the words are read. Sword is added, 'bow' stops the
    // call, and 'gun' is not reached, so a failed call leaves the kinds named before the bad word.
    EXPECT_EQ(kinds(), (std::vector<int32_t>{1}));
    // A number is taken as its text, so it is reported as the unknown kind <5> and not as a wrong
    // argument type. The list has been emptied by then.
    Run("yfBattleSetAcceptableWeaponTypesToAllyCommander('tam', 5)");
    EXPECT_TRUE(kinds().empty());
    // The first call fills the list with three valid kinds, so that the second, which names none,
    // is seen to empty it.
    Run("yfBattleSetAcceptableWeaponTypesToAllyCommander('tam', 'katana', 'axe', 'rod')"
        "yfBattleSetAcceptableWeaponTypesToAllyCommander('tam')");
    EXPECT_TRUE(kinds().empty());
    EXPECT_EQ(Boxes(), (Texts{"Script Err at btl_set_acceptable_weapon_types : bad weapon type <bow>",
                              "Script Err at btl_set_acceptable_weapon_types : bad weapon type <5>"}));
    Run("yfBattleSetAcceptableArmorTypesToAllyCommander('tam', 'light', 'heavy', 'light')"
        "yfBattleSetClassNameToAllyCommander('tam', 'knight')"
        "yfBattleSetFaceTextureToAllyCommander('tam', 'tam_face.pic')"
        "yfBattleSetProfileTextureToAllyCommander('tam', 'tam_prof.pic')");
    // This reference is read again after further setter calls, which change the entry in place.
    // After the record is loaded again, the entry is looked up anew.
    const YFQmParamsStockEntry& tam = *State().ParamsStock().Find("tam");
    ASSERT_EQ(tam.m_armorKinds.size(), 2u);
    EXPECT_EQ(tam.m_armorKinds[0].m_value, kArmorKindLight);
    EXPECT_EQ(tam.m_armorKinds[1].m_value, kArmorKindHeavy);
    EXPECT_EQ(tam.m_className, "knight");
    EXPECT_EQ(tam.m_faceTexture, "tam_face.pic");
    EXPECT_EQ(tam.m_profileTexture, "tam_prof.pic");
    // Any name is kept as given, one that leads out of the game folder too (it is looked up
    // through the game folder's paths, which refuse it there).
    Run("yfBattleSetFaceTextureToAllyCommander('tam', '..\\\\deco\\\\x.pic')"
        "yfBattleSetProfileTextureToAllyCommander('tam', '../../../etc/passwd')");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(tam.m_faceTexture, "..\\deco\\x.pic");
    EXPECT_EQ(tam.m_profileTexture, "../../../etc/passwd");
    // A record loaded again keeps the entry's lists and texts.
    Run("yfBattleLoadAllyCommander('tam', 'tam.par')");
    EXPECT_EQ(State().ParamsStock().Find("tam")->m_className, "knight");
}

// The stage's situation (fine weather favours a fire unit, the outdoor skill 7 raises COM-LV)
// holds from the stage's start through the deployment and the battle and ends with the battle:
// after a won battle the world map's status page shows the bonuses that a program which has
// only loaded the save shows. A save loaded over a stage set up clears it as well.
TEST_F(BattleScript, TheStageSituationEndsWithTheBattle) {
    YFQmUnitParam tam = Record("tam", true, 0, "tam");
    // Both the current and the base attribute are set, so that the unit counts as fire whichever
    // of the two a rule reads.
    tam.m_attribute = tam.m_baseAttribute = kAttributeFire;
    tam.m_skills[0] = 7;
    ParamFile("tam.par", tam);
    ParamFile("bandit.par", Record("bandit", false, 18));
    // The status page's five bonuses of slot 0: STR, DEF, AGL, MAG, COM-LV.
    const auto bonuses = [](const YFQmBattleField& field) {
        return std::vector<int>{field.GetStrBonus(0), field.GetDefBonus(0), field.GetAglBonus(0),
                                field.GetMagBonus(0), field.GetComLvBonus(0)};
    };

    Run("yfBattleInitStage('no_soldiers', 'fine', 'daytime', 'plain')"
        "yfBattleLoadAllyCommander('tam', 'tam.par') yfBattleJoinAllyCommander('tam', 0)"
        "yfBattleJoinEnemy('bandit.par', 18)");
    ASSERT_TRUE(Boxes().empty());
    const std::vector<int> deployment = bonuses(Field());
    Run("yfBattleBegin()");
    ASSERT_TRUE(State().IsRunning());
    // Beginning the battle must neither drop the situation nor add it a second time.
    EXPECT_EQ(bonuses(Field()), deployment);
    // The bandit falls: the battle is won, and the script takes it down.
    Field().Unit(18)->m_hp = 0;
    Field().Unit(18)->m_alive = 0;
    bool victory = false;
    ASSERT_TRUE(Field().CheckBattleEnd(&victory));
    ASSERT_TRUE(victory);
    // Deciding the battle does not lift the situation yet. That is left to yfBattleEnd.
    EXPECT_EQ(bonuses(Field()), deployment);
    Run("yfBattleEnd()");
    GetWindowManager().DispatchEvents();
    ASSERT_FALSE(State().IsRunning());
    // Read after yfBattleEnd and before anything is saved or loaded, so it shows what ending the
    // battle alone has cleared.
    const std::vector<int> afterwards = bonuses(Field());

    std::filesystem::create_directories(m_folder.File("savedata"));
    ASSERT_EQ(WriteSaveFile(State(), yf::SaveFileName(0)), 1);
    YFQmBattleData fresh;
    // The objects must exist before the save is loaded, since a newly constructed state has no
    // battle field to load into.
    ASSERT_EQ(fresh.CreateBattleObjects(), 1);
    ASSERT_EQ(LoadSaveFile(fresh, yf::SaveFileName(0)), 1);
    // The fresh state has read no parameter file, so tam comes from the save's party. It has to
    // stand in slot 0, the slot whose bonuses are compared.
    ASSERT_GT(fresh.JoinAllyCommander("tam", 0, false, false, true), 0);
    const std::vector<int> loaded = bonuses(*fresh.BattleField());
    EXPECT_EQ(afterwards, loaded);
    // The situation was in force until then: +2 on each stat, +1 COM-LV.
    EXPECT_EQ(deployment,
              (std::vector<int>{loaded[0] + 2, loaded[1] + 2, loaded[2] + 2, loaded[3] + 2, loaded[4] + 1}));

    Run("yfBattleInitStage('no_soldiers', 'rain', 'night', 'steep')");
    // Makes sure there is something to clear, so that the zeros after the load really come from
    // the load.
    ASSERT_EQ(Field().GetWeatherWord(), 2);
    ASSERT_EQ(LoadSaveFile(State(), yf::SaveFileName(0)), 1);
    EXPECT_EQ(Field().GetWeatherWord(), 0);
    EXPECT_EQ(Field().GetTimeWord(), 0);
    EXPECT_EQ(Field().GetTerrainWord(), 0);
}

// Takes a weapon number from the field to the party record and from there to its model name, so
// the later checks depend on the write-back having worked.
TEST_F(BattleScript, WriteBackAndWeaponModels) {
    ParamFile("tam.par", Record("tam", true, 0, "tam"));
    Run("yfBattleLoadAllyCommander('tam', 'tam.par') yfBattleJoinAllyCommander('tam', 0)");
    // Enters tam's slot in the groups and the unit info table. The slot keeps its link to the
    // party entry through the regrouping, and the write-back relies on that link.
    State().RebuildUnitGroups();
    // Changes the unit on the field alone. The party's record keeps its old weapon and hit points
    // until the write-back copies them.
    Field().Unit(0)->m_weapon = 12;
    Field().Unit(0)->m_hp = 7;
    Run("yfBattleWriteBackParamsToParamsStock()");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(State().ParamsStock().Find("tam")->m_record.m_hp, 7);
    // After the write-back the slot is no longer tied to a party entry.
    EXPECT_EQ(State().GetUnitInfo(0)->m_sourceKind, YFQmBattleUnitInfo::kNone);

    // Eval writes the type, a blank and then the text, so the blank at the end stands for an empty
    // string and not for a missing result. Weapon 12 has no model name at this point.
    EXPECT_EQ(Eval("yfBattleGetWeapon3DObjNameOfAllyCommander('tam')"), "string ");
    Run("yfBattleSetWeaponInfo(12, 'sword2', 'blade')");
    // The name is found through the weapon in the party's record, so 'sword2' also proves that the
    // write-back carried the 12 over.
    EXPECT_EQ(Eval("yfBattleGetWeapon3DObjNameOfAllyCommander('tam')"), "string sword2");
    EXPECT_EQ(State().GetWeaponInfo(12)->m_secondName, "blade");
    // Weapon 0 yields an empty name quietly. An unknown commander yields the same empty name but
    // also shows a box, the only one this part of the test expects.
    State().ParamsStock().Find("tam")->m_record.m_weapon = 0;
    EXPECT_EQ(Eval("yfBattleGetWeapon3DObjNameOfAllyCommander('tam')"), "string ");
    EXPECT_EQ(Eval("yfBattleGetWeapon3DObjNameOfAllyCommander('kor')"), "string ");
    EXPECT_EQ(Boxes(), Texts{"Script Err at btl_get_weapon_of_ally_commander : commander<kor> not found"});
}

} // namespace
