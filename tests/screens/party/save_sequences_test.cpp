// Every save the game writes loads back the same: random sequences of the ways values enter the
// party and the stocks (the setters at and beyond their caps, secret stone takes and swaps, kills
// with their drops and jewel experience, shop buys, learning, an untested technique cost, parameter
// files and edited saves with codes at and beyond their tables), each ended by the battle's
// write-back, a save and a load. The seed is fixed; YF_SAVE_SEQUENCE_SEED gives another.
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

// Codes at and beyond the end of a table of `size` entries.
constexpr int kCodesBeyond[] = {-1, 150, 32767, -32768}; // and the size itself

// The codes of a party entry and the sizes of their tables.
struct CodeField {
    const char* name;
    int size;
    int16_t YFQmUnitParam::*member;
};
constexpr CodeField kCodeFields[] = {
    {"weapon", yf::unit_limits::kWeapons, &YFQmUnitParam::m_weapon},
    {"armour", yf::unit_limits::kArmours, &YFQmUnitParam::m_armor},
    {"accessory", yf::unit_limits::kAccessories, &YFQmUnitParam::m_accessory},
    {"secret stone", yf::unit_limits::kJewels, &YFQmUnitParam::m_jewel},
    {"attribute", yf::unit_limits::kAttribute + 1, &YFQmUnitParam::m_attribute},
    {"class", yf::unit_limits::kClass + 1, &YFQmUnitParam::m_class},
    {"weapon kind", yf::unit_limits::kWeaponKind + 1, &YFQmUnitParam::m_weaponKind},
};

bool InTable(int code, int size) {
    return code >= 0 && code < size;
}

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
    // A code of a table of `size` entries: inside it, or at or beyond its ends.
    int16_t Code(int size) {
        if (Pick(2) == 0)
            return static_cast<int16_t>(Between(0, size - 1));
        const size_t k = Pick(std::size(kCodesBeyond) + 1);
        return static_cast<int16_t>(k < std::size(kCodesBeyond) ? kCodesBeyond[k] : size);
    }
    // Every code of the record inside or beyond its table, the spell and skill slots one by one.
    void SetCodes(YFQmUnitParam& record) {
        for (const CodeField& code : kCodeFields)
            record.*code.member = Code(code.size);
        for (int16_t& spell : record.m_spells)
            spell = Code(yf::unit_limits::kSpells);
        for (int16_t& skill : record.m_skills)
            skill = Code(yf::unit_limits::kSkills);
    }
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
        switch (Pick(13)) {
        case 0: { // setters of values, at and beyond their caps (scripts, the change of parameters)
            static const int kinds[] = {1,  2,  3,  4,  5,  7,  11, 13, 17, 19,
                                        24, 25, 26, 27, 28, 40, 43, 44, 53, 54};
            const int kind = kinds[Pick(std::size(kinds))];
            field.SetParam(c.slot, kind, Extreme());
            *what = "SetParam kind " + std::to_string(kind);
            break;
        }
        case 1: { // codes as the windows pick them, and as scripts set them (no cap: 0..999)
            static const std::pair<int, int> codes[] = {{60, 100}, {61, 30}, {62, 30}, {63, 20}, {68, 6}};
            const auto& [kind, size] = codes[Pick(std::size(codes))];
            if (Pick(2) == 0) {
                field.SetParam(c.slot, kind, Between(0, size - 1));
                *what = "a code of kind " + std::to_string(kind);
            } else {
                static const int scripted[] = {22, 55, 60, 61, 62, 63, 68};
                const int any = scripted[Pick(std::size(scripted))];
                field.SetParam(c.slot, any, Extreme());
                *what = "a scripted code of kind " + std::to_string(any);
            }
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
            // A commander of the player's side, on its feet; every other byte at random, its codes
            // mostly at and beyond the ends of their tables.
            record.m_side = record.m_alive = record.m_onField = 1;
            record.m_large = 0;
            if (Pick(4) != 0)
                SetCodes(record);
            m_folder.Write("data/btl_param/r.par", yf::test::StoreWith([&](YFBinaryArchive& archive) {
                               return YFQmBattleFiles::WriteUnitParamRecord(archive, &record);
                           }));
            YFQmUnitParam read;
            ASSERT_EQ(State().LoadUnitParamFile("r.par", &read), 1);
            ASSERT_EQ(std::memcmp(&read, &record, sizeof(record)), 0);
            ASSERT_EQ(State().StoreParamsStockEntry(c.name, &read), 1);
            ASSERT_GT(State().JoinAllyCommander(c.name, c.slot, false, false, true), 0);
            State().RebuildUnitGroups();
            *what = "a parameter file read";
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
        case 12: { // an edited save: codes and equipable kinds at and beyond their tables, loaded
            // and joined to the next battle
            YFQmParamsStockEntry* entry = State().ParamsStock().Find(c.name);
            ASSERT_NE(entry, nullptr);
            SetCodes(entry->m_record);
            for (auto* kinds : {&entry->m_weaponKinds, &entry->m_armorKinds}) {
                const int size = kinds == &entry->m_weaponKinds ? 6 : 2; // weapon kinds are 1..5
                kinds->clear();
                for (int n = Between(0, 3); n > 0; --n)
                    kinds->emplace_back(Code(size));
            }
            ASSERT_GT(State().JoinAllyCommander(c.name, c.slot, false, false, true), 0);
            State().RebuildUnitGroups();
            *what = "an edited save's codes";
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
    // What the save once refused, counted where a save held it: per code, a party record whose
    // code lay outside its table (the spells, skills and the two kind lists last).
    constexpr size_t kCodeCount = std::size(kCodeFields) + 4;
    int codesBeyond[kCodeCount] = {}, stocksAbove99 = 0, negativeMp = 0, statsBeyondCaps = 0;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        JoinAll();
        std::vector<std::string> steps;
        for (int step = 0; step < kStepsPerSequence; ++step) {
            steps.emplace_back();
            Step(&steps.back());
        }
        ASSERT_EQ(State().WriteBackParams(), 1);
        int stock[20];
        Field().GetJewels(stock);
        stocksAbove99 += std::any_of(std::begin(stock), std::end(stock), [](int n) { return n > 99; });
        for (const Commander& c : kCommanders) {
            const YFQmParamsStockEntry& entry = *State().ParamsStock().Find(c.name);
            const YFQmUnitParam& r = entry.m_record;
            negativeMp += r.m_mp < 0;
            statsBeyondCaps += r.m_str > 80 || r.m_maxHp > 500;
            size_t k = 0;
            for (const CodeField& code : kCodeFields)
                codesBeyond[k++] += !InTable(r.*code.member, code.size);
            const auto beyond = [](const auto& codes, int low, int high) {
                return std::any_of(std::begin(codes), std::end(codes), [&](const auto& code) {
                    return !InTable(static_cast<int>(code) - low, high - low + 1);
                });
            };
            codesBeyond[k++] += beyond(r.m_spells, 0, 19);
            codesBeyond[k++] += beyond(r.m_skills, 0, 16);
            std::vector<int> weaponKinds, armourKinds;
            for (const YFArchiveInt& kind : entry.m_weaponKinds)
                weaponKinds.push_back(kind.m_value);
            for (const YFArchiveInt& kind : entry.m_armorKinds)
                armourKinds.push_back(kind.m_value);
            codesBeyond[k++] += beyond(weaponKinds, 1, 5);
            codesBeyond[k++] += beyond(armourKinds, 0, 1);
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
    for (size_t k = 0; k < kCodeCount; ++k) {
        const char* const lists[] = {"spells", "skills", "weapon kinds", "armour kinds"};
        EXPECT_GT(codesBeyond[k], 0) << (k < std::size(kCodeFields) ? kCodeFields[k].name
                                                                    : lists[k - std::size(kCodeFields)]);
    }
    EXPECT_GT(stocksAbove99, 0);
    EXPECT_GT(negativeMp, 0);
    EXPECT_GT(statsBeyondCaps, 0);
}

} // namespace
