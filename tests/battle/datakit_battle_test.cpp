// datakit battle: unit records, unit sets and battle maps from their description, read back by
// the game's own loaders; a description with an error writes nothing and names its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle_fixture.h"
#include "datakit_runner.h"
#include "game/rules/battle_map_grid.h"
#include "platform/text/sjis.h"

namespace {

using battletest::StateTest;

using yf::test::DatakitRun;
using yf::test::Quote;

// Feeds a description to the datakit tool and judges what comes out: the exit code and error text
// first, then the written files, which m_state loads by bare name. Run may be called repeatedly
// within a test, and the output folder is then shared by all its calls.
class DatakitBattleTest : public StateTest {
protected:
    // Runs datakit battle on the text, writing into data/btl_param (and returns its result).
    DatakitRun Run(const std::string& text) {
        m_folder.Write("in.txt", text);
        // The folder must exist before WroteNothing looks, as is_empty throws on a missing path;
        // if it is already there, this does nothing.
        std::filesystem::create_directories(m_folder.File("data/btl_param"));
        return yf::test::RunDatakit(m_folder.Dir(), "battle " + Quote(m_folder.File("in.txt")) + " " +
                                                        Quote(m_folder.File("data/btl_param")));
    }
    bool WroteNothing() const { return std::filesystem::is_empty(m_folder.File("data/btl_param")); }
};

// A line at the margin opens a unit, set or map, and the indented lines below are its settings.
// The units stand above the set because a slot may name only a unit already declared.
const char* kBattle = R"(# two units, a set and a map
unit hero.par
  name タム
  type tam
  side ally
  hp 120
  str 14
  attribute fire
  class knight
  weaponkind sword
  weapon 1
  skills 7 3
  spells 2 5
  drop 1 60
unit beast.par   # a large enemy
  name 飛竜
  type dra1
  side enemy
  large
  mov 6
set pair.par
  cell 0 4 5
  slot 18 beast.par 10 3
  slot 19 hero.par 12 3
map field.qm
  row 2 ..~^X...........................
  escape 0 30 1 31
  start 18 10 3
  start 0 4 5
)";

TEST_F(DatakitBattleTest, FilesLoadThroughTheGamesLoaders) {
    const DatakitRun r = Run(kBattle);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    YFQmUnitParam hero;
    ASSERT_EQ(m_state.LoadUnitParamFile("hero.par", &hero), 1);
    // The record holds the name in Shift-JIS, so the expected text is converted before comparing.
    EXPECT_EQ(std::string(hero.m_name), yf::platform::Sjis("タム"));
    EXPECT_EQ(std::string(hero.m_unitType), "tam");
    EXPECT_EQ(hero.m_side, 1);
    // The description mentions neither this nor being on the field; both read 1 after loading.
    EXPECT_EQ(hero.m_alive, 1);
    EXPECT_EQ(hero.m_onField, 1);
    EXPECT_EQ(hero.m_maxHp, 120);
    // One hp line fills both the maximum and the present HP, as str does for base and present STR.
    EXPECT_EQ(hero.m_hp, 120);
    EXPECT_EQ(hero.m_baseStr, 14);
    EXPECT_EQ(hero.m_str, 14);
    EXPECT_EQ(hero.m_attribute, kAttributeFire);
    EXPECT_EQ(hero.m_class, kClassKnight);
    EXPECT_EQ(hero.m_weaponKind, kWeaponKindSword);
    EXPECT_EQ(hero.m_weapon, 1);
    EXPECT_EQ(hero.m_skills[0], 7);
    EXPECT_EQ(hero.m_skills[1], 3);
    EXPECT_EQ(hero.m_spells[1], 5);
    EXPECT_EQ(hero.m_magicCapable, 1);
    EXPECT_EQ(hero.m_dropItem, 1);
    EXPECT_EQ(hero.m_dropChance, 60);

    // The set: the enemies with their commander and cells; the player's slot keeps its record
    // and takes the set's cell.
    Place(0, battletest::Record("kept", true, 0));
    ASSERT_EQ(m_state.LoadAllEnemies("pair.par"), 1);
    EXPECT_EQ(std::string(m_field->Unit(0)->m_name), "kept");
    EXPECT_EQ(m_field->Unit(0)->m_startX, 4);
    EXPECT_EQ(m_field->Unit(0)->m_startY, 5);
    EXPECT_EQ(m_field->Unit(18)->m_large, 1);
    EXPECT_EQ(m_field->Unit(18)->m_side, 0);
    EXPECT_EQ(m_field->Unit(18)->m_x, 10);
    // The set names no commander: 19 falls in the trio that starts at 19 - 19 % 3 = 18.
    EXPECT_EQ(m_field->Unit(19)->m_commander, 18);
    EXPECT_EQ(m_field->Unit(19)->m_x, 12);
    EXPECT_EQ(m_field->Unit(20)->m_onField, 0);
    // Slots 18 and 19 form one trio, hence the single group. The leader's "large" setting shows in
    // its unit info as a footprint of 3.
    ASSERT_EQ(m_state.RebuildUnitGroups(), 1);
    ASSERT_EQ(m_state.GetEnemyGroupCount(), 1);
    EXPECT_EQ(m_state.GetUnitInfo(18)->m_footprint, 3);

    // The map, with its terrain kinds.
    m_folder.Write("data/btl_map/field.qm",
                   yf::test::ReadWholeFile(m_folder.File("data/btl_param/field.qm")));
    ASSERT_EQ(m_state.LoadBattleMap("field.qm"), 1);
    const YFQmBattleMapGrid& grid = *m_state.MapGrid();
    // The arguments are column and row. Row 2 begins ..~^X, so columns 1 to 4 read . ~ ^ X as 0,
    // 1, 2, 3.
    EXPECT_EQ(grid.GetTerrain(1, 2), 0);
    EXPECT_EQ(grid.GetTerrain(2, 2), 1);
    EXPECT_EQ(grid.GetTerrain(3, 2), 2);
    EXPECT_EQ(grid.GetTerrain(4, 2), 3);
    // The escape line gives two corners, both included: 0 30 to 1 31 holds x 1 but not x 2.
    EXPECT_EQ(grid.GetEscapeValue(1, 31), 1);
    EXPECT_EQ(grid.GetEscapeValue(2, 31), 0);
    EXPECT_EQ(grid.GetUnitAt(11, 4), 18); // the large unit covers 3 x 3 cells
    m_state.BuildTerrainMap();
    EXPECT_EQ(m_state.GetTerrainMap()[YFQmBattleMapGrid::Index(4, 2)], 3);
}

TEST_F(DatakitBattleTest, ErrorsNameTheirLineAndWriteNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The range cases use the first value past the limit, such as 501 for 0..500. The long name
    // has ten characters of two bytes, 20 against the 19 allowed. The empty description and the
    // repeated name are errors of the whole text and carry no line number.
    const Case cases[] = {
        {"unit a.par\n  hp\n", "line 2: \"hp\" takes 1 value"},
        // Each value within what the game holds, so that a save of the party loads again.
        {"unit a.par\n  hp 501\n", "line 2: 501 lies outside 0..500"},
        {"unit a.par\n  mp 1000\n", "line 2: 1000 lies outside 0..999"},
        {"unit a.par\n  str 81\n", "line 2: 81 lies outside 0..80"},
        {"unit a.par\n  mov 21\n", "line 2: 21 lies outside 0..20"},
        {"unit a.par\n  comlv 31\n", "line 2: 31 lies outside 0..30"},
        {"unit a.par\n  armor 30\n", "line 2: 30 lies outside 0..29"},
        {"unit a.par\n  jewel 20\n", "line 2: 20 lies outside 0..19"},
        {"unit a.par\n  side middle\n", "line 2: \"middle\" is not one of the words this setting takes"},
        {"unit a.par\n  name あいうえおかきくけこ\n",
         "line 2: \"あいうえおかきくけこ\" is longer than 19 bytes in Shift-JIS"},
        {"unit a.par\n  speed 3\n", "line 2: \"speed\" is no setting of a unit"},
        {"unit ../a.par\n", "line 1: a file name may not hold / or \\"},
        {"set s.par\n  slot 3 ghost.par 1 1\n", "line 2: no unit \"ghost.par\" is declared above"},
        {"map m.qm\n  row 0 ....\n", "line 2: a row has 32 cells"},
        {"map m.qm\n  row 0 ..............................?.\n", "line 2: '?' is no terrain (. ~ ^ X)"},
        {"map m.qm\n  start 36 1 1\n", "line 2: 36 lies outside 0..35"},
        {"  hp 3\n", "line 1: \"hp\" comes before any unit, set or map"},
        {"# nothing\n", "describes no unit, set or map"},
        {"unit a.par\nunit b.par\nunit a.par\n", "a.par is described twice"},
    };
    for (const Case& c : cases) {
        const DatakitRun r = Run(c.text);
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.text << " gave " << r.err;
        // In the last case a.par and b.par are complete before the repeat turns up, so no file may
        // be written until the whole description has been checked.
        EXPECT_TRUE(WroteNothing()) << c.text;
    }
}

} // namespace
