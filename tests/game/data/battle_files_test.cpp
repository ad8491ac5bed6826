/*
 * Checks the loaders that read battle maps, whole unit sets and single unit records by file name,
 * where a member of data/par.pak is tried before a loose record file. The helpers build their
 * input with the game's own writing code, so tests start from well-formed bytes and damage them by
 * cutting the end off. The fixture fills the field with records named "before" whose HP is the
 * slot number, which lets a test tell what a load replaced. Start rows tell the sources apart as
 * well: 0 comes from the fixture, 1 from a unit set and 2 from a map.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/data/battle_files.h"
#include "game/data/battle_map_file.h"
#include "game/rules/battle_field.h"
#include "io/binary_archive.h"
#include "io/debug_log.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_writer.h"
#include "memory_file.h"

namespace {

using yf::test::MemoryFile;
using yf::test::TempDir;

// Bytes of whatever a storing archive writes.
template <typename F> std::vector<uint8_t> Stored(F write) {
    MemoryFile file = MemoryFile::ForWriting();
    {
        // The inner block destroys the archive, then the stream, before the bytes are read back
        // from the memory file.
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        write(archive);
    }
    return file.Bytes();
}

YFQmUnitParam Named(const char* name, int hp) {
    YFQmUnitParam u;
    // Zeroing the whole struct, with any padding in it, is what lets tests compare complete
    // records with memcmp.
    std::memset(&u, 0, sizeof(u));
    std::strncpy(u.m_name, name, sizeof(u.m_name) - 1);
    u.m_hp = static_cast<int16_t>(hp);
    return u;
}

std::vector<uint8_t> RecordFile(const YFQmUnitParam& u) {
    return Stored([&](YFBinaryArchive& a) { EXPECT_EQ(YFQmBattleFiles::WriteUnitParamRecord(a, &u), 1); });
}

// Counts line ends, so text after the last one would not be counted.
int CountLines(const std::string& text) {
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

class BattleFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        yf::SetGameRoot(m_dir.Path());
        YFPackManager::Instance().Clear();
        // Tests count the lines the loaders log to stderr, so the log has to be on.
        yf::EnableDebugLog();
        m_field.AttachGrid(std::make_unique<YFQmBattleMapGrid>());
        for (int slot = 0; slot < 36; ++slot) {
            *m_field.Unit(slot) = Named("before", slot);
            // The grid is 32 cells wide, so slots 32 to 35 wrap round and share the start cells of
            // slots 0 to 3. This sets the records only; no unit is put on the grid yet.
            m_field.Unit(slot)->m_startX = static_cast<int16_t>(slot % 32);
            m_field.Unit(slot)->m_startY = 0;
        }
    }
    void TearDown() override {
        // The packs are dropped before the root changes, so that no later test meets a pack from
        // this folder.
        YFPackManager::Instance().Clear();
        yf::SetGameRoot("");
    }
    void WritePack(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
        yf::PackWriter writer;
        for (const auto& [name, data] : members)
            ASSERT_TRUE(writer.AddMember(name, data));
        // The writer gets a plain path, so the folder is made first.
        std::filesystem::create_directories(m_dir.File("data"));
        ASSERT_TRUE(writer.Write(m_dir.File("data/par.pak")));
        // Makes the manager forget the pack it may have read already. Without this, a test that
        // writes par.pak several times could go on reading the earlier one.
        YFPackManager::Instance().Clear();
    }
    // A unit set whose slot s is named name with HP base + s and starts at (s, 1).
    static std::vector<uint8_t> UnitSet(const char* name, int base) {
        // No grid is attached, since writing a unit set takes the records alone. With base 10,
        // slot 20 gets HP 30 and cell (20, 1), and slot 33 wraps to cell (1, 1).
        YFQmBattleField source;
        for (int slot = 0; slot < 36; ++slot) {
            *source.Unit(slot) = Named(name, base + slot);
            source.Unit(slot)->m_startX = source.Unit(slot)->m_x = static_cast<int16_t>(slot % 32);
            source.Unit(slot)->m_startY = source.Unit(slot)->m_y = 1;
        }
        return Stored([&](YFBinaryArchive& a) { source.SerializeUnitSet(a); });
    }
    // A map whose cell (x, y) has terrain terrainOf(x, y) and every unit slot starts at (slot % 32, 2).
    template <typename F> static std::vector<uint8_t> Map(F terrainOf) {
        YFQmBattleField source;
        // A map needs the grid in both directions: its terrain is written from there. The units
        // contribute their cells, not their names or HP.
        source.AttachGrid(std::make_unique<YFQmBattleMapGrid>());
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                source.Grid()->SetTerrain(x, y, terrainOf(x, y));
        for (int slot = 0; slot < 36; ++slot) {
            source.Unit(slot)->m_startX = source.Unit(slot)->m_x = static_cast<int16_t>(slot % 32);
            source.Unit(slot)->m_startY = source.Unit(slot)->m_y = 2;
        }
        return Stored([&](YFBinaryArchive& a) { YFQmBattleMapFile::SerializeMap(a, &source); });
    }

    TempDir m_dir;
    YFQmBattleField m_field;
};

TEST_F(BattleFilesTest, PackMemberBeforeLooseFile) {
    // The member name differs in case from the name asked for, so this also shows that pack lookup
    // ignores case.
    WritePack({{"HERO.PAR", RecordFile(Named("packed", 7))}});
    m_dir.Write("data/btl_param/hero.par", RecordFile(Named("loose", 8)));
    YFQmUnitParam record;
    ASSERT_EQ(YFQmBattleFiles::LoadUnitParamFile("hero.par", &record), 1);
    EXPECT_STREQ(record.m_name, "packed");
    EXPECT_EQ(record.m_hp, 7);
}

TEST_F(BattleFilesTest, LooseFileFoundWithoutRegardToCase) {
    m_dir.Write("Data/Btl_Param/Hero.PAR", RecordFile(Named("loose", 8)));
    YFQmUnitParam record;
    ASSERT_EQ(YFQmBattleFiles::LoadUnitParamFile("hero.par", &record), 1);
    EXPECT_STREQ(record.m_name, "loose");
}

TEST_F(BattleFilesTest, MemberWithAnotherTagGivesWayToTheLooseFile) {
    // The two members fail in different ways: hero.par holds a map where a record is wanted, while
    // set.par starts as a unit file should but ends after one record.
    WritePack({{"hero.par", Map([](int, int) { return 0; })}, {"set.par", RecordFile(Named("one", 1))}});
    m_dir.Write("data/btl_param/hero.par", RecordFile(Named("loose", 8)));
    m_dir.Write("data/btl_param/set.par", UnitSet("loose set", 100));
    YFQmUnitParam record;
    ASSERT_EQ(YFQmBattleFiles::LoadUnitParamFile("hero.par", &record), 1);
    EXPECT_STREQ(record.m_name, "loose");
    // The short member (one record of a set of 36) leaves nothing behind before the loose set.
    ASSERT_EQ(YFQmBattleFiles::LoadBattleParams(&m_field, "set.par"), 1);
    EXPECT_STREQ(m_field.Unit(35)->m_name, "loose set");
    // The loose set starts at 100, so slot 35 must have 100 + 35 = 135; a plain 35 would be the
    // value from SetUp.
    EXPECT_EQ(m_field.Unit(35)->m_hp, 135);
}

TEST_F(BattleFilesTest, MissingFilesFailWithOneLogLineEach) {
    WritePack({{"other.par", RecordFile(Named("x", 1))}});
    YFQmUnitParam record = Named("kept", 3);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(YFQmBattleFiles::LoadBattleMap(&m_field, "none.map"), -1);
    EXPECT_EQ(YFQmBattleFiles::LoadUnitParamFile("none.par", &record), -1);
    // A missing unit set gives 0, not the -1 of the other two loaders; an empty name or a damaged
    // set does give -1.
    EXPECT_EQ(YFQmBattleFiles::LoadBattleParams(&m_field, "none.par"), 0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // One line per failed load, although a record is looked for both in the pack and as a loose
    // file.
    EXPECT_EQ(CountLines(log), 3) << log;
    EXPECT_NE(log.find("PAK<data\\par.pak>"), std::string::npos);
    EXPECT_NE(log.find("<none.map>"), std::string::npos);
    EXPECT_STREQ(record.m_name, "kept");
    EXPECT_STREQ(m_field.Unit(0)->m_name, "before");
}

TEST_F(BattleFilesTest, EmptyNamesFailWithoutLookingExceptForSingleRecords) {
    YFQmBattleFiles::TerrainKindMap terrain;
    YFQmUnitParam record;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(YFQmBattleFiles::LoadBattleMap(&m_field, ""), -1);
    EXPECT_EQ(YFQmBattleFiles::LoadBattleParams(&m_field, ""), -1);
    EXPECT_EQ(YFQmBattleFiles::LoadAllEnemies(&m_field, ""), -1);
    EXPECT_EQ(YFQmBattleFiles::LoadAndShowBattleMap(&m_field, "", &terrain, {}), -1);
    EXPECT_EQ(CountLines(::testing::internal::GetCapturedStderr()), 0);
    ::testing::internal::CaptureStderr();
    // The single record loader does not turn an empty name away early: it searches, fails and logs
    // that.
    EXPECT_EQ(YFQmBattleFiles::LoadUnitParamFile("", &record), -1);
    EXPECT_EQ(CountLines(::testing::internal::GetCapturedStderr()), 1);
}

TEST_F(BattleFilesTest, LoadersNeedAFieldAndTheMapLoaderItsGrid) {
    // The file exists and is whole, so the first two failures below can come only from the missing
    // grid or field.
    m_dir.Write("data/btl_map/a.map", Map([](int, int) { return 1; }));
    YFQmBattleField bare;
    EXPECT_EQ(YFQmBattleFiles::LoadBattleMap(&bare, "a.map"), -1);
    EXPECT_EQ(YFQmBattleFiles::LoadBattleMap(nullptr, "a.map"), -1);
    EXPECT_EQ(YFQmBattleFiles::LoadBattleParams(nullptr, "a.map"), -1);
}

// Damaged files fail and leave what they read: the records of a set read before the damage stay
// in their slots (the record cut short is partly filled: its name is read), except that the enemy
// loader gives the player's slots 0..17 their own records back; a single record is zeroed, then
// partly filled.
TEST_F(BattleFilesTest, DamagedLooseFilesFailAndLeaveWhatTheyRead) {
    std::vector<uint8_t> set = UnitSet("new", 50);
    // Cuts into the last record, behind its name: slots 0 to 34 are complete, and slot 35 has its
    // new name but not all of its values.
    set.resize(set.size() - 100);
    m_dir.Write("data/btl_param/set.par", set);
    std::vector<uint8_t> single = RecordFile(Named("cut", 1));
    single.resize(single.size() - 1);
    m_dir.Write("data/btl_param/one.par", single);

    EXPECT_EQ(YFQmBattleFiles::LoadBattleParams(&m_field, "set.par"), -1);
    for (int slot = 0; slot < 36; ++slot)
        ASSERT_STREQ(m_field.Unit(slot)->m_name, "new") << slot;

    // The failed load above has renamed all the slots, so they are set back before the enemy
    // loader is tried on the same file.
    for (int slot = 0; slot < 36; ++slot)
        *m_field.Unit(slot) = Named("before", slot);
    EXPECT_EQ(YFQmBattleFiles::LoadAllEnemies(&m_field, "set.par"), -1);
    // Stops before slot 35, whose record was cut short. Slots 0 to 17 must have their own HP back
    // even though the load failed, and slot 18 has 50 + 18 = 68.
    for (int slot = 0; slot < 35; ++slot) {
        ASSERT_STREQ(m_field.Unit(slot)->m_name, slot < 18 ? "before" : "new") << slot;
        ASSERT_EQ(m_field.Unit(slot)->m_hp, slot < 18 ? slot : 50 + slot) << slot;
    }

    YFQmUnitParam record = Named("kept", 3);
    EXPECT_EQ(YFQmBattleFiles::LoadUnitParamFile("one.par", &record), -1);
    const YFQmUnitParam cut = Named("cut", 1); // all of it read but its last byte, which stays 0
    EXPECT_EQ(std::memcmp(&record, &cut, sizeof(record)), 0);
}

// A map cut short fails: the cells and unit cells read before the damage stay set, and no unit is
// written onto the grid. Showing such a map fails before anything is shown.
TEST_F(BattleFilesTest, DamagedMapFailsLeavesWhatItReadAndPlacesNoUnit) {
    std::vector<uint8_t> map = Map([](int, int) { return 2; });
    map.resize(map.size() - 1); // inside the last slot's cells
    m_dir.Write("data/btl_map/a.map", map);
    EXPECT_EQ(YFQmBattleFiles::LoadBattleMap(&m_field, "a.map"), -1);
    EXPECT_EQ(m_field.Grid()->GetTerrain(5, 5), 2);
    EXPECT_EQ(m_field.Unit(34)->m_startY, 2);
    EXPECT_EQ(m_field.Unit(35)->m_startY, 0); // its four cells were not all read
    // Row 2 is where the map starts its units. GetUnitAt gives 40 for a cell without a unit, a
    // number beyond the 36 slots.
    for (int x = 0; x < 32; ++x)
        ASSERT_EQ(m_field.Grid()->GetUnitAt(x, 2), 40) << x;
    int shown = 0;
    EXPECT_EQ(YFQmBattleFiles::LoadAndShowBattleMap(&m_field, "a.map", nullptr,
                                                    [&](const YFQmBattleFiles::TerrainKindMap&) { ++shown; }),
              -1);
    EXPECT_EQ(shown, 0);
}

// A record is kept as read, whatever its values: codes at and beyond the ends of their tables load
// from a pack member (before the loose file of the same name), from a loose single record and in
// a unit set, byte for byte, as do values beyond the setters' caps or below 0. Only damage is
// refused (DamagedLooseFilesFailAndLeaveWhatTheyRead, MemberWithAnotherTagGivesWayToTheLooseFile).
TEST_F(BattleFilesTest, RecordsLoadAsReadWithCodesBeyondTheirTablesAndEveryOtherValue) {
    // Each size is the first code past the end of its table. The lambdas capture nothing, so they
    // convert to the plain function pointer in the struct.
    const struct {
        const char* name;
        int size;
        void (*set)(YFQmUnitParam&, int16_t);
    } codes[] = {
        {"weapon", 100, [](YFQmUnitParam& u, int16_t v) { u.m_weapon = v; }},
        {"armour", 30, [](YFQmUnitParam& u, int16_t v) { u.m_armor = v; }},
        {"accessory", 30, [](YFQmUnitParam& u, int16_t v) { u.m_accessory = v; }},
        {"secret stone", 20, [](YFQmUnitParam& u, int16_t v) { u.m_jewel = v; }},
        {"spell", 20, [](YFQmUnitParam& u, int16_t v) { u.m_spells[0] = v; }},
        {"skill", 17, [](YFQmUnitParam& u, int16_t v) { u.m_skills[2] = v; }},
        {"attribute", 7, [](YFQmUnitParam& u, int16_t v) { u.m_attribute = v; }},
        {"class", 5, [](YFQmUnitParam& u, int16_t v) { u.m_class = v; }},
        {"weapon kind", 6, [](YFQmUnitParam& u, int16_t v) { u.m_weaponKind = v; }},
    };
    for (const auto& code : codes) {
        // One below the table, one past its end, a value beyond all of the tables (the largest has
        // 100 entries), and both ends of the 16-bit range.
        for (const int value : {-1, code.size, 150, 32767, -32768}) {
            SCOPED_TRACE(std::string(code.name) + " " + std::to_string(value));
            YFQmUnitParam coded = Named("coded", 5);
            code.set(coded, static_cast<int16_t>(value));
            YFQmBattleField codedSet;
            *codedSet.Unit(20) = coded;
            WritePack({{"hero.par", RecordFile(coded)}});
            // A decoy: if the pack member were refused because of its code, the loader would go on
            // to this record and the comparison below would fail.
            m_dir.Write("data/btl_param/hero.par", RecordFile(Named("loose", 8)));
            m_dir.Write("data/btl_param/one.par", RecordFile(coded));
            m_dir.Write("data/btl_param/set.par",
                        Stored([&](YFBinaryArchive& a) { codedSet.SerializeUnitSet(a); }));
            YFQmUnitParam record = Named("kept", 3);
            ASSERT_EQ(YFQmBattleFiles::LoadUnitParamFile("hero.par", &record), 1);
            EXPECT_EQ(std::memcmp(&record, &coded, sizeof(record)), 0);
            // Put back to other contents, so that the second load cannot pass on what the first
            // one left.
            record = Named("kept", 3);
            ASSERT_EQ(YFQmBattleFiles::LoadUnitParamFile("one.par", &record), 1);
            EXPECT_EQ(std::memcmp(&record, &coded, sizeof(record)), 0);
            ASSERT_EQ(YFQmBattleFiles::LoadAllEnemies(&m_field, "set.par"), 1);
            EXPECT_EQ(std::memcmp(m_field.Unit(20), &coded, sizeof(coded)), 0);
            // The enemy loader keeps the player's slots, so this has to be checked before the full
            // load replaces them.
            EXPECT_STREQ(m_field.Unit(0)->m_name, "before");
            ASSERT_EQ(YFQmBattleFiles::LoadBattleParams(&m_field, "set.par"), 1);
            EXPECT_EQ(std::memcmp(m_field.Unit(20), &coded, sizeof(coded)), 0);
            // The full load has overwritten slots 0 to 17 too, and the next round expects "before"
            // there again.
            for (int slot = 0; slot < 36; ++slot)
                *m_field.Unit(slot) = Named("before", slot);
        }
    }

    // The values here lie outside what play would give: HP 900, negative MP, a commander far past
    // slot 35, an attribute past the 7 known ones.
    YFQmUnitParam strong = Named("strong", 900);
    strong.m_maxHp = 900;
    strong.m_str = strong.m_baseStr = 120;
    strong.m_mp = -3;
    strong.m_mov = 32767;
    strong.m_commander = 500;
    strong.m_baseAttribute = 9;
    std::memset(strong.m_unitType, 't', sizeof(strong.m_unitType)); // no terminator
    m_dir.Write("data/btl_param/strong.par", RecordFile(strong));
    YFQmUnitParam record;
    ASSERT_EQ(YFQmBattleFiles::LoadUnitParamFile("strong.par", &record), 1);
    // Compared as bytes, because m_unitType has no terminator and a string comparison would run
    // past its end.
    EXPECT_EQ(std::memcmp(&record, &strong, sizeof(record)), 0);
}

TEST_F(BattleFilesTest, NamesCannotLeaveTheGameFolder) {
    // Two steps up from data/btl_param lead to exactly this file, so a missing file cannot be the
    // reason for the failure below.
    m_dir.Write("secret.par", RecordFile(Named("secret", 1)));
    YFQmUnitParam record = Named("kept", 3);
    EXPECT_EQ(YFQmBattleFiles::LoadUnitParamFile("..\\..\\secret.par", &record), -1);
    EXPECT_STREQ(record.m_name, "kept");
}

TEST_F(BattleFilesTest, UnitSetFillsEverySlotAndPlacesThemAtTheirStartCells) {
    m_dir.Write("data/btl_param/set.par", UnitSet("set", 10));
    ASSERT_EQ(YFQmBattleFiles::LoadBattleParams(&m_field, "set.par"), 1);
    EXPECT_EQ(m_field.Unit(20)->m_hp, 30);
    // Slot 20 is alone on its start cell, while slots 0 to 3 share theirs with 32 to 35, which
    // makes it a clear case to check.
    EXPECT_EQ(m_field.Grid()->GetUnitAt(20, 1), 20);
    EXPECT_EQ(m_field.Grid()->GetUnitAt(20, 0), 40);
}

TEST_F(BattleFilesTest, EnemyLoadKeepsThePlayersRecordsButTakesTheirCells) {
    // Differs from the 4 in the file, to show that the current cell is taken from the set along
    // with the start cell.
    m_field.Unit(4)->m_x = 9;
    m_dir.Write("data/btl_param/set.par", UnitSet("enemy", 10));
    ASSERT_EQ(YFQmBattleFiles::LoadAllEnemies(&m_field, "set.par"), 1);
    for (int slot = 0; slot < 18; ++slot) {
        ASSERT_STREQ(m_field.Unit(slot)->m_name, "before");
        ASSERT_EQ(m_field.Unit(slot)->m_hp, slot);
        ASSERT_EQ(m_field.Unit(slot)->m_startY, 1);
    }
    EXPECT_EQ(m_field.Unit(4)->m_x, 4);
    EXPECT_STREQ(m_field.Unit(18)->m_name, "enemy");
    // Enemy slots take the file's record whole: 10 + 18 = 28.
    EXPECT_EQ(m_field.Unit(18)->m_hp, 28);
}

TEST_F(BattleFilesTest, MapLoadPlacesUnitsAtTheirNewStartCells) {
    m_dir.Write("data/btl_map/a.map", Map([](int x, int) { return x == 3 ? 2 : 0; }));
    ASSERT_EQ(YFQmBattleFiles::LoadBattleMap(&m_field, "a.map"), 1);
    // Terrain depends on x alone here, so a load that swapped x and y would give 0 at this cell.
    EXPECT_EQ(m_field.Grid()->GetTerrain(3, 17), 2);
    EXPECT_EQ(m_field.Unit(7)->m_startY, 2);
    EXPECT_EQ(m_field.Grid()->GetUnitAt(7, 2), 7);
}

TEST_F(BattleFilesTest, ShownMapKeepsTerrainKindsOneToThree) {
    // Column 0 runs through terrain -1, 0, 1 and so on as y grows, which covers values below,
    // inside and above the kept range; the other columns are 0.
    m_dir.Write("data/btl_map/a.map", Map([](int x, int y) { return x == 0 ? y - 1 : 0; }));
    for (int slot = 0; slot < 36; ++slot)
        m_field.Unit(slot)->m_onField = slot == 5;
    YFQmBattleFiles::TerrainKindMap terrain;
    // 9 is not a possible result, so a cell the loader failed to write would show up.
    terrain.fill(9);
    int shown = 0;
    ASSERT_EQ(YFQmBattleFiles::LoadAndShowBattleMap(&m_field, "a.map", &terrain,
                                                    [&](const YFQmBattleFiles::TerrainKindMap& map) {
                                                        ++shown;
                                                        // Checked inside the callback, to prove that the
                                                        // kinds are already filled in when the map is shown.
                                                        EXPECT_EQ(map[2], 1);
                                                    }),
              1);
    EXPECT_EQ(shown, 1);
    const int expected[] = {0, 0, 1, 2, 3, 0, 0}; // terrain -1, 0, 1, 2, 3, 4, 5
    // The array runs column by column: index y is cell (0, y), and index 32 is cell (1, 0).
    // Terrain 1 to 3 is kept and anything else becomes 0, so y 4 with terrain 3 stays 3 and y 5
    // with terrain 4 gives 0.
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(terrain[y], expected[y]) << "y " << y;
    EXPECT_EQ(terrain[32], 0);
    // Only the on-field unit stays on the grid.
    EXPECT_EQ(m_field.Grid()->GetUnitAt(5, 2), 5);
    EXPECT_EQ(m_field.Grid()->GetUnitAt(6, 2), 40);
    // The empty callback does no harm here, as the load fails before there is a map to show.
    EXPECT_EQ(YFQmBattleFiles::LoadAndShowBattleMap(&m_field, "none.map", &terrain, {}), -1);
}

} // namespace
