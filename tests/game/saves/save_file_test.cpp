#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "game/data/battle_data.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "io/atomic_file.h"
#include "io/debug_log.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/scrambled_streams.h"
#include "memory_file.h"
#include "save_state_bytes.h"

namespace {

using yf::test::MemoryFile;
using yf::test::ReadWholeFile;
using yf::test::TempDir;

YFQmFlagStore& Flags() {
    return YFQmFlagStore::Instance();
}

void ClearGameFlags() {
    Flags().ClearGameInts();
    Flags().ClearGameStrings();
}

// "ファイル<NAME>をオープンできません\n" in Shift-JIS.
std::string OpenFailedLine(const std::string& name) {
    return "\x83t\x83@\x83"
           "C\x83\x8B<" +
           name + ">\x82\xF0\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n";
}

// "ファイル<NAME>のセーブに失敗しました。" in Shift-JIS; the reason follows in brackets.
std::string SaveFailed(const std::string& name) {
    return "\x83t\x83@\x83"
           "C\x83\x8B<" +
           name +
           ">\x82\xCC\x83Z\x81[\x83u\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
           "B";
}

YFQmUnitParam Record(const char* name, int16_t hp) {
    YFQmUnitParam record;
    std::memset(&record, 0, sizeof(record));
    std::strncpy(record.m_name, name, sizeof(record.m_name) - 1);
    record.m_maxHp = hp;
    record.m_hp = hp;
    return record;
}

// Each test works in a game folder of its own, with a "savedata" folder, created battle objects
// and empty game flags.
class SaveFile : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(m_dir.File("savedata"));
        yf::SetGameRoot(m_dir.Path());
        ClearGameFlags();
        yf::EnableDebugLog();
        ASSERT_EQ(m_data.CreateBattleObjects(), 1);
    }
    void TearDown() override {
        yf::SetGameRoot("");
        ClearGameFlags();
    }

    YFQmBattleField& Field() { return *m_data.BattleField(); }
    std::string SlotPath(int32_t index) const {
        return m_dir.File("savedata/save" + std::string(index < 9 ? "0" : "") + std::to_string(index + 1) +
                          ".dat");
    }
    std::vector<std::string> SaveFolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.File("savedata")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::vector<uint8_t> StateBytes() { return yf::test::SaveStateBytes(m_data); }

    // A party of two, a few items, game flags of both kinds and soldiers in reserve.
    void FillPlayThrough() {
        const YFQmUnitParam hero = Record("hero", 120);
        const YFQmUnitParam mage = Record("mage", 80);
        ASSERT_EQ(m_data.StoreParamsStockEntry("hero", &hero), 1);
        ASSERT_EQ(m_data.StoreParamsStockEntry("mage", &mage), 1);
        YFQmParamsStockEntry* entry = m_data.ParamsStock().Find("hero");
        entry->m_className = "\x8c\x95\x8e\x6d"; // Shift-JIS text
        entry->m_soldier = "sol1";
        entry->m_weaponKinds.push_back(YFArchiveInt(3));
        Field().AddItem(2);
        Field().AddItem(2);
        Field().AddItem(15);
        Field().AddItem(121);
        Field().SetJewelExp(1, 40);
        Flags().InitGameInt("scenario", 4);
        Flags().InitGameInt("gold", 1500);
        Flags().InitGameString("\x83v\x83\x8C\x83"
                               "C",
                               "on");
        m_data.SoldierStock()->Add("sol1");
        m_data.SoldierStock()->Add("sol1");
        m_data.SoldierStock()->Add("arch");
    }

    // Changes every block of the state.
    void ChangePlayThrough() {
        m_data.ParamsStock().Clear();
        const YFQmUnitParam other = Record("other", 10);
        m_data.StoreParamsStockEntry("other", &other);
        Field().AddItem(3);
        Field().AddItem(15);
        Field().SetJewelExp(1, 99);
        Flags().SetGameInt("gold", 1);
        Flags().InitGameInt("later", 1);
        Flags().InitGameString("later", "x");
        m_data.SoldierStock()->Add("knight");
        m_data.SoldierStock()->Take("arch");
    }

    TempDir m_dir;
    YFQmBattleData m_data;
};

TEST(SaveFileName, SlotIndexGivesTheNumberedFile) {
    EXPECT_EQ(yf::SaveFileName(0), "savedata\\save01.dat");
    EXPECT_EQ(yf::SaveFileName(2), "savedata\\save03.dat");
    EXPECT_EQ(yf::SaveFileName(9), "savedata\\save10.dat");
    EXPECT_EQ(yf::SaveFileName(-1), "");
    EXPECT_EQ(yf::SaveFileName(10), "");
}

TEST_F(SaveFile, SlotThreeHoldsTheTimeOfSavingAndTheTwoFlags) {
    Flags().InitGameInt("scenario", 12);
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(2)), 1);
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(SaveFolderEntries(), std::vector<std::string>{"save03.dat"});

    YFQmSaveHeader header;
    header.m_reserved1 = header.m_reserved2 = 77;
    ASSERT_EQ(ReadSaveHeader(yf::SaveFileName(2), &header), 1);
    const auto matches = [&](std::time_t moment) {
        std::tm local{};
        localtime_r(&moment, &local);
        return header.m_year == local.tm_year + 1900 && header.m_month == local.tm_mon + 1 &&
               header.m_day == local.tm_mday && header.m_hour == local.tm_hour &&
               header.m_minute == local.tm_min;
    };
    EXPECT_TRUE(matches(before) || matches(after))
        << header.m_year << "-" << header.m_month << "-" << header.m_day << " " << header.m_hour << ":"
        << header.m_minute;
    EXPECT_EQ(header.m_scenario, 12);
    EXPECT_EQ(header.m_heroine, 0); // absent
    EXPECT_EQ(header.m_reserved1, 0);
    EXPECT_EQ(header.m_reserved2, 0);

    Flags().InitGameInt("heroine", 2);
    ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(2)), 1);
    ASSERT_EQ(ReadSaveHeader(yf::SaveFileName(2), &header), 1);
    EXPECT_EQ(header.m_scenario, 12);
    EXPECT_EQ(header.m_heroine, 2);
}

// The file is the two tags, the header, then the party, inventory, game flags and soldier
// stock, scrambled, with nothing after them.
TEST_F(SaveFile, FileLayoutIsTagsHeaderAndTheFourBlocks) {
    FillPlayThrough();
    ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(0)), 1);
    const std::vector<uint8_t> state = StateBytes();

    const std::vector<uint8_t> bytes = ReadWholeFile(SlotPath(0));
    MemoryFile file = MemoryFile::ForReading(bytes);
    YFScrambledFileInputStream stream(file.Get(), yf::kSaveDataStartKey);
    std::string tag;
    ASSERT_EQ(stream.ReadString(&tag, 256), 1);
    EXPECT_EQ(tag, "QMTRIALSAVEDATA2");
    ASSERT_EQ(stream.ReadString(&tag, 256), 1);
    EXPECT_EQ(tag, "QMSAVEINFO");
    int32_t words[9];
    for (int32_t& word : words)
        ASSERT_EQ(stream.ReadInt(&word), 1);
    EXPECT_EQ(words[5], 4); // scenario

    // The rest reads back as the blocks, leaving the state the same.
    YFBinaryArchive archive(stream);
    m_data.ParamsStock().Clear();
    Field().ClearInventory();
    ClearGameFlags();
    m_data.SoldierStock()->Clear();
    m_data.SerializeParamsStock(archive);
    Field().SerializeInventory(archive);
    Flags().SerializeGameFlags(archive);
    m_data.SoldierStock()->Serialize(archive);
    EXPECT_EQ(StateBytes(), state);
    char extra = 0;
    EXPECT_EQ(stream.ReadByte(&extra), -1);
}

TEST_F(SaveFile, RoundTripRestoresPartyInventoryFlagsAndSoldiers) {
    FillPlayThrough();
    const std::vector<uint8_t> saved = StateBytes();
    ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(4)), 1);

    ChangePlayThrough();
    ASSERT_NE(StateBytes(), saved);
    ASSERT_EQ(LoadSaveFile(m_data, yf::SaveFileName(4)), 1);

    EXPECT_EQ(StateBytes(), saved);
    ASSERT_EQ(m_data.ParamsStock().GetCount(), 2);
    EXPECT_EQ(m_data.ParamsStock().GetNameAt(0), "hero");
    EXPECT_EQ(m_data.ParamsStock().Find("hero")->m_record.m_maxHp, 120);
    EXPECT_EQ(m_data.ParamsStock().Find("hero")->m_soldier, "sol1");
    EXPECT_EQ(m_data.ParamsStock().Find("other"), nullptr);
    EXPECT_EQ(Field().GetConsumableCount(2), 2);
    EXPECT_EQ(Field().GetConsumableCount(3), 0);
    EXPECT_EQ(Field().GetWeaponCount(5), 1);
    EXPECT_EQ(Field().GetJewelExp(1), 40);
    int32_t gold = 0;
    EXPECT_EQ(Flags().GetGameInt("gold", &gold), 1);
    EXPECT_EQ(gold, 1500);
    // Flags created after the save are gone.
    EXPECT_FALSE(Flags().IsGameIntExist("later"));
    EXPECT_FALSE(Flags().IsGameStringExist("later"));
    EXPECT_EQ(m_data.SoldierStock()->GetCount("sol1"), 2);
    EXPECT_EQ(m_data.SoldierStock()->GetCount("arch"), 1);
    EXPECT_EQ(m_data.SoldierStock()->GetCount("knight"), 0);
}

// Files that do not begin with the save file's tag are refused by both readers.
TEST_F(SaveFile, OtherFirstTagIsRefusedWithNoChange) {
    FillPlayThrough();
    ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(0)), 1);
    ChangePlayThrough();
    const std::vector<uint8_t> state = StateBytes();

    // The same body written by the plain stream.
    MemoryFile plain = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(plain.Get());
        YFBinaryArchive archive(stream);
        YFQmSaveHeader header;
        ASSERT_EQ(SerializeSaveBody(m_data, archive, &header), 1);
    }
    // A scrambled file whose first tag differs by its last byte.
    MemoryFile otherTag = MemoryFile::ForWriting();
    {
        YFScrambledFileOutputStream stream(otherTag.Get(), yf::kSaveDataStartKey);
        YFBinaryArchive archive(stream);
        archive.SerializeTag("QMTRIALSAVEDATA1");
        archive.SerializeTag("QMSAVEINFO");
    }
    // The right tag but a wrong second one.
    MemoryFile secondTag = MemoryFile::ForWriting();
    {
        YFScrambledFileOutputStream stream(secondTag.Get(), yf::kSaveDataStartKey);
        YFBinaryArchive archive(stream);
        archive.SerializeTag("QMTRIALSAVEDATA2");
        archive.SerializeTag("QMSAVEINF0");
        for (int32_t i = 0; i < 9; ++i)
            archive.SerializeInt(&i);
    }
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"plain stream", plain.Bytes()},
        {"other first tag", otherTag.Bytes()},
        {"wrong second tag", secondTag.Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_dir.Write("savedata/save02.dat", c.bytes);
        EXPECT_EQ(LoadSaveFile(m_data, yf::SaveFileName(1)), -1);
        EXPECT_EQ(StateBytes(), state);
        YFQmSaveHeader header;
        header.m_year = 1999;
        EXPECT_EQ(ReadSaveHeader(yf::SaveFileName(1), &header), -1);
        EXPECT_EQ(header.m_year, 1999);
    }
}

// Cut anywhere, in the header or in any block, a save is refused and the state stays as it was.
TEST_F(SaveFile, TruncatedSaveChangesNothing) {
    FillPlayThrough();
    ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(0)), 1);
    const std::vector<uint8_t> bytes = ReadWholeFile(SlotPath(0));
    ChangePlayThrough();
    const std::vector<uint8_t> state = StateBytes();

    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        m_dir.Write("savedata/save02.dat", std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
        ASSERT_EQ(LoadSaveFile(m_data, yf::SaveFileName(1)), -1);
        ASSERT_EQ(StateBytes(), state);
    }
    // The whole file still loads.
    m_dir.Write("savedata/save02.dat", bytes);
    EXPECT_EQ(LoadSaveFile(m_data, yf::SaveFileName(1)), 1);
    EXPECT_NE(StateBytes(), state);
}

// Beyond the damage its format's checks catch (TruncatedSaveChangesNothing), a save is refused
// only for bytes after the last block; the state stays as it was then. Every value loads as it was
// saved and saves again the same, whether play reaches it (a secret stone stock above 99, negative
// MP) or only a parameter file or an edited save holds it: codes at and beyond the ends of their
// tables included.
TEST_F(SaveFile, OnlyBytesAfterTheEndRefuseTheSaveAndCodesBeyondTheirTablesLoad) {
    // The soldier stock block as written by hand: N, then N times (key, id, count); then `tail`.
    struct Soldier {
        const char* id;
        int32_t count;
    };
    struct Case {
        std::string label;
        std::function<void()> damage; // on the state before it is written
        int32_t soldierCount;         // N as written
        std::vector<Soldier> soldiers;
        std::vector<uint8_t> tail;
        bool loads;
    };
    YFQmParamsStockEntry* hero = nullptr;
    const auto record = [&]() -> YFQmUnitParam& { return hero->m_record; };
    const auto setCounter = [this](void (YFQmBattleField::*get)(int*) const,
                                   void (YFQmBattleField::*set)(const int*), int index, int value) {
        int counters[100] = {};
        (Field().*get)(counters);
        counters[index] = value;
        (Field().*set)(counters);
    };
    const std::vector<Soldier> good = {{"arch", 1}, {"sol1", 2}};
    const auto loads = [&](std::string label, std::function<void()> change) {
        return Case{std::move(label), std::move(change), 2, good, {}, true};
    };
    std::vector<Case> cases = {
        loads("as saved", [] {}),
        // Values beyond the setters' caps and below 0.
        loads("HP and max HP 30000", [&] { record().m_hp = record().m_maxHp = 30000; }),
        loads("HP -1", [&] { record().m_hp = -1; }),
        loads("MP -3, as an untested technique cost leaves it", [&] { record().m_mp = -3; }),
        loads("MP 1000", [&] { record().m_maxMp = record().m_mp = 1000; }),
        loads("STR 120 and max HP 900, as a parameter file holds them",
              [&] { record().m_str = record().m_baseStr = 120, record().m_maxHp = 900; }),
        loads("STR 32767, DEF -32768", [&] { record().m_str = 32767, record().m_def = -32768; }),
        loads("MOV 500, COM-LV 31", [&] { record().m_mov = 500, record().m_comLv = 31; }),
        loads("base attribute 9 (no rule reads it)", [&] { record().m_baseAttribute = 9; }),
        loads("commander slot 36 (every placement sets it)", [&] { record().m_commander = 36; }),
        loads("a name that fills its 20 bytes",
              [&] { std::memset(record().m_name, 'a', sizeof(record().m_name)); }),
        loads("a unit type that fills its 20 bytes",
              [&] { std::memset(record().m_unitType, 'a', sizeof(record().m_unitType)); }),
        // Any picture name: pictures are read through the game folder's paths.
        loads("a face that climbs out of the game folder",
              [&] { hero->m_faceTexture = "../../../etc/passwd"; }),
        loads("an absolute face", [&] { hero->m_faceTexture = "/etc/passwd"; }),
        loads("a profile on another drive", [&] { hero->m_profileTexture = "C:\\pic\\p.pic"; }),
        loads("a face in a neighbouring folder", [&] { hero->m_faceTexture = "..\\deco\\x.pic"; }),
        // Counters as play leaves them (secret stone takes) and beyond.
        loads("a secret stone stock of 100",
              [&] { setCounter(&YFQmBattleField::GetJewels, &YFQmBattleField::SetJewels, 3, 100); }),
        loads("a secret stone stock of 135",
              [&] { setCounter(&YFQmBattleField::GetJewels, &YFQmBattleField::SetJewels, 19, 135); }),
        loads(
            "a weapon counter of 2147483647",
            [&] { setCounter(&YFQmBattleField::GetWeapons, &YFQmBattleField::SetWeapons, 99, 2147483647); }),
        loads("a scroll counter of -5",
              [&] { setCounter(&YFQmBattleField::GetScrolls, &YFQmBattleField::SetScrolls, 0, -5); }),
        loads("jewel experience 2147483647", [&] { Field().SetJewelExp(0, 2147483647); }),
        loads("jewel experience -2147483648", [&] { Field().SetJewelExp(19, -2147483647 - 1); }),
        {"soldier counts 0, 100 and -5", [] {}, 3, {{"arch", 0}, {"knight", -5}, {"sol1", 100}}, {}, true},
        {"no soldiers for a count below 1", [] {}, -3, {}, {}, true},
        {"bytes after the last block", [] {}, 2, good, {0, 0, 0, 0}, false},
        {"a later id of the same name", [] {}, 2, {{"sol1", 5}, {"sol1", 2}}, {}, true},
    };
    // Codes at and beyond the ends of their tables: each code of the record, one spell and one
    // skill slot, and the weapon and armour kinds a commander may equip (1..5 and 0..1).
    const struct {
        const char* name;
        int size;
        std::function<void(int)> set;
    } codes[] = {
        {"weapon", 100, [&](int v) { record().m_weapon = static_cast<int16_t>(v); }},
        {"armour", 30, [&](int v) { record().m_armor = static_cast<int16_t>(v); }},
        {"accessory", 30, [&](int v) { record().m_accessory = static_cast<int16_t>(v); }},
        {"secret stone", 20, [&](int v) { record().m_jewel = static_cast<int16_t>(v); }},
        {"spell in slot 9", 20, [&](int v) { record().m_spells[9] = static_cast<int16_t>(v); }},
        {"skill in slot 4", 17, [&](int v) { record().m_skills[4] = static_cast<int16_t>(v); }},
        {"attribute", 7, [&](int v) { record().m_attribute = static_cast<int16_t>(v); }},
        {"class", 5, [&](int v) { record().m_class = static_cast<int16_t>(v); }},
        {"weapon kind of the record", 6, [&](int v) { record().m_weaponKind = static_cast<int16_t>(v); }},
        {"equipable weapon kind", 6, [&](int v) { hero->m_weaponKinds.emplace_back(v); }},
        {"equipable armour kind", 2, [&](int v) { hero->m_armorKinds.emplace_back(v); }},
    };
    for (const auto& code : codes)
        for (const int value : {-1, code.size, 150, 32767, -32768})
            cases.push_back(loads(std::string(code.name) + " " + std::to_string(value),
                                  [&code, value] { code.set(value); }));
    cases.push_back(loads("equipable weapon kind 0", [&] { hero->m_weaponKinds.emplace_back(0); }));
    cases.push_back(loads("every code beyond its table", [&] {
        for (const auto& code : codes)
            code.set(code.size);
        std::fill(std::begin(record().m_spells), std::end(record().m_spells), int16_t{-1});
        std::fill(std::begin(record().m_skills), std::end(record().m_skills), int16_t{32767});
    }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_data.ParamsStock().Clear();
        Field().ClearInventory();
        ClearGameFlags();
        m_data.SoldierStock()->Clear();
        FillPlayThrough();
        hero = m_data.ParamsStock().Find("hero");
        c.damage();
        const YFQmUnitParam heroRecord = hero->m_record;
        const std::vector<YFArchiveInt> weaponKinds = hero->m_weaponKinds, armourKinds = hero->m_armorKinds;
        {
            FILE* file = std::fopen(SlotPath(0).c_str(), "wb");
            ASSERT_NE(file, nullptr);
            YFScrambledFileOutputStream stream(file, yf::kSaveDataStartKey);
            {
                YFBinaryArchive archive(stream);
                archive.SerializeTag("QMTRIALSAVEDATA2");
                archive.SerializeTag("QMSAVEINFO");
                for (int32_t word = 0; word < 9; ++word)
                    archive.SerializeInt(&word);
                m_data.SerializeParamsStock(archive);
                Field().SerializeInventory(archive);
                Flags().SerializeGameFlags(archive);
                int32_t n = c.soldierCount;
                archive.SerializeInt(&n);
                for (const Soldier& soldier : c.soldiers) {
                    std::string id = soldier.id;
                    int32_t count = soldier.count;
                    archive.SerializeString(&id);
                    archive.SerializeString(&id);
                    archive.SerializeInt(&count);
                }
                if (!c.tail.empty())
                    archive.SerializeBytes(const_cast<uint8_t*>(c.tail.data()),
                                           static_cast<int32_t>(c.tail.size()));
            }
            std::fclose(file);
        }
        ChangePlayThrough();
        const std::vector<uint8_t> state = StateBytes();
        EXPECT_EQ(LoadSaveFile(m_data, yf::SaveFileName(0)), c.loads ? 1 : -1);
        if (!c.loads) {
            EXPECT_EQ(StateBytes(), state);
            continue;
        }
        // The hero as written, codes and all; a loaded state saves and loads again as it was.
        const YFQmParamsStockEntry* loadedHero = m_data.ParamsStock().Find("hero");
        ASSERT_NE(loadedHero, nullptr);
        EXPECT_EQ(std::memcmp(&loadedHero->m_record, &heroRecord, sizeof(heroRecord)), 0);
        const auto values = [](const std::vector<YFArchiveInt>& kinds) {
            std::vector<int32_t> out;
            for (const YFArchiveInt& kind : kinds)
                out.push_back(kind.m_value);
            return out;
        };
        EXPECT_EQ(values(loadedHero->m_weaponKinds), values(weaponKinds));
        EXPECT_EQ(values(loadedHero->m_armorKinds), values(armourKinds));
        const std::vector<uint8_t> loaded = StateBytes();
        ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(1)), 1);
        ChangePlayThrough();
        ASSERT_EQ(LoadSaveFile(m_data, yf::SaveFileName(1)), 1);
        EXPECT_EQ(StateBytes(), loaded);
    }
    EXPECT_EQ(m_data.SoldierStock()->GetCount("sol1"), 2); // the later id of the same name
}

// Each value the running game can give the party, at the furthest it reaches (through the game's
// own setters where one exists, else as a parameter file holds it), is written and loads back to
// the same state: the loader refuses only what the game never holds. The hero plays in slot 0 and
// comes back into the party through the battle's write-back.
TEST_F(SaveFile, TheFurthestValuesTheGameReachesLoadBack) {
    struct Case {
        const char* label;
        std::function<void(YFQmBattleField&, YFQmUnitParam&)> reach; // the field and slot 0's record
    };
    const auto set = [](YFQmBattleField& field, std::initializer_list<int> kinds, int value) {
        for (const int kind : kinds)
            field.SetParam(0, kind, value);
    };
    const Case cases[] = {
        // yfBattleSetHP: kind 1 caps at 500 whatever the maximum.
        {"HP 500 above max HP 120", [&](YFQmBattleField& f, YFQmUnitParam&) { set(f, {1}, 9999); }},
        {"max HP 500 and HP 0",
         [&](YFQmBattleField& f, YFQmUnitParam&) { set(f, {2}, 9999), set(f, {1}, -5); }},
        {"MP 5 above max MP 0", [&](YFQmBattleField& f, YFQmUnitParam&) { set(f, {4}, 0), set(f, {3}, 99); }},
        {"max MP 999", [&](YFQmBattleField& f, YFQmUnitParam&) { set(f, {4}, 5000); }},
        // A parameter file's "mp 999"; turns and level-ups also fill MP to max MP.
        {"MP 999", [](YFQmBattleField&, YFQmUnitParam& r) { r.m_maxMp = r.m_mp = 999; }},
        {"STR, DEF, AGL and MAG 80, MOV 20, COM-LV 30",
         [&](YFQmBattleField& f, YFQmUnitParam&) {
             set(f, {5, 7, 11, 13, 17, 19}, 9999);
         }},
        {"every stat 0",
         [&](YFQmBattleField& f, YFQmUnitParam&) {
             set(f, {2, 1, 4, 3, 5, 7, 11, 13, 17, 19}, -9);
         }},
        {"weapon 99, armour 29, accessory 29, jewel 19 and weapon kind 5",
         [&](YFQmBattleField& f, YFQmUnitParam&) {
             f.SetParam(0, 60, 99), f.SetParam(0, 61, 29), f.SetParam(0, 62, 29), f.SetParam(0, 63, 19);
             f.SetParam(0, 68, 99);
         }},
        {"spells 19 and skills 16",
         [](YFQmBattleField& f, YFQmUnitParam&) {
             const int spells[10] = {19, 18, 1, 2, 3, 4, 5, 6, 7, 8}, skills[5] = {16, 15, 1, 2, 3};
             f.SetSpellSlots(spells, 0);
             f.SetUnitSkills(0, skills);
         }},
        // As datakit writes a parameter file at its limits.
        {"a parameter file's furthest values",
         [](YFQmBattleField&, YFQmUnitParam& r) {
             std::memset(r.m_name, 0, sizeof(r.m_name));
             std::memset(r.m_name, 'n', sizeof(r.m_name) - 1);
             std::memset(r.m_unitType, 0, sizeof(r.m_unitType));
             std::memset(r.m_unitType, 't', sizeof(r.m_unitType) - 1);
             r.m_maxHp = r.m_hp = 500;
             r.m_baseStr = r.m_str = r.m_baseDef = r.m_def = r.m_baseAgl = r.m_agl = r.m_baseMag = r.m_mag =
                 80;
             r.m_baseMov = r.m_mov = 20;
             r.m_baseComLv = r.m_comLv = 30;
             r.m_baseAttribute = r.m_attribute = 6;
             r.m_class = 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_data.ParamsStock().Clear();
        Field().ClearInventory();
        ClearGameFlags();
        m_data.SoldierStock()->Clear();
        FillPlayThrough();
        ASSERT_EQ(m_data.JoinAllyCommander("hero", 0, false, false, true), 1);
        YFQmUnitParam& played = *Field().Unit(0);
        c.reach(Field(), played);
        ASSERT_EQ(m_data.WriteBackUnit("hero", 0), 1);
        ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(0)), 1);
        const std::vector<uint8_t> saved = StateBytes();
        ChangePlayThrough();
        EXPECT_EQ(LoadSaveFile(m_data, yf::SaveFileName(0)), 1);
        EXPECT_EQ(StateBytes(), saved);
    }

    // The rest of the party and the stocks at their limits: the commander of the last trio, the
    // pictures and kinds the scripts give, full counters and a full soldier stock.
    m_data.ParamsStock().Clear();
    FillPlayThrough();
    Field().ResetUnitsForBattle();
    ASSERT_EQ(m_data.WriteBackUnit("mage", 35), 1);
    EXPECT_EQ(m_data.ParamsStock().Find("mage")->m_record.m_commander, 33);
    YFQmParamsStockEntry& hero = *m_data.ParamsStock().Find("hero");
    hero.m_faceTexture = "tam_face.pic";
    hero.m_profileTexture = "pic\\face\\..\\tam_profile.pic";
    for (const int32_t kind : {1, 2, 3, 4, 5})
        hero.m_weaponKinds.push_back(YFArchiveInt(kind));
    hero.m_armorKinds = {YFArchiveInt(0), YFArchiveInt(1)};
    for (int32_t category = kInventoryWeapons; category <= kInventoryConsumables; ++category)
        AddInventoryCount(m_data, category, 0, 1000);
    for (int i = 0; i < 120; ++i)
        Field().AddItem(127); // the last jewel an item number names
    for (int i = 0; i < 120; ++i)
        m_data.SoldierStock()->Add("sol1");
    ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(0)), 1);
    const std::vector<uint8_t> saved = StateBytes();
    ChangePlayThrough();
    EXPECT_EQ(LoadSaveFile(m_data, yf::SaveFileName(0)), 1);
    EXPECT_EQ(StateBytes(), saved);
}

// A write that fails part way (the file-size limit) and a game flag too long to be read back
// (above 65535 bytes) both fail the save with a log line that gives the reason (the system's,
// for the failed write); the previous save stays and loads.
TEST_F(SaveFile, FailedWriteKeepsThePreviousSave) {
    struct Case {
        const char* label;
        int strings; // game string flags "big0".. of `length` bytes
        size_t length;
        bool limited; // under a 16 KiB file-size limit
        const char* reason;
    };
    const Case cases[] = {
        {"file-size limit", 6, 48 * 1024, true, nullptr},
        {"value too long to read back", 1, 65536, false, " (cannot write a string (longer than allowed))\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(SlotPath(0));
        ClearGameFlags();
        FillPlayThrough();
        ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(0)), 1);
        const std::vector<uint8_t> previous = ReadWholeFile(SlotPath(0));
        const std::vector<uint8_t> saved = StateBytes();

        for (int i = 0; i < c.strings; ++i)
            Flags().InitGameString("big" + std::to_string(i), std::string(c.length, 'x'));
        int32_t result = 0;
        std::string log;
        {
            std::optional<yf::test::FileSizeLimit> limit;
            if (c.limited) {
                limit.emplace(16 * 1024);
                ASSERT_TRUE(limit->Active());
            }
            testing::internal::CaptureStderr();
            result = WriteSaveFile(m_data, yf::SaveFileName(0));
            log = testing::internal::GetCapturedStderr();
        }

        EXPECT_EQ(result, -1);
        EXPECT_EQ(log.rfind(SaveFailed("savedata\\save01.dat") + " (", 0), 0u) << log;
        if (c.reason) {
            EXPECT_EQ(log, SaveFailed("savedata\\save01.dat") + c.reason);
        }
        if (c.limited) { // the system's reason for the failed write
            EXPECT_NE(log.find(": File too large)\n"), std::string::npos) << log;
        }
        EXPECT_EQ(ReadWholeFile(SlotPath(0)), previous);
        EXPECT_EQ(SaveFolderEntries(), std::vector<std::string>{"save01.dat"});
        ASSERT_EQ(LoadSaveFile(m_data, yf::SaveFileName(0)), 1);
        EXPECT_EQ(StateBytes(), saved);
        EXPECT_FALSE(Flags().IsGameStringExist("big0"));
    }
}

// The saves' folder must be there: a save never makes it. Without it (or with a file in its
// place) the save fails with -1, writes nothing anywhere and says which folder is missing in one
// line after the debug log's open line.
TEST_F(SaveFile, ASaveIntoAMissingFolderFailsAndMakesNothing) {
    std::filesystem::remove(m_dir.File("savedata"));
    FillPlayThrough();
    const std::vector<uint8_t> state = StateBytes();
    auto gameFolderEntries = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
            names.push_back(std::filesystem::relative(entry.path(), m_dir.Path()).string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // No save yet: loading and the header fail with the open line and change nothing.
    YFQmSaveHeader header;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSaveFile(m_data, yf::SaveFileName(2)), -1);
    EXPECT_EQ(ReadSaveHeader(yf::SaveFileName(2), &header), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              OpenFailedLine("savedata\\save03.dat") + OpenFailedLine("savedata\\save03.dat"));
    EXPECT_EQ(StateBytes(), state);

    // The save fails and makes no folder, nor anything else.
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteSaveFile(m_data, yf::SaveFileName(2)), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              OpenFailedLine("savedata\\save03.dat") + SaveFailed("savedata\\save03.dat") +
                  " (the folder savedata does not exist in the game folder " + m_dir.Path() + ")\n");
    EXPECT_TRUE(gameFolderEntries().empty());
    EXPECT_EQ(StateBytes(), state);

    // A file where the folder should be: nothing can be written there, and the file stays.
    m_dir.Write("savedata", std::string("not a folder"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteSaveFile(m_data, yf::SaveFileName(2)), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), OpenFailedLine("savedata\\save03.dat") +
                                                          SaveFailed("savedata\\save03.dat") + " (" +
                                                          m_dir.File("savedata") + " is not a folder)\n");
    EXPECT_EQ(gameFolderEntries(), std::vector<std::string>{"savedata"});
    EXPECT_EQ(ReadWholeFile(m_dir.File("savedata")),
              std::vector<uint8_t>({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'}));

    // A saves' folder that another program keeps for writing past the wait: the save says why it
    // could not be made and writes nothing.
    std::filesystem::remove(m_dir.File("savedata"));
    std::filesystem::create_directory(m_dir.File("savedata"));
    {
        const yf::FolderWriteLock held(m_dir.File("savedata"));
        ASSERT_TRUE(held.Held());
        testing::internal::CaptureStderr();
        EXPECT_EQ(WriteSaveFile(m_data, yf::SaveFileName(2)), -1);
        EXPECT_EQ(
            testing::internal::GetCapturedStderr(),
            OpenFailedLine("savedata\\save03.dat") + SaveFailed("savedata\\save03.dat") +
                " (cannot create the file: another program held the folder's write lock for 5 seconds)\n");
    }
    EXPECT_TRUE(SaveFolderEntries().empty());
    EXPECT_EQ(StateBytes(), state);

    // Once the folder is there the save goes in (its name matched without regard to case).
    std::filesystem::remove_all(m_dir.File("savedata"));
    std::filesystem::create_directory(m_dir.File("SaveData"));
    EXPECT_EQ(WriteSaveFile(m_data, yf::SaveFileName(2)), 1);
    EXPECT_EQ(gameFolderEntries(), (std::vector<std::string>{"SaveData", "SaveData/save03.dat"}));
}

// Without its soldier stock and battle field the body is neither written nor read.
TEST_F(SaveFile, BattleObjectsNotCreatedGiveMinusOne) {
    FillPlayThrough();
    ASSERT_EQ(WriteSaveFile(m_data, yf::SaveFileName(0)), 1);
    const std::vector<uint8_t> previous = ReadWholeFile(SlotPath(0));

    YFQmBattleData empty;
    EXPECT_EQ(WriteSaveFile(empty, yf::SaveFileName(0)), -1);
    EXPECT_EQ(ReadWholeFile(SlotPath(0)), previous);
    EXPECT_EQ(SaveFolderEntries(), std::vector<std::string>{"save01.dat"});
    Flags().InitGameInt("later", 1);
    EXPECT_EQ(LoadSaveFile(empty, yf::SaveFileName(0)), -1);
    EXPECT_TRUE(Flags().IsGameIntExist("later"));
}

} // namespace
