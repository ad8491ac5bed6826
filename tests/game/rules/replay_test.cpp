/*
 * Plays a whole battle automatically and checks that its seed alone decides the course. PlayBattle
 * seeds the shared generator, sets up a field, lets commanders act until one side has won or the
 * step cap is hit, and returns an Outcome. The test compares two runs of one seed by turns,
 * result, events and final units, then expects different events from another seed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/random.h"
#include "game/rules/battle_field.h"

namespace {

struct Outcome {
    std::vector<YFQmUnitParam> units;
    std::vector<int> events; // unit, code, value of every event in order
    int turns = 0;
    bool over = false;
    bool victory = false;
};

// One battle of the start-up test units under a seed: each group walks toward the nearest
// enemy, strikes what its weapon reaches and takes the counter-attack.
Outcome PlayBattle(uint32_t seed) {
    // Seeding comes before the setup, so rolls drawn while the field is filled would repeat too.
    yf::GameRandom().Seed(seed);
    YFQmBattleField field;
    field.AttachGrid(std::make_unique<YFQmBattleMapGrid>());
    auto items = std::make_unique<YFQmItemDatabase>();
    items->Fill();
    field.AttachItemDatabase(std::move(items));
    field.InitSkillNames();
    field.FillTestUnits();
    for (int slot : {0, 1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23}) {
        YFQmUnitParam& u = *field.Unit(slot);
        u.m_onField = 1;
        u.m_weapon = static_cast<int16_t>(1 + slot % 5); // swords, katanas, axes, guns and rods
        u.m_startY = static_cast<int16_t>(slot < 18 ? 10 : 16);
    }
    field.ResetUnitsForBattle();
    field.PlaceUnitsOnField();

    Outcome outcome;
    auto drain = [&] {
        int unit = 0, code = 0, value = 0;
        while (field.PopBattleEvent(&unit, &code, &value))
            outcome.events.insert(outcome.events.end(), {unit, code, value});
    };
    // The cap makes an endless battle return with over still false, which the test's ASSERT_TRUE
    // reports.
    for (int step = 0; step < 5000 && !outcome.over; ++step) {
        const int commander = field.NextActingCommander();
        drain();
        // A step without a commander uses up the cap but does not count as a turn; its events are
        // already drained.
        if (commander < 0)
            continue;
        ++outcome.turns;
        // A group is three consecutive slots: commander 18 leads 18, 19 and 20.
        for (int slot = commander; slot < commander + 3 && !outcome.over; ++slot) {
            if (!field.IsActiveOnField(slot) || field.HasActed(slot))
                continue;
            const YFQmUnitParam& me = *field.Unit(slot);
            // The destination nearest to the nearest living enemy.
            int bestX = me.m_x, bestY = me.m_y, bestDistance = 1000;
            field.ComputeMoveRange(slot);
            field.Grid()->ClearRangeMarks();
            field.MarkMoveRange(slot);
            for (int x = 0; x < 32; ++x)
                for (int y = 0; y < 32; ++y) {
                    if (field.Grid()->GetRangeMark(x, y) == 0)
                        continue;
                    for (int other = 0; other < 36; ++other) {
                        const YFQmUnitParam& o = *field.Unit(other);
                        if (o.m_side == me.m_side || !field.IsActiveOnField(other))
                            continue;
                        const int distance = std::abs(o.m_x - x) + std::abs(o.m_y - y);
                        // Strictly less, so on a tie the first cell scanned wins: (9, 10) beats
                        // (10, 9) at equal distance. With no candidate the unit's own cell remains
                        // the destination.
                        if (distance < bestDistance) {
                            bestDistance = distance;
                            bestX = x;
                            bestY = y;
                        }
                    }
                }
            field.MoveUnit(slot, bestX, bestY);
            field.MarkAttackRange(slot);
            for (int target = 0; target < 36; ++target) {
                if (field.Grid()->GetUnitFlag(target) != 1)
                    continue;
                int critical = 0;
                field.ResolveAttack(slot, target, &critical);
                // Checked after the strike, so a target it killed does not hit back.
                if (field.IsAlive(target) && field.CanCounterAttack(target, slot))
                    field.ResolveAttack(target, slot, &critical);
                // One strike per unit, at the lowest flagged slot.
                break;
            }
            field.MarkMovedAndActed(slot);
            drain();
            outcome.over = field.CheckBattleEnd(&outcome.victory);
        }
    }
    for (int i = 0; i < 36; ++i)
        outcome.units.push_back(*field.Unit(i));
    return outcome;
}

TEST(BattleReplayTest, ABattleReplaysExactlyUnderItsSeed) {
    const Outcome first = PlayBattle(77);
    const Outcome second = PlayBattle(77);
    ASSERT_TRUE(first.over) << "the test battle should end";
    EXPECT_GT(first.turns, 1);
    EXPECT_EQ(first.turns, second.turns);
    EXPECT_EQ(first.victory, second.victory);
    EXPECT_EQ(first.events, second.events);
    // Bytewise, so fields added to the record later are compared as well.
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(std::memcmp(&first.units[i], &second.units[i], sizeof(YFQmUnitParam)), 0) << i;
    // Another seed fights another battle.
    EXPECT_NE(PlayBattle(78).events, first.events);
}

} // namespace
