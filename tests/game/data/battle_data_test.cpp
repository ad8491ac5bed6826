/*
 * Checks how the battle data moves units between its parameter stock, its soldier stock and the
 * field, using real record files in a temporary game folder. The fixture makes that folder the
 * game root, creates the battle objects, then registers two soldier definitions and the stock
 * entry tam, which tests join into slot 3. A join fills field slots and their info entries;
 * withdrawing and writing back carry results to the stock entry and the soldier stock. Info
 * entries take over a unit's state when groups are rebuilt, so a test that changes m_alive on the
 * field rebuilds before it writes back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/data/battle_data.h"
#include "game/rules/battle_field.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "memory_file.h"

namespace {

using yf::test::MemoryFile;
using yf::test::TempDir;

// The battle data with a plain regrouping in place of the battle flow: every on-field unit's
// info entry is refreshed from its record, and a commander's group holds the on-field units of
// its trio.
class TestBattleData : public YFQmBattleData {
public:
    int32_t RebuildUnitGroups() override {
        ++rebuilds;
        for (int slot = 0; slot < YFQmBattleField::kUnitCount; ++slot) {
            const YFQmUnitParam& u = *BattleField()->Unit(slot);
            YFQmBattleUnitInfo& info = *GetUnitInfo(slot);
            info.m_onField = u.m_onField;
            // An off-field slot gets its flag cleared and nothing more: the name, number and alive
            // state in the entry stay those of the last unit that stood there.
            if (!u.m_onField)
                continue;
            info.m_name = u.m_name;
            info.m_unitNumber = slot;
            info.m_alive = u.m_alive;
            // A commander is its own commander: with m_commander 3 in slots 3 and 4, slot 3 is
            // marked as leader and slot 4 is not.
            info.m_leader = u.m_commander == slot ? 1 : 0;
        }
        return 1;
    }
    bool GetGroupMembers(int32_t leader, int32_t* members) const override {
        // Set before the checks, so that a false result still leaves both entries defined.
        members[0] = members[1] = -1;
        const YFQmUnitParam* u = BattleField()->Unit(leader);
        if (!u || u->m_commander != leader)
            return false;
        // A member keeps its place: for leader 3, unit 5 goes to members[1] even when unit 4 has
        // another commander and members[0] stays -1.
        for (int i = 1; i <= 2; ++i)
            if (BattleField()->Unit(leader + i)->m_commander == leader)
                members[i - 1] = leader + i;
        return true;
    }
    int rebuilds = 0;
};

YFQmUnitParam Record(const char* name, bool large = false) {
    YFQmUnitParam u;
    // The zero fill also ends the name: strncpy copies at most one character less than the field
    // holds, so the last byte stays 0.
    std::memset(&u, 0, sizeof(u));
    std::strncpy(u.m_name, name, sizeof(u.m_name) - 1);
    u.m_alive = 1;
    u.m_onField = 1;
    u.m_large = large ? 1 : 0;
    return u;
}

std::vector<uint8_t> UnitRecordBytes(const YFQmUnitParam& u) {
    MemoryFile file = MemoryFile::ForWriting();
    {
        // The archive works on the stream, so it is declared second and destroyed first; both are
        // gone before the bytes are taken.
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        YFQmBattleFiles::WriteUnitParamRecord(archive, &u);
    }
    return file.Bytes();
}

class BattleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        yf::SetGameRoot(m_dir.Path());
        // The pack manager is one instance for the whole process, so whatever an earlier test left
        // in it is dropped.
        YFPackManager::Instance().Clear();
        ASSERT_EQ(m_data.CreateBattleObjects(), 1);
        // Taken after creation, since BattleField() is null until then.
        m_field = m_data.BattleField();
        DefineSoldier("sol1", "sol1.par", Record("soldier"));
        DefineSoldier("dra1", "dra1.par", Record("dragon", true));
        const YFQmUnitParam tam = Record("tam");
        ASSERT_EQ(m_data.StoreParamsStockEntry("tam", &tam), 1);
    }
    // The root names a folder that belongs to m_dir, so it is reset while that member still
    // exists.
    void TearDown() override { yf::SetGameRoot(""); }
    // The file is written before the definition that names it is added, so the record can be found
    // whenever the battle data reads it.
    void DefineSoldier(const char* id, const char* file, const YFQmUnitParam& record) {
        m_dir.Write(std::string("data/btl_param/") + file, UnitRecordBytes(record));
        YFQmSoldierInfo info;
        info.m_soldierId = id;
        info.m_parameterFile = file;
        m_data.AddSoldierInfo(info);
    }
    // The lookup is not checked for null: SetUp has stored tam before a test body runs.
    YFQmParamsStockEntry& Tam() { return *m_data.ParamsStock().Find("tam"); }
    // Joins tam into slot 3 as the battle script does, then regroups.
    void JoinTam(bool indoor) {
        m_data.SetStageFlags(3);
        // A failed ASSERT returns from this helper alone; the calling test would carry on.
        ASSERT_EQ(m_data.JoinAllyCommander("tam", 3, m_data.UsesSoldiers(), indoor, true), 1);
        ASSERT_EQ(m_data.RebuildUnitGroups(), 1);
    }

    TempDir m_dir;
    TestBattleData m_data;
    YFQmBattleField* m_field = nullptr;
};

TEST(BattleDataCreationTest, CreatesOnceWithTablesInPlace) {
    YFQmBattleData data;
    EXPECT_EQ(data.BattleField(), nullptr);
    EXPECT_EQ(data.ResetStage(), -1);
    EXPECT_EQ(data.ClearUnit(0), -1);
    ASSERT_EQ(data.CreateBattleObjects(), 1);
    YFQmBattleField* field = data.BattleField();
    ASSERT_NE(field, nullptr);
    EXPECT_NE(data.MapGrid(), nullptr);
    EXPECT_NE(data.ItemDatabase(), nullptr);
    EXPECT_NE(data.SoldierStock(), nullptr);
    EXPECT_EQ(data.UnitTypes().GetCount(), 17);
    EXPECT_EQ(data.WeaponInfos().GetCount(), 100);
    // The spell and technique tables are filled and the units stand on the grid.
    char name[32] = "";
    field->GetSpellName(1, name);
    EXPECT_NE(name[0], 0);
    field->GetSpecialName(1, name);
    EXPECT_NE(name[0], 0);
    const YFQmUnitParam& first = *field->Unit(0);
    EXPECT_EQ(data.MapGrid()->GetUnitAt(first.m_startX, first.m_startY), 0);
    // A second call is refused and leaves the field pointer and the 17 types as they were, so
    // pointers taken after the first call stay valid.
    EXPECT_EQ(data.CreateBattleObjects(), -1);
    EXPECT_EQ(data.BattleField(), field);
    EXPECT_EQ(data.UnitTypes().GetCount(), 17);
    EXPECT_TRUE(data.IsCreated());
}

TEST(BattleDataCreationTest, StageDefaultsAndActionMaps) {
    YFQmBattleData data;
    data.CreateBattleObjects();
    std::string text;
    data.GetWeatherText(&text);
    // The expected bytes are Shift-JIS, where the second byte of a character may look like ASCII:
    // the V here belongs to the last character.
    EXPECT_EQ(text, "\x90\xB0\x93V"); // 晴天
    data.GetTerrainText(&text);
    EXPECT_EQ(text, "\x8Fs\x8C\xAF\x92n");                                   // 峻険地
    EXPECT_EQ(data.GetVictoryConditionText(), "\x93G\x82\xCC\x91S\x96\xC5"); // 敵の全滅
    EXPECT_EQ(data.GetUnitActionNames(5), nullptr);
    data.GetUnitInfo(5)->m_unitTypeId = 2;
    EXPECT_EQ(GetUnitTypeAction(data.GetUnitActionNames(5), "attack"), "kor:castmagic");
    // Type id 99 has no entry of its own, so the lookup falls back to the one registered as
    // default. Slot 40, past the 36 units, gets the same fallback instead of null.
    data.GetUnitInfo(5)->m_unitTypeId = 99;
    auto* fallback = new YFQmUnitTypeActions;
    data.UnitTypes().Register(fallback, "default");
    EXPECT_EQ(data.GetUnitActionNames(5), fallback);
    EXPECT_EQ(data.GetUnitActionNames(40), fallback);
}

TEST(BattleDataCreationTest, TextsReadTheFieldsOwnItems) {
    YFQmBattleData data;
    std::string text = "kept";
    // Before creation both calls fail and must leave the caller's text alone.
    EXPECT_EQ(data.BuildWeaponStatText(1, &text), -1);
    EXPECT_EQ(data.GetUnitClassName(0, &text), -1);
    EXPECT_EQ(text, "kept");
    data.CreateBattleObjects();
    // The filled item database: weapon 1 is a melee weapon with power, hit and critical.
    ASSERT_EQ(data.BuildWeaponStatText(1, &text), 1);
    EXPECT_EQ(text.rfind("STR", 0), 0u) << text;
    data.BattleField()->Unit(0)->m_class = kClassDragon;
    ASSERT_EQ(data.GetUnitClassName(0, &text), 1);
    EXPECT_EQ(text, "dragon");
}

TEST_F(BattleDataTest, NewestSoldierDefinitionWins) {
    YFQmSoldierInfo info;
    info.m_soldierId = "sol1";
    info.m_displayName = "new";
    m_data.AddSoldierInfo(info);
    // SetUp has already defined sol1 and dra1, so a count of 2 shows that the new sol1 took the
    // place of the old one.
    EXPECT_EQ(m_data.GetSoldierInfoCount(), 2);
    EXPECT_EQ(m_data.FindSoldierInfo("sol1")->m_displayName, "new");
    EXPECT_EQ(m_data.FindSoldierInfo("gun1"), nullptr);
}

TEST_F(BattleDataTest, StoringKeepsTheEntrysListsAndNewNamesGoLast) {
    Tam().m_soldier = "sol1";
    Tam().m_className = "knight";
    YFQmUnitParam changed = Record("tam2");
    ASSERT_EQ(m_data.StoreParamsStockEntry("tam", &changed), 1);
    EXPECT_STREQ(Tam().m_record.m_name, "tam2");
    EXPECT_EQ(Tam().m_soldier, "sol1");
    EXPECT_EQ(Tam().m_className, "knight");
    ASSERT_EQ(m_data.StoreParamsStockEntry("kor", &changed), 1);
    // tam holds index 0 from SetUp, so a new name lands at 1.
    EXPECT_EQ(m_data.ParamsStock().GetNameAt(1), "kor");
    EXPECT_EQ(m_data.StoreParamsStockEntry("kor", nullptr), -1);
    EXPECT_EQ(m_data.WriteBackUnit("kor", 36), -1);
}

TEST_F(BattleDataTest, JoiningPlacesTheCommanderAndItsSoldier) {
    Tam().m_soldier = "sol1";
    JoinTam(false);
    // Record() leaves m_commander 0, so the 3 in the field and in the stock record both come from
    // the join. The soldier takes the slot after its commander.
    EXPECT_EQ(m_field->Unit(3)->m_commander, 3);
    EXPECT_EQ(Tam().m_record.m_commander, 3);
    EXPECT_STREQ(m_field->Unit(4)->m_name, "soldier");
    EXPECT_EQ(m_field->Unit(4)->m_commander, 3);
    EXPECT_EQ(m_data.GetUnitInfo(3)->m_sourceKind, YFQmBattleUnitInfo::kFromParamsStock);
    EXPECT_EQ(m_data.GetUnitInfo(3)->m_sourceName, "tam");
    EXPECT_EQ(m_data.GetUnitInfo(4)->m_sourceKind, YFQmBattleUnitInfo::kFromSoldierStock);
    EXPECT_EQ(m_data.GetUnitInfo(4)->m_sourceName, "sol1");
    EXPECT_EQ(m_data.JoinAllyCommander("nobody", 3, true, false, true), -1);
    EXPECT_EQ(m_data.JoinAllyCommander("tam", 36, true, false, true), -1);
}

TEST_F(BattleDataTest, DragonsStayOutOfIndoorStages) {
    Tam().m_soldier = "dra1";
    // Copied before the join, to prove that slot 4 is not written at all when the dragon is turned
    // away.
    const YFQmUnitParam before = *m_field->Unit(4);
    JoinTam(true);
    EXPECT_EQ(Tam().HasSoldier(), 0);
    // The refused dragon leaves tam's entry but is not lost: it goes into the soldier stock.
    EXPECT_EQ(m_data.SoldierStock()->GetCount("dra1"), 1);
    EXPECT_EQ(std::memcmp(m_field->Unit(4), &before, sizeof(before)), 0);
}

TEST_F(BattleDataTest, DeployingTakesFromTheStock) {
    JoinTam(false);
    EXPECT_EQ(m_data.DeploySoldier(3, "sol1"), -1); // none in the stock
    EXPECT_EQ(Tam().HasSoldier(), 0);
    m_data.SoldierStock()->Add("sol1");
    m_data.SoldierStock()->Add("sol1");
    EXPECT_EQ(m_data.DeploySoldier(4, "sol1"), -1); // not a commander
    ASSERT_EQ(m_data.DeploySoldier(3, "sol1"), 1);
    EXPECT_EQ(Tam().GetSoldier(0), "sol1");
    EXPECT_EQ(m_data.SoldierStock()->GetCount("sol1"), 1);
    EXPECT_STREQ(m_field->Unit(4)->m_name, "soldier");
    // tam already has a soldier, which has its own result, -10. Nothing is taken for it: two were
    // added, one was deployed, one is left.
    EXPECT_EQ(m_data.DeploySoldier(3, "sol1"), -10);
    EXPECT_EQ(m_data.SoldierStock()->GetCount("sol1"), 1);
}

TEST_F(BattleDataTest, WithdrawingReturnsTheSoldier) {
    Tam().m_soldier = "sol1";
    JoinTam(false);
    EXPECT_EQ(m_data.WithdrawSoldier(3), -1); // a commander, not a soldier
    ASSERT_EQ(m_data.WithdrawSoldier(4), 1);
    EXPECT_EQ(Tam().HasSoldier(), 0);
    EXPECT_EQ(m_data.SoldierStock()->GetCount("sol1"), 1);
    EXPECT_EQ(m_field->Unit(4)->m_onField, 0);
    EXPECT_EQ(m_data.GetUnitInfo(4)->m_sourceKind, YFQmBattleUnitInfo::kNone);
    // The source name outlives the withdrawal, so the kind, not the name, tells whether the entry
    // still has a source.
    EXPECT_EQ(m_data.GetUnitInfo(4)->m_sourceName, "sol1");
    // The slot is empty by now, so a repeated call cannot put the same soldier into the stock
    // twice.
    EXPECT_EQ(m_data.WithdrawSoldier(4), -1);
}

TEST_F(BattleDataTest, WriteBackDropsADeadSoldierAndKeepsTheStock) {
    Tam().m_soldier = "sol1";
    JoinTam(false);
    m_field->Unit(3)->m_hp = 17;
    m_field->Unit(4)->m_alive = 0;
    // Carries the soldier's m_alive of 0 from the field record into its info entry before the
    // write-back.
    m_data.RebuildUnitGroups();
    ASSERT_EQ(m_data.WriteBackParams(), 1);
    EXPECT_EQ(Tam().m_record.m_hp, 17);
    EXPECT_EQ(Tam().HasSoldier(), 0);
    // Unlike a withdrawn soldier, a dead one does not return to the stock.
    EXPECT_EQ(m_data.SoldierStock()->GetKindCount(), 0);
    EXPECT_EQ(m_data.GetUnitInfo(3)->m_sourceKind, YFQmBattleUnitInfo::kNone);
}

TEST_F(BattleDataTest, WriteBackKeepsASurvivingSoldier) {
    Tam().m_soldier = "sol1";
    JoinTam(false);
    ASSERT_EQ(m_data.WriteBackParams(), 1);
    EXPECT_EQ(Tam().GetSoldier(0), "sol1");
}

TEST_F(BattleDataTest, ResetAndClearTakeUnitsOffTheField) {
    JoinTam(false);
    ASSERT_EQ(m_data.ClearUnit(3), 1);
    EXPECT_EQ(m_field->Unit(3)->m_onField, 0);
    EXPECT_EQ(m_data.GetUnitInfo(3)->m_sourceKind, YFQmBattleUnitInfo::kNone);
    EXPECT_EQ(m_data.ClearUnit(36), -1);
    YFQmUnitParam enemy = Record("enemy");
    ASSERT_EQ(m_data.PlaceUnit(20, &enemy, YFQmBattleUnitInfo::kPlacedByScript, ""), 1);
    // Units stand in trios led by their first slot: 20 lies in 18 to 20, so its commander is 20 -
    // 20 % 3 = 18.
    EXPECT_EQ(m_field->Unit(20)->m_commander, 18);
    ASSERT_EQ(m_data.ResetStage(), 1);
    for (int slot = 0; slot < 36; ++slot)
        ASSERT_EQ(m_field->Unit(slot)->m_onField, 0);
    EXPECT_EQ(m_data.GetUnitInfo(20)->m_sourceKind, YFQmBattleUnitInfo::kNone);
}

} // namespace
