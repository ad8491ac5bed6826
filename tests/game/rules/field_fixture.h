#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <ostream>
#include <vector>

#include "base/random.h"
#include "game/rules/battle_field.h"

namespace yf::test {

// Feeds chosen rolls to RandomInt for the life of the object; an exhausted list fails the test.
class ScriptedRolls {
public:
    ScriptedRolls() {
        yf::SetRandomIntSource([this](int) {
            if (m_rolls.empty()) {
                ADD_FAILURE() << "more rolls drawn than scripted";
                return 0;
            }
            const int roll = m_rolls.front();
            m_rolls.pop_front();
            return roll;
        });
    }
    ~ScriptedRolls() { yf::SetRandomIntSource({}); }
    void Add(std::initializer_list<int> rolls) { m_rolls.insert(m_rolls.end(), rolls); }
    size_t Left() const { return m_rolls.size(); }

private:
    std::deque<int> m_rolls;
};

// A battle field with an empty grid and an item database whose entries 1.. are set by each test.
// Every slot starts as a plain, living, on-field unit of its side at a far cell, commander
// (slot div 3) * 3, no equipment, no states.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto grid = std::make_unique<YFQmBattleMapGrid>();
        auto items = std::make_unique<YFQmItemDatabase>();
        items->Fill();
        m_field.AttachGrid(std::move(grid));
        m_field.AttachItemDatabase(std::move(items));
        m_field.InitSkillNames();
        for (int i = 0; i < YFQmBattleField::kUnitCount; ++i) {
            YFQmUnitParam& u = *m_field.Unit(i);
            std::memset(&u, 0, sizeof(u));
            u.m_maxHp = u.m_hp = 30;
            u.m_maxMp = 5;
            u.m_str = 10;
            u.m_def = 5;
            u.m_agl = 10;
            u.m_mag = 10;
            u.m_mov = 3;
            u.m_comLv = 1;
            u.m_side = i < 18 ? 1 : 0;
            u.m_alive = 1;
            u.m_onField = 0;
            u.m_commander = static_cast<int16_t>((i / 3) * 3);
            // Parked off the grid so that nothing stands in the way unless a test puts it there.
            u.m_startX = u.m_x = -10;
            u.m_startY = u.m_y = -10;
        }
    }

    YFQmUnitParam& U(int slot) { return *m_field.Unit(slot); }
    YFQmItemDatabase& Items() { return *m_field.Items(); }
    YFQmBattleMapGrid& Grid() { return *m_field.Grid(); }

    // Puts a unit on the field at a cell and on the grid.
    void Place(int slot, int x, int y) {
        U(slot).m_onField = 1;
        U(slot).m_startX = static_cast<int16_t>(x);
        U(slot).m_startY = static_cast<int16_t>(y);
        m_field.MoveUnit(slot, x, y);
    }

    // Gives a unit a weapon number with the listed fields (all its other fields 0).
    void Weapon(int slot, int number, std::initializer_list<std::pair<int, int>> fields) {
        for (int f = 0; f < YFQmItemDatabase::kFieldCount; ++f)
            Items().SetField(YFQmItemDatabase::kWeapon, number, f, 0);
        for (auto [f, v] : fields)
            Items().SetField(YFQmItemDatabase::kWeapon, number, f, v);
        U(slot).m_weapon = static_cast<int16_t>(number);
    }
    void Armor(int slot, int number, std::initializer_list<std::pair<int, int>> fields) {
        for (int f = 0; f < YFQmItemDatabase::kFieldCount; ++f)
            Items().SetField(YFQmItemDatabase::kArmor, number, f, 0);
        for (auto [f, v] : fields)
            Items().SetField(YFQmItemDatabase::kArmor, number, f, v);
        U(slot).m_armor = static_cast<int16_t>(number);
    }
    void Accessory(int slot, int number, std::initializer_list<std::pair<int, int>> fields) {
        for (int f = 0; f < YFQmItemDatabase::kFieldCount; ++f)
            Items().SetField(YFQmItemDatabase::kAccessory, number, f, 0);
        for (auto [f, v] : fields)
            Items().SetField(YFQmItemDatabase::kAccessory, number, f, v);
        U(slot).m_accessory = static_cast<int16_t>(number);
    }

    struct Event {
        int unit, code, value;
        bool operator==(const Event&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Event& e) {
            return os << "{" << e.unit << ", " << e.code << ", " << e.value << "}";
        }
    };
    std::vector<Event> DrainEvents() {
        std::vector<Event> events;
        Event e{};
        while (m_field.PopBattleEvent(&e.unit, &e.code, &e.value))
            events.push_back(e);
        return events;
    }

    YFQmBattleField m_field;
};

} // namespace yf::test
