// Every save the game writes loads back the same: random sequences of the ways values enter the
// party and the stocks (the setters at and beyond their caps, secret stone takes and swaps, kills
// with their drops and jewel experience, shop buys, learning, an untested technique cost, parameter
// files, whatever an edited save holds), each ended by the battle's write-back, a save and a load.
// The seed is fixed; YF_SAVE_SEQUENCE_SEED gives another.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/data/battle_files.h"
#include "game/rules/unit_limits.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "game_folder.h"
#include "record_bytes.h"
#include "save_state_bytes.h"
#include "screens/party/learned_lists.h"
#include "screens/party/secret_stone_window.h"
#include "status_sub_window_fixture.h"

namespace {

using partytest::StatusSubWindowTest;

constexpr uint32_t kDefaultSeed = 20261216;
constexpr int kSequences = 150;
constexpr int kStepsPerSequence = 30;

// Values at, around and far beyond every cap and table end.
constexpr int kExtremes[] = {INT_MIN, -100000, -32769, -32768, -300,  -3,    -1,     0,      1,
                             2,       5,       19,     20,     29,    30,    80,     99,     100,
                             135,     500,     999,    1000,   32767, 32768, 100000, INT_MAX};

struct Commander {
    const char* name;
    int32_t slot;
};
constexpr Commander kCommanders[] = {{"hero", 0}, {"kai", 3}, {"mia", 6}};

class SaveSequences : public StatusSubWindowTest {
protected:
    void SetUp() override {
        StatusSubWindowTest::SetUp();
        // The saves' folder, which the game never makes.
        std::filesystem::create_directory(m_folder.File("savedata"));
        YFQmFlagStore::Instance().ClearGameInts();
        YFQmFlagStore::Instance().ClearGameStrings();
        for (const Commander& c : kCommanders) {
            if (State().ParamsStock().Find(c.name))
                continue;
            YFQmUnitParam record = *Field().Unit(kHero);
            std::strncpy(record.m_name, c.name, sizeof(record.m_name) - 1);
            record.m_jewel = static_cast<int16_t>(c.slot);
            ASSERT_EQ(State().StoreParamsStockEntry(c.name, &record), 1);
        }
    }
    void TearDown() override {
        YFQmFlagStore::Instance().ClearGameInts();
        YFQmFlagStore::Instance().ClearGameStrings();
        State().SoldierStock()->Clear();
        StatusSubWindowTest::TearDown();
    }

    int Extreme() { return kExtremes[Pick(std::size(kExtremes))]; }
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    const Commander& AnyCommander() { return kCommanders[Pick(std::size(kCommanders))]; }

    // The commanders on the field as the stage script puts them there.
    void JoinAll() {
        for (const Commander& c : kCommanders)
            ASSERT_GT(State().JoinAllyCommander(c.name, c.slot, false, false, true), 0);
        State().RebuildUnitGroups();
    }

    std::vector<uint8_t> StateBytes() { return yf::test::SaveStateBytes(State()); }

    // One way in, chosen at random; `what` names it for the failure's trace.
    void Step(std::string* what) {
        YFQmBattleField& field = Field();
        const Commander& c = AnyCommander();
        switch (Pick(12)) {
        case 0: { // setters of values, at and beyond their caps (scripts, the change of parameters)
            static const int kinds[] = {1,  2,  3,  4,  5,  7,  11, 13, 17, 19,
                                        24, 25, 26, 27, 28, 40, 43, 44, 53, 54};
            const int kind = kinds[Pick(std::size(kinds))];
            field.SetParam(c.slot, kind, Extreme());
            *what = "SetParam kind " + std::to_string(kind);
            break;
        }
        case 1: { // codes as the windows pick them: items and stones from their tables
            static const std::pair<int, int> codes[] = {{60, 100}, {61, 30}, {62, 30}, {63, 20}, {68, 6}};
            const auto& [kind, size] = codes[Pick(std::size(codes))];
            field.SetParam(c.slot, kind, Between(0, size - 1));
            *what = "a code of kind " + std::to_string(kind);
            break;
        }
        case 2: { // the secret stone window: take from the stock or swap
            auto* window = Open<YFQmSecretStoneWindow>(YFQmStatusSubWindow::kSecretStone, c.slot);
            ASSERT_NE(window, nullptr);
            if (!window->m_stones.empty())
                window->Choose(Pick(window->m_stones.size()));
            wm.DestroyWindow(window->m_nId);
            wm.DispatchEvents(); // what the window told the status window
            *what = "a secret stone take or swap";
            break;
        }
        case 3: { // a kill: the drop and the jewels' experience
            YFQmUnitParam enemy;
            std::memset(&enemy, 0, sizeof(enemy));
            std::strncpy(enemy.m_name, "foe", sizeof(enemy.m_name) - 1);
            enemy.m_alive = enemy.m_onField = 1;
            enemy.m_hp = enemy.m_maxHp = 1;
            enemy.m_expValue = static_cast<int16_t>(Between(-32768, 32767));
            enemy.m_dropItem = static_cast<int16_t>(Between(-2, 130));
            enemy.m_dropChance = 100;
            ASSERT_EQ(State().PlaceUnit(18, &enemy, 2, ""), 1);
            field.ApplyDamage(18, 5);
            *what = "a kill worth " + std::to_string(enemy.m_expValue) + " dropping " +
                    std::to_string(enemy.m_dropItem);
            break;
        }
        case 4: { // the shop's buying and the equipment windows' exchanges
            const int category = Between(0, 4);
            const int index = Between(0, GetInventoryCounterCount(category) - 1);
            if (Pick(2) == 0)
                AddInventoryCount(State(), category, index, Extreme());
            else
                RemoveInventoryCount(State(), category, index, Extreme());
            *what = "a buy or exchange in category " + std::to_string(category);
            break;
        }
        case 5: { // learning from a scroll or a book: the learn window passes the ids it lists
            if (Pick(2) == 0)
                LearnMagic(&field, c.slot, Between(0, 19));
            else
                LearnSkill(&field, c.slot, Between(0, 16));
            *what = "learning";
            break;
        }
        case 6: { // a technique whose cost is not tested against the MP left
            YFQmUnitParam& u = *field.Unit(c.slot);
            u.m_mp = static_cast<int16_t>(u.m_mp - Between(1, 6));
            *what = "an untested technique cost";
            break;
        }
        case 7: { // a parameter file, as yfBattleLoadAllyCommander and the join read it
            YFQmUnitParam record;
            auto* bytes = reinterpret_cast<uint8_t*>(&record);
            for (size_t b = 0; b < sizeof(record); ++b)
                bytes[b] = static_cast<uint8_t>(Between(0, 255));
            // A commander of the player's side, on its feet; every other byte at random.
            record.m_side = record.m_alive = record.m_onField = 1;
            record.m_large = 0;
            if (Pick(4) != 0) { // mostly codes a parameter file may hold
                record.m_weapon = static_cast<int16_t>(Between(0, 99));
                record.m_armor = static_cast<int16_t>(Between(0, 29));
                record.m_accessory = static_cast<int16_t>(Between(0, 29));
                record.m_jewel = static_cast<int16_t>(Between(0, 19));
                record.m_attribute = static_cast<int16_t>(Between(0, 6));
                record.m_class = static_cast<int16_t>(Between(0, 4));
                record.m_weaponKind = static_cast<int16_t>(Between(0, 5));
                for (int16_t& spell : record.m_spells)
                    spell = static_cast<int16_t>(Between(0, 19));
                for (int16_t& skill : record.m_skills)
                    skill = static_cast<int16_t>(Between(0, 16));
            }
            m_folder.Write("data/btl_param/r.par", yf::test::StoreWith([&](YFBinaryArchive& archive) {
                               return YFQmBattleFiles::WriteUnitParamRecord(archive, &record);
                           }));
            YFQmUnitParam read;
            const int32_t loaded = State().LoadUnitParamFile("r.par", &read);
            ASSERT_EQ(loaded, yf::UnitRecordCodesInTables(record) ? 1 : -1);
            if (loaded == 1) {
                ASSERT_EQ(State().StoreParamsStockEntry(c.name, &read), 1);
                ASSERT_GT(State().JoinAllyCommander(c.name, c.slot, false, false, true), 0);
                State().RebuildUnitGroups();
            }
            *what = loaded == 1 ? "a parameter file read" : "a parameter file refused";
            break;
        }
        case 8: { // whatever an edited save holds in the stocks and the jewels' experience
            int stock[20];
            field.GetJewels(stock);
            stock[Pick(20)] = Extreme();
            field.SetJewels(stock);
            field.SetJewelExp(Between(0, 19), Extreme());
            std::vector<int32_t> counters(static_cast<size_t>(GetInventoryCounterCount(Between(0, 4))));
            for (int32_t& counter : counters)
                counter = Extreme();
            SetInventoryCounts(State(), Between(0, 4), counters);
            *what = "stocks as an edited save holds them";
            break;
        }
        case 9: { // the class, face and profile setters: any text
            static const char* texts[] = {"",
                                          "tam_face.pic",
                                          "..\\deco\\x.pic",
                                          "../../../etc/passwd",
                                          "/etc/passwd",
                                          "C:\\pic\\p.pic"};
            YFQmParamsStockEntry* entry = State().ParamsStock().Find(c.name);
            ASSERT_NE(entry, nullptr);
            std::string* member[] = {&entry->m_className, &entry->m_faceTexture, &entry->m_profileTexture};
            *member[Pick(3)] = texts[Pick(std::size(texts))];
            *what = "a text setter";
            break;
        }
        case 10: { // the soldier stock: the script's adds, deployment's takes
            static const char* ids[] = {"sol1", "arch", "knight"};
            for (int n = Between(1, 120); n > 0; --n) {
                if (Pick(2) == 0)
                    State().SoldierStock()->Add(ids[Pick(3)]);
                else
                    State().SoldierStock()->Take(ids[Pick(3)]);
            }
            *what = "soldiers added and taken";
            break;
        }
        default: { // the game's flags
            YFQmFlagStore::Instance().SetGameInt("gold", Extreme());
            *what = "a game flag";
            break;
        }
        }
    }

    yf::test::GameFolder m_folder;
    std::mt19937 m_random;
};

TEST_F(SaveSequences, EverySaveThePlayWritesLoadsBackTheSameState) {
    const char* given = std::getenv("YF_SAVE_SEQUENCE_SEED");
    const uint32_t seed = given ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10)) : kDefaultSeed;
    SCOPED_TRACE("YF_SAVE_SEQUENCE_SEED=" + std::to_string(seed));
    m_random.seed(seed);
    // What the save once refused, counted where a save held it.
    int refusedFiles = 0, stocksAbove99 = 0, negativeMp = 0, statsBeyondCaps = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        JoinAll();
        std::vector<std::string> steps;
        for (int step = 0; step < kStepsPerSequence; ++step) {
            steps.emplace_back();
            Step(&steps.back());
            if (steps.back() == "a parameter file refused")
                ++refusedFiles;
        }
        ASSERT_EQ(State().WriteBackParams(), 1);
        int stock[20];
        Field().GetJewels(stock);
        stocksAbove99 += std::any_of(std::begin(stock), std::end(stock), [](int n) { return n > 99; });
        for (const Commander& c : kCommanders) {
            const YFQmUnitParam& r = State().ParamsStock().Find(c.name)->m_record;
            negativeMp += r.m_mp < 0;
            statsBeyondCaps += r.m_str > 80 || r.m_maxHp > 500;
        }
        ASSERT_EQ(WriteSaveFile(State(), yf::SaveFileName(sequence % 10)), 1);
        const std::vector<uint8_t> saved = StateBytes();
        // Another state in between: the load must replace all of it.
        State().ParamsStock().Clear();
        Field().ClearInventory();
        State().SoldierStock()->Clear();
        YFQmFlagStore::Instance().ClearGameInts();
        ASSERT_EQ(LoadSaveFile(State(), yf::SaveFileName(sequence % 10)), 1)
            << "sequence " << sequence << ", " << ::testing::PrintToString(steps);
        ASSERT_EQ(StateBytes(), saved) << "sequence " << sequence;
    }
    EXPECT_GT(refusedFiles, 0);
    EXPECT_GT(stocksAbove99, 0);
    EXPECT_GT(negativeMp, 0);
    EXPECT_GT(statsBeyondCaps, 0);
}

} // namespace
