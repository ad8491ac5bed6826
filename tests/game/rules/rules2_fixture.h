#pragma once
#include "field_fixture.h"

namespace yf::test {

// The battle field fixture with the spell table filled and the "no item" entries of the
// equipment tables emptied, so that a unit without equipment has no item properties.
class SpellFieldTest : public FieldTest {
protected:
    using Event = FieldTest::Event;
    void SetUp() override {
        FieldTest::SetUp();
        m_field.InitMagicTable();
        for (int f = 0; f < YFQmItemDatabase::kFieldCount; ++f) {
            Items().SetField(YFQmItemDatabase::kWeapon, 0, f, 0);
            Items().SetField(YFQmItemDatabase::kArmor, 0, f, 0);
            Items().SetField(YFQmItemDatabase::kAccessory, 0, f, 0);
        }
    }
    // The grid's range marks as a list of marked cells, x * 32 + y.
    std::vector<int> MarkedCells() {
        std::vector<int> cells;
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                if (Grid().GetRangeMark(x, y) != 0)
                    cells.push_back(x * 32 + y);
        return cells;
    }
    std::vector<int> FlaggedUnits() {
        std::vector<int> units;
        for (int i = 0; i < YFQmBattleField::kUnitCount; ++i)
            if (Grid().GetUnitFlag(i))
                units.push_back(i);
        return units;
    }
    // Aims, marks the area at (x, y) and casts with the given rolls; all rolls must be used.
    void Cast(int caster, int spell, int x, int y, std::initializer_list<int> rolls) {
        m_field.MarkSpellAimRange(caster, spell);
        m_field.MarkSpellArea(caster, spell, x, y);
        ScriptedRolls scripted;
        scripted.Add(rolls);
        m_field.CastSpell(caster, spell);
        EXPECT_EQ(scripted.Left(), 0u) << "rolls left over";
    }
};

constexpr int Cell(int x, int y) {
    return x * 32 + y;
}

} // namespace yf::test
