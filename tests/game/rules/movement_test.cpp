#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "field_fixture.h"

namespace {

using yf::test::FieldTest;

TEST(MapGridTest, CellsOutsideTheGridReadDefaultsAndAreNeverWritten) {
    YFQmBattleMapGrid grid;
    EXPECT_EQ(grid.GetUnitAt(0, 0), 40); // no unit before placement
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{0, 32}, std::pair{32, 5}}) {
        grid.SetTerrain(x, y, 3);
        grid.SetUnitAt(x, y, 4);
        grid.SetRangeMark(x, y, 2);
        grid.SetEscapeValue(x, y, 1);
        EXPECT_EQ(grid.GetTerrain(x, y), 0);
        EXPECT_EQ(grid.GetUnitAt(x, y), 40);
        EXPECT_EQ(grid.GetRangeMark(x, y), 0);
        EXPECT_EQ(grid.GetEscapeValue(x, y), 0);
    }
    grid.SetUnitAt(3, 3, 36);
    grid.SetUnitAt(3, 3, -1);
    EXPECT_EQ(grid.GetUnitAt(3, 3), 40);
    grid.SetUnitAt(31, 31, 35);
    EXPECT_EQ(grid.GetUnitAt(31, 31), 35);
    // A unit flag sticks only for a unit that stands on the grid.
    grid.SetUnitFlag(4, 1);
    grid.SetUnitFlag(35, 1);
    EXPECT_EQ(grid.GetUnitFlag(4), 0);
    EXPECT_EQ(grid.GetUnitFlag(35), 1);
    EXPECT_EQ(grid.GetUnitFlag(36), 0);
    grid.ClearUnitFlags();
    EXPECT_EQ(grid.GetUnitFlag(35), 0);
}

class MovementTest : public FieldTest {
protected:
    // Every destination the grid marks after a movement flood, as (x, y) pairs.
    std::vector<std::pair<int, int>> Destinations(int unit) {
        Grid().ClearRangeMarks();
        m_field.ComputeMoveRange(unit);
        m_field.MarkMoveRange(unit);
        std::vector<std::pair<int, int>> cells;
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                if (Grid().GetRangeMark(x, y) != 0)
                    cells.emplace_back(x, y);
        return cells;
    }
    static bool Has(const std::vector<std::pair<int, int>>& cells, int x, int y) {
        for (auto [cx, cy] : cells)
            if (cx == x && cy == y)
                return true;
        return false;
    }
};

TEST_F(MovementTest, AWalkerReachesEveryOpenCellWithinItsPoints) {
    Place(0, 10, 10);
    Grid().SetTerrain(13, 10, 1);
    const auto cells = Destinations(0);
    EXPECT_EQ(cells.size(), 4u + 8u + 12u - 1u);
    for (auto [x, y] : cells) {
        const int distance = std::abs(x - 10) + std::abs(y - 10);
        EXPECT_LE(distance, 3);
        EXPECT_EQ(m_field.GetRangeCost(0, x, y), 3 - distance);
    }
    EXPECT_FALSE(Has(cells, 13, 10));
    EXPECT_EQ(m_field.GetRangeCost(0, 13, 10), -1);
    EXPECT_FALSE(Has(cells, 10, 10)); // its own cell is never a destination
}

TEST_F(MovementTest, TerrainByMovementClass) {
    // A wall of terrain 2 with a gap of terrain 1 at y = 12.
    for (int y = 0; y < 32; ++y)
        Grid().SetTerrain(11, y, y == 12 ? 1 : 2);
    Place(0, 10, 10);
    auto cells = Destinations(0);
    EXPECT_FALSE(Has(cells, 12, 10));
    EXPECT_EQ(m_field.GetRangeCost(0, 11, 12), -1);

    // A teleporting unit crosses terrain 2 and enemy zones, but stops only on terrain 0.
    Accessory(0, 7, {{16, 1}});
    Place(18, 12, 9);
    cells = Destinations(0);
    EXPECT_TRUE(Has(cells, 12, 10));
    EXPECT_FALSE(Has(cells, 11, 10));
    EXPECT_EQ(m_field.GetRangeStop(0, 12, 10), 0);
    EXPECT_EQ(m_field.GetRangeCost(0, 13, 10), 0);
}

TEST_F(MovementTest, ZoneOfControlStopsAWalkerNextToALivingEnemy) {
    Place(0, 10, 10);
    Place(18, 12, 10);
    m_field.ComputeMoveRange(0);
    EXPECT_EQ(m_field.GetRangeCost(0, 11, 10), 2);
    EXPECT_EQ(m_field.GetRangeStop(0, 11, 10), 1);
    EXPECT_EQ(m_field.GetRangeCost(0, 12, 10), -1); // cannot step onto the enemy
    EXPECT_EQ(m_field.GetRangeCost(0, 12, 11), 0);
    EXPECT_EQ(m_field.GetRangeStop(0, 12, 11), 1);
    EXPECT_EQ(m_field.GetRangeCost(0, 13, 11), -1);
    // Standing next to an enemy at the start does not hold the unit.
    Place(19, 10, 9);
    m_field.ComputeMoveRange(0);
    EXPECT_EQ(m_field.GetRangeStop(0, 10, 10), 0);
    EXPECT_EQ(m_field.GetRangeCost(0, 10, 12), 1);
    // A dead enemy neither blocks nor holds.
    U(18).m_alive = 0;
    U(19).m_alive = 0;
    m_field.ComputeMoveRange(0);
    EXPECT_EQ(m_field.GetRangeCost(0, 12, 10), 1);
    EXPECT_EQ(m_field.GetRangeStop(0, 11, 10), 0);
}

TEST_F(MovementTest, OwnSideIsPassedButNotAnEnd_CharmSwapsTheSides) {
    Place(0, 10, 10);
    Place(1, 11, 10);
    auto cells = Destinations(0);
    EXPECT_FALSE(Has(cells, 11, 10));
    EXPECT_TRUE(Has(cells, 12, 10));
    EXPECT_EQ(m_field.GetRangeCost(0, 12, 10), 1);

    // Charmed, the walker treats its own side as the enemy and the enemy as its own.
    U(0).m_states[YFQmUnitParam::kCharm].m_flag = 1;
    U(0).m_mov = 3;
    Place(18, 10, 12);
    m_field.ComputeMoveRange(0);
    EXPECT_EQ(m_field.GetRangeCost(0, 11, 10), -1);
    EXPECT_EQ(m_field.GetRangeCost(0, 10, 13), 0);
}

TEST_F(MovementTest, EqualRoutesKeepTheFirstDirectionAndPathsRunBackward) {
    Place(0, 10, 10);
    m_field.ComputeMoveRange(0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 11, 11), 6); // +y first, then +x
    int steps[20];
    m_field.GetMovePath(0, 11, 11, steps);
    EXPECT_EQ(std::vector<int>(steps, steps + 4), (std::vector<int>{2, 6, 2, 0}));
    m_field.GetMovePath(0, 10, 13, steps);
    EXPECT_EQ(std::vector<int>(steps, steps + 5), (std::vector<int>{3, 2, 2, 2, 0}));
    m_field.GetMovePath(0, 8, 9, steps);
    EXPECT_EQ(std::vector<int>(steps, steps + 5), (std::vector<int>{3, 4, 4, 8, 0}));
    // A cell the flood never reached gives no path.
    m_field.GetMovePath(0, 20, 20, steps);
    EXPECT_EQ(steps[0], 0);
    EXPECT_EQ(steps[1], 0);
}

TEST_F(MovementTest, APathLongerThanTheListIsRefused) {
    Place(0, 0, 0);
    U(0).m_mov = 20;
    Accessory(0, 5, {{6, 2}});
    m_field.ComputeMoveRange(0);
    int steps[20];
    m_field.GetMovePath(0, 0, 19, steps);
    EXPECT_EQ(steps[0], 19);
    EXPECT_EQ(steps[19], 2);
    m_field.GetMovePath(0, 0, 20, steps);
    EXPECT_EQ(std::vector<int>(steps, steps + 20), std::vector<int>(20, 0));
}

TEST_F(MovementTest, ALargeUnitsCornerStaysWithinTheGridAndOnlyHighTerrainStopsIt) {
    U(0).m_large = 1;
    U(0).m_mov = 5;
    Place(0, 25, 10);
    Place(18, 27, 8); // other units do not block a large flood
    m_field.ComputeMoveRange(0);
    EXPECT_EQ(m_field.GetRangeCost(0, 28, 10), 2);
    EXPECT_EQ(m_field.GetRangeCost(0, 29, 10), -1);
    EXPECT_EQ(m_field.GetRangeCost(0, 25, 7), 2);

    Place(0, 2, 2);
    Grid().SetTerrain(4, 6, 2);
    Grid().SetTerrain(3, 0, 1);
    m_field.ComputeMoveRange(0);
    EXPECT_EQ(m_field.GetRangeCost(0, 0, 2), 3);
    EXPECT_EQ(m_field.GetRangeCost(0, 2, 0), 3);  // flies over terrain 1
    EXPECT_EQ(m_field.GetRangeCost(0, 2, 4), -1); // its body would cover terrain 2
    // But it cannot land where its body covers terrain 1, nor on another living unit.
    m_field.MarkMoveRange(0);
    EXPECT_EQ(Grid().GetRangeMark(2, 0), 0);
    EXPECT_NE(Grid().GetRangeMark(0, 2), 0);
}

// Records from files may hold any cell: a unit off the grid reaches nothing and writes nowhere.
TEST_F(MovementTest, AUnitOffTheGridReachesNothing) {
    U(0).m_x = -10;
    U(0).m_y = 40;
    Weapon(0, 4, {{15, 1}});
    m_field.ComputeMoveRange(0);
    m_field.MarkAttackRange(0);
    m_field.ComputeCounterRange(0, 3);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) {
            EXPECT_EQ(m_field.GetRangeMarkOf(0, x, y), 0);
            EXPECT_EQ(m_field.GetScratchMark(x, y), 0);
        }
    int steps[20];
    m_field.GetMovePath(0, 0, 0, steps);
    EXPECT_EQ(steps[0], 0);
}

TEST_F(MovementTest, MovingRewritesTheUnitLayer) {
    U(0).m_large = 1;
    Place(0, 5, 5);
    Place(1, 20, 20);
    m_field.MoveUnit(0, 10, 10);
    EXPECT_EQ(Grid().GetUnitAt(5, 5), 40);
    EXPECT_EQ(Grid().GetUnitAt(7, 7), 40);
    EXPECT_EQ(Grid().GetUnitAt(12, 12), 0);
    EXPECT_TRUE(m_field.HasMoved(0));
    m_field.RemoveFromGrid(1);
    EXPECT_EQ(Grid().GetUnitAt(20, 20), 40);
}

class RangeTest : public FieldTest {};

TEST_F(RangeTest, MeleeReachesAnAdjacentEnemyOnOpenGround) {
    Place(0, 10, 10);
    Place(18, 11, 10);
    Place(19, 10, 11);
    Grid().SetTerrain(10, 11, 1);
    Place(1, 9, 10);
    Weapon(0, 4, {{15, 1}});
    m_field.MarkAttackRange(0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 11, 10), 1);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 10, 11), 0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 9, 10), 0);
    EXPECT_EQ(Grid().GetUnitFlag(18), 1);
    EXPECT_EQ(Grid().GetUnitFlag(19), 0);
    // A confused unit strikes its own side too.
    U(0).m_states[YFQmUnitParam::kConfusion].m_flag = 1;
    m_field.MarkAttackRange(0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 9, 10), 1);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 10, 10), 0);
}

TEST_F(RangeTest, AGunCannotShootPastTheFirstEnemy) {
    Place(0, 5, 5);
    Place(18, 7, 5);
    Place(19, 9, 5);
    Place(1, 5, 7); // its own side does not stop the shot
    Place(20, 5, 9);
    Weapon(0, 30, {{15, 4}});
    m_field.MarkAttackRange(0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 7, 5), 1);
    EXPECT_EQ(m_field.GetRangeCost(0, 7, 5), 2);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 9, 5), 0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 5, 9), 1);
    // Charmed (not confused): its own side becomes the target, the enemies are passed.
    U(0).m_states[YFQmUnitParam::kCharm].m_flag = 1;
    Place(2, 11, 5);
    m_field.MarkAttackRange(0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 7, 5), 0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 9, 5), 0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 5, 7), 1);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 5, 5), 0);
    Weapon(0, 30, {{15, 6}});
    m_field.MarkAttackRange(0);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 11, 5), 1);
}

TEST_F(RangeTest, ALargeUnitStrikesTheRingAroundItsBody) {
    U(18).m_large = 1;
    Place(18, 10, 10);
    Place(0, 9, 11);
    Place(1, 13, 12);
    Place(3, 14, 12); // two cells away
    Place(19, 11, 9);
    m_field.ComputeAttackRange(18, 1);
    EXPECT_EQ(m_field.GetRangeMarkOf(18, 9, 11), 1);
    EXPECT_EQ(m_field.GetRangeMarkOf(18, 13, 12), 1);
    EXPECT_EQ(m_field.GetRangeMarkOf(18, 14, 12), 0);
    EXPECT_EQ(m_field.GetRangeMarkOf(18, 11, 9), 0);
    U(18).m_states[YFQmUnitParam::kCharm].m_flag = 1;
    m_field.ComputeAttackRange(18, 1);
    EXPECT_EQ(m_field.GetRangeMarkOf(18, 11, 9), 1);
    EXPECT_EQ(m_field.GetRangeMarkOf(18, 9, 11), 1);
}

TEST_F(RangeTest, RangeFromAnotherCellAndShowRange) {
    Place(0, 10, 10);
    Place(18, 20, 20);
    Weapon(0, 4, {{15, 1}});
    m_field.MarkAttackRangeFrom(0, 20, 21);
    EXPECT_EQ(m_field.GetRangeMarkOf(0, 20, 20), 1);
    EXPECT_EQ(m_field.GetRangeCost(0, 0, 0), -1);
    m_field.ShowRange(0);
    EXPECT_EQ(Grid().GetRangeMark(20, 20), 1);
    EXPECT_EQ(Grid().GetUnitFlag(18), 1);
    // The counter forms leave the unit's own layers alone.
    m_field.ComputeCounterRangeFrom(0, 1, 19, 20);
    EXPECT_EQ(m_field.GetScratchMark(20, 20), 1);
    EXPECT_EQ(m_field.GetRangeCost(0, 0, 0), -1);
}

TEST_F(RangeTest, SimultaneousAttackers) {
    Place(0, 10, 10);
    Place(1, 12, 11);
    Place(2, 14, 14);
    Place(18, 12, 10);
    for (int slot : {0, 1, 2})
        Weapon(slot, 4, {{15, 1}});
    U(1).m_acted = 0;
    U(2).m_acted = 0;
    EXPECT_EQ(m_field.PopSimultaneousAttacker(), 40);
    EXPECT_FALSE(m_field.CollectSimultaneousAttackers(1, 18)); // not a commander
    EXPECT_FALSE(m_field.CollectSimultaneousAttackers(0, 36));
    ASSERT_TRUE(m_field.CollectSimultaneousAttackers(0, 18));
    EXPECT_EQ(m_field.PopSimultaneousAttacker(), 1);
    EXPECT_TRUE(m_field.HasActed(1));
    EXPECT_EQ(m_field.PopSimultaneousAttacker(), 40);
    // A subordinate that has acted does not join; an unarmed commander leads none.
    EXPECT_FALSE(m_field.CollectSimultaneousAttackers(0, 18));
    U(1).m_acted = 0;
    U(0).m_weapon = 0;
    EXPECT_FALSE(m_field.CollectSimultaneousAttackers(0, 18));
}

} // namespace
