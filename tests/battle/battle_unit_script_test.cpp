// The battle unit functions from scripts: cells, HP and MP, living units, conditions, victory
// condition and key units, wait turns, parameter changes and added spells, with the exact texts
// of their error boxes.
#include <string>
#include <vector>

#include "battle/script/battle_script_common.h"
#include "battle_script_fixture.h"

namespace {

using battletest::BattleScript;
using battletest::Record;
using battletest::Texts;

// Runs script text through the battle functions and checks both sides: Eval gives the results as
// text, type before value, while Field() and State() show what the call left behind. Boxes() hands
// over the error boxes raised since it was last read, so read it before a call whose boxes are to
// be judged alone.
class BattleUnitScript : public BattleScript {
protected:
    void SetUp() override {
        BattleScript::SetUp();
        // Allies in 0, 1 and 4; enemies: commander 18 with soldier 19, and commander 21.
        for (int slot : {0, 1, 4})
            *Field().Unit(slot) = Record("ally", true, static_cast<int16_t>(slot - slot % 3));
        // The last argument is the unit's commander, the first slot of its trio: 18 - 0 = 18, 19 -
        // 1 = 18, 21 - 0 = 21.
        for (int slot : {18, 19, 21})
            *Field().Unit(slot) = Record("enemy", false, static_cast<int16_t>(slot - slot % 3));
        Field().Unit(18)->m_mov = 4;
        Field().Unit(19)->m_mov = 4;
        Field().Unit(21)->m_mov = 5;
    }
};

TEST_F(BattleUnitScript, QueriesReadTheRecords) {
    Field().Unit(4)->m_x = 9;
    Field().Unit(4)->m_y = 12;
    Field().Unit(4)->m_mp = 3;
    EXPECT_EQ(Eval("yfBattleGetPosXY(4)"), "number 9 number 12");
    EXPECT_EQ(Eval("yfBattleGetHP(4)"), "number 40");
    EXPECT_EQ(Eval("yfBattleGetMP(4)"), "number 3");
    EXPECT_EQ(Eval("yfBattleGetActionNum(4)"), "number 0");
    // The value asked for comes back; the record keeps what the field's limit leaves.
    EXPECT_EQ(Eval("yfBattleSetHP(5, 9999)"), "number 9999");
    EXPECT_EQ(Field().Unit(5)->m_hp, 500);
    // A fraction is cut before it is stored: 2.7 becomes 2 in the result and in the record.
    EXPECT_EQ(Eval("yfBattleSetMP(4, 2.7)"), "number 2");
    EXPECT_EQ(Field().Unit(4)->m_mp, 2);
    EXPECT_EQ(Eval("yfBattleGetAliveFriendCharNos()"), "table");
    Run("t = yfBattleGetAliveFriendCharNos()");
    // The list counts from 0 without gaps, so an index is no slot number: slot 4 sits at index 2,
    // and index 3 is nil.
    EXPECT_EQ(Eval("t.size, t[0], t[1], t[2], t[3]"), "number 3 number 0 number 1 number 4 nil");
    Field().Unit(19)->m_alive = 0;
    Run("e = yfBattleGetAliveEnemyCharNos()");
    EXPECT_EQ(Eval("e.size, e[0], e[1]"), "number 2 number 18 number 21");
    // The centre cell of a figure comes from the unit info, which has a 40th entry.
    State().GetUnitInfo(39)->m_footprint = 3;
    // With a footprint of 3 the centre lies one cell further in x and y: 10, 4 gives 11, 5.
    State().SetUnitCell(39, 10, 4);
    EXPECT_EQ(Eval("yfBattleGet3DPosXY(39)"), "number 11 number 5");
    EXPECT_TRUE(Boxes().empty());
}

// A refused call still returns what a script expects of it, zeros where numbers are due, and
// raises exactly one box.
TEST_F(BattleUnitScript, UnitsOutsideTheSlotsAreRefused) {
    struct Case {
        const char* call;
        const char* results;
        const char* box;
    };
    // 36 is the first number past the unit slots 0 to 35, while the 3D position also knows 39 and
    // refuses 40. Condition words must match in case: 'sleep' and 'keyman' work in the tests
    // below. 'char:x' cannot be read as a target, whereas 'char:36' can but finds no unit, hence
    // two different texts.
    const Case cases[] = {
        {"yfBattleGetPosXY(36)", "number 0 number 0", "Script Err at btl_get_xy : bad charno = 36"},
        {"yfBattleGetHP(-1)", "number 0", "Script Err at btl_get_hp : bad charno = -1"},
        {"yfBattleSetHP(40, 10)", "number 0", "Script Err at btl_set_hp : bad charno = 40"},
        {"yfBattleGetMP(36)", "number 0", "Script Err at btl_get_mp : bad charno = 36"},
        {"yfBattleSetMP(99, 1)", "number 0", "Script Err at btl_set_mp : bad charno = 99"},
        {"yfBattleGet3DPosXY(40)", "number 0 number 0",
         "Script Err at btl_get_3d_xy : failed to get 3d char pos"},
        {"yfBattleSetCharCondition(36, 'sleep', 1)", "", "Script Err at btl_set_char_cond : bad charno = 36"},
        {"yfBattleUpdateCharCondition(-2)", "", "Script Err at btl_update_char_cond : bad charno = -2"},
        {"yfBattleSetWaitTurnNum(36, 1)", "", "Script Err at btl_set_wait_turn_num : bad charno = 36"},
        {"yfBattleSetCharCondition(3, 'Sleep', 1)", "",
         "Script Err at btl_set_char_cond : bad condition type = Sleep"},
        {"yfBattleSetVictoryCondition('Keyman', 'x')", "",
         "Script Err at btl_set_victory_cond : bad clear type = Keyman"},
        {"yfBattleGetHP()", "number 0", "Script Err at btl_get_hp : bad arg(1) type : not number"},
        {"yfBattleGetAliveFriendCharNos(1)", "table",
         "Script Err at btl_get_alive_friend_charnos : bad arguments num = 1"},
        {"yfBattleChangeParamEx('enemy', 'luck', 1, '')", "",
         "Script Err at btl_change_param_ex : bad param type: luck"},
        {"yfBattleChangeParamEx('char:x', 'hp', 1, '')", "",
         "Script Err at btl_change_param_ex : bad target: char:x"},
        {"yfBattleChangeParamEx('char:36', 'hp', 1, '')", "",
         "Script Err at btl_change_param_ex : no target chars"},
        {"yfBattleChangeParamEx('enemy', 'hp', 1, 'pt')", "",
         "Script Err at btl_change_param_ex : bad unit: pt"},
        {"yfBattleChangeParamEx('char:2', 'str', 1, '')", "",
         "Script Err at btl_change_param_ex : failed to change param : error getting STR. charno:2"},
        {"yfBattleAddMagicEx('enemy', 20)", "", "Script Err at btl_add_magic_ex : bad magic no: 20"},
        {"yfBattleAddMagicEx('allies', 2)", "", "Script Err at btl_add_magic_ex : bad target: allies"},
    };
    Field().Unit(2)->m_str = 0; // an empty slot has no STR to change
    for (const Case& c : cases) {
        const std::string call = c.call;
        // The call runs here, once, before its boxes are read. Reading empties the list, or the
        // next row would see this box as well.
        const std::string results = Eval(call);
        EXPECT_EQ(results, c.results) << call;
        EXPECT_EQ(Boxes(), Texts{c.box}) << call;
    }
}

// SetUp placed no unit in slot 3 and there is no figure, yet the record takes the condition all
// the same; the box reports just the missing effect.
TEST_F(BattleUnitScript, ConditionsChangeTheRecordEvenWithoutAFigure) {
    Run("yfBattleSetCharCondition(3, 'sleep', 2.7)");
    EXPECT_EQ(Field().Unit(3)->m_states[YFQmUnitParam::kSleep].m_flag, 1);
    EXPECT_EQ(Field().Unit(3)->m_states[YFQmUnitParam::kSleep].m_turns, 2);
    // Boxes are not read between the two runs, so the box of the first call is still waiting and
    // the count below is 1 + 3 = 4.
    Run("yfBattleSetCharCondition(3, 'sleep', 0) yfBattleSetCharCondition(3, 'poison', 4)"
        "yfBattleSetCharCondition(3, 'afraid', 1)");
    // Zero turns ends the condition: flag and turns both return to 0.
    EXPECT_EQ(Field().Unit(3)->m_states[YFQmUnitParam::kSleep].m_flag, 0);
    EXPECT_EQ(Field().Unit(3)->m_states[YFQmUnitParam::kSleep].m_turns, 0);
    // Poison has fields of its own, unlike sleep and fear, which live in m_states.
    EXPECT_EQ(Field().Unit(3)->m_poisoned, 1);
    EXPECT_EQ(Field().Unit(3)->m_poisonTurns, 4);
    EXPECT_EQ(Field().Unit(3)->m_states[YFQmUnitParam::kFear].m_flag, 1);
    // The battle figures are made when a battle begins; before that each call says so.
    EXPECT_EQ(Boxes(), Texts(4, "Script Err at btl_set_char_cond : failed to set 3d char-condition effect"));
    Run("yfBattleUpdateCharCondition(3)");
    EXPECT_EQ(Boxes(), Texts{"Script Err at btl_update_char_cond : failed to set 3d char-condition effect"});
}

TEST_F(BattleUnitScript, VictoryConditionKeyUnitsAndWaitTurns) {
    Run("yfBattleSetVictoryCondition('keyman', 'Defeat the boss')");
    EXPECT_EQ(Field().GetVictoryCondition(), 1);
    EXPECT_EQ(State().GetVictoryConditionText(), "Defeat the boss");
    // Reads the six key unit slots in order; -1 marks an unused one.
    const auto keymen = [] {
        std::vector<int> units;
        for (int slot = 0; slot < 6; ++slot)
            units.push_back(Field().GetKeyman(slot));
        return units;
    };
    // A list that goes through fills the slots from the front and sets the rest to -1.
    Run("yfBattleSetKeymanList(20, 21)");
    EXPECT_EQ(keymen(), (std::vector<int>{20, 21, -1, -1, -1, -1}));
    // 38 is no unit slot, yet it raises no box: its place just becomes -1. Compare 40 below, which
    // is refused.
    Run("yfBattleSetKeymanList(20, 38)");
    EXPECT_EQ(keymen(), (std::vector<int>{20, -1, -1, -1, -1, -1}));
    // Arguments are stored one by one and a bad one stops the call. Here 20 replaces 1 before 40
    // is refused, and the rest is not cleared, so 2 to 6 stay from the first list.
    Run("yfBattleSetKeymanList(1, 2, 3, 4, 5, 6) yfBattleSetKeymanList(20, 40)");
    EXPECT_EQ(keymen(), (std::vector<int>{20, 2, 3, 4, 5, 6}));
    Run("yfBattleSetKeymanList(7, 'x')");
    EXPECT_EQ(keymen(), (std::vector<int>{7, 2, 3, 4, 5, 6}));
    Run("yfBattleSetKeymanList()");
    EXPECT_EQ(keymen(), (std::vector<int>(6, -1)));
    EXPECT_EQ(Boxes(), (Texts{"Script Err at btl_set_keyman_list : bad char no : 40",
                              "Script Err at btl_set_keyman_list : bad argument(2) type"}));

    // No call raises a box, but only the second takes effect: unit 0 stays at 0 for the same 3
    // that unit 5 accepts, and 101 turns are not kept for unit 6.
    Run("yfBattleSetWaitTurnNum(0, 3) yfBattleSetWaitTurnNum(5, 3) yfBattleSetWaitTurnNum(6, 101)");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Field().GetWaitTurns(0), 0);
    EXPECT_EQ(Field().GetWaitTurns(5), 3);
    EXPECT_EQ(Field().GetWaitTurns(6), 0);
}

TEST_F(BattleUnitScript, ParameterChangesFollowTheirTargets) {
    // MOV belongs to the commanders: "enemy" means the living enemy commanders.
    Run("yfBattleChangeParamEx('enemy', 'MOV', 1, '')");
    EXPECT_EQ(Field().Unit(18)->m_mov, 5);
    EXPECT_EQ(Field().Unit(19)->m_mov, 4);
    EXPECT_EQ(Field().Unit(21)->m_mov, 6);
    // HP by percent: the maximum and the HP both, also for a unit that is not alive.
    Field().Unit(7)->m_alive = 0;
    Field().Unit(7)->m_maxHp = 100;
    Run("yfBattleChangeParamEx('char:7', 'hp', 50, '%')");
    EXPECT_EQ(Field().Unit(7)->m_maxHp, 150);
    EXPECT_EQ(Field().Unit(7)->m_hp, 150);
    // 10 - 200 would be -190, so STR stops at its lower limit of 1. Commander 18 is no soldier and
    // keeps 10.
    Run("yfBattleChangeParamEx('enemy_soldier', 'str', -200, '')");
    EXPECT_EQ(Field().Unit(19)->m_str, 1);
    EXPECT_EQ(Field().Unit(18)->m_str, 10);
    // A drop rate of 0 stays 0.
    Field().Unit(18)->m_dropChance = 0;
    Field().Unit(21)->m_dropChance = 40;
    // The percentage is taken of the present value: 40 + 40 = 80, but 0 + 0 = 0.
    Run("yfBattleChangeParamEx('enemy_commander', 'droprate', 100, '%')");
    EXPECT_EQ(Field().Unit(18)->m_dropChance, 0);
    EXPECT_EQ(Field().Unit(21)->m_dropChance, 80);
    EXPECT_TRUE(Boxes().empty());

    using yf::battle_script::AdjustParamValue;
    // The arguments are value, amount, whether the amount is a percentage, and the lower and upper
    // limits.
    EXPECT_EQ(AdjustParamValue(10, 15.0f, true, 1, 100), 11); // 11.5 cut toward zero
    EXPECT_EQ(AdjustParamValue(10, -95.0f, false, 1, 100), 1);
    EXPECT_EQ(AdjustParamValue(90, 20.0f, false, 1, 100), 100);
    // Converting a float this large to an int is undefined in C++, so the limit has to apply
    // before the conversion.
    EXPECT_EQ(AdjustParamValue(10, 1.0e30f, false, 0, 30), 30);
}

TEST_F(BattleUnitScript, AddedSpellsFillTheFirstEmptySlot) {
    Field().Unit(2)->m_spells[0] = 5;
    Field().Unit(2)->m_magicCapable = 0;
    for (int16_t& slot : Field().Unit(8)->m_spells)
        slot = 1;
    // For unit 2, 5 is already in slot 0 and is not added twice, 7 goes to slot 1, and 0 adds
    // nothing. Unit 8 has no empty slot, so its 7 is dropped. None of this counts as an error.
    Run("yfBattleAddMagicEx('char:2', 5) yfBattleAddMagicEx('char:2', 7) yfBattleAddMagicEx('char:8', 7)"
        "yfBattleAddMagicEx('char:2', 0)");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Field().Unit(2)->m_magicCapable, 1);
    EXPECT_EQ(Field().Unit(2)->m_spells[0], 5);
    EXPECT_EQ(Field().Unit(2)->m_spells[1], 7);
    EXPECT_EQ(Field().Unit(2)->m_spells[2], 0);
    for (int16_t slot : Field().Unit(8)->m_spells)
        EXPECT_EQ(slot, 1);
}

} // namespace
