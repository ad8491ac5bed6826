// Movement floods, paths, moves, weapon ranges and simultaneous attacks on the 32 x 32 grid.
#include <algorithm>
#include <cstring>

#include "game/rules/battle_field.h"

namespace {

constexpr int kSize = YFQmBattleMapGrid::kSize;
constexpr int kLast = kSize - 1;

int Index(int x, int y) {
    return YFQmBattleMapGrid::Index(x, y);
}

} // namespace

// After a move flood the value is the points left on arrival, or -1 for an unreached cell. Invalid
// input gives 0, which looks the same as a cell reached with the last point.
int YFQmBattleField::GetRangeCost(int unit, int x, int y) const {
    if (!ValidUnit(unit) || !YFQmBattleMapGrid::InGrid(x, y))
        return 0;
    return m_layers[unit].cost[Index(x, y)];
}

int YFQmBattleField::GetRangeMarkOf(int unit, int x, int y) const {
    if (!ValidUnit(unit) || !YFQmBattleMapGrid::InGrid(x, y))
        return 0;
    return m_layers[unit].mark[Index(x, y)];
}

// 1 marks a cell where the movement flood halted beside a hostile unit.
int YFQmBattleField::GetRangeStop(int unit, int x, int y) const {
    if (!ValidUnit(unit) || !YFQmBattleMapGrid::InGrid(x, y))
        return 0;
    return m_layers[unit].stop[Index(x, y)];
}

// Reads the layer shared by all units, so it shows whichever counter range was computed last.
int YFQmBattleField::GetScratchMark(int x, int y) const {
    return YFQmBattleMapGrid::InGrid(x, y) ? m_scratchMark[Index(x, y)] : 0;
}

// --- movement flood ---

void YFQmBattleField::ComputeMoveRange(int unit) {
    if (!ValidUnit(unit) || !m_grid)
        return;
    RangeLayers& layers = m_layers[unit];
    // Unreached cells need -1, because 0 is a genuine result: reached with nothing left.
    std::fill(std::begin(layers.cost), std::end(layers.cost), -1);
    std::memset(layers.mark, 0, sizeof(layers.mark));
    std::memset(layers.stop, 0, sizeof(layers.stop));
    const YFQmUnitParam& u = m_units[unit];
    if (!YFQmBattleMapGrid::InGrid(u.m_x, u.m_y))
        return;
    // GetMovePath forms the same sum again to count steps, so a change of range or bonus in
    // between makes this flood stale.
    const int points = GetMoveRange(unit) + GetMoveBonus(unit);
    if (u.m_large || u.m_flyingMovement == 1) {
        LargeMoveFlood(unit, u.m_x, u.m_y, points, 0);
    } else {
        // A charmed unit treats its former comrades as hostile, and so is stopped by them instead
        // of by the other side.
        const int side = u.m_states[YFQmUnitParam::kCharm].m_flag == 1 ? (u.m_side ? 0 : 1) : u.m_side;
        MoveFlood(unit, u.m_x, u.m_y, points, 0, side, GetMoveClass(unit));
    }
}

// Spreads depth first, one point per step. cost keeps the points left and mark the direction of
// arrival: 2 is +y, 8 is -y, 6 is +x, 4 is -x and 0 is the start. The caller must supply a grid
// and a cell inside it.
void YFQmBattleField::MoveFlood(int unit, int x, int y, int points, int direction, int side, int moveClass) {
    const int terrain = m_grid->GetTerrain(x, y);
    if (terrain > moveClass)
        return; // walking 0, flying 1, teleporting 2
    if (points < 0)
        return;
    RangeLayers& layers = m_layers[unit];
    const int cell = Index(x, y);
    // A cell is entered again only with more points left. After an arrival with 2, one with 3
    // overwrites it and spreads further, while another 2 is dropped. This also ends the recursion.
    if (layers.cost[cell] >= 0 && layers.cost[cell] >= points)
        return;
    layers.mark[cell] = direction;
    layers.cost[cell] = points;

    // Dead units and the mover itself do not block.
    auto hostile = [&](int nx, int ny) {
        const int other = m_grid->GetUnitAt(nx, ny);
        return ValidUnit(other) && other != unit && m_units[other].m_alive && m_units[other].m_side != side;
    };
    // A cell beside a hostile unit can be entered but not passed. The start, direction 0, is
    // exempt, or a unit already beside an enemy could not move at all. Class 2 ignores the rule.
    if (moveClass != 2 && direction != 0) {
        if (hostile(x, y + 1) || hostile(x, y - 1) || hostile(x + 1, y) || hostile(x - 1, y)) {
            layers.stop[cell] = 1;
            return;
        }
    }
    auto step = [&](int nx, int ny, int arrive) {
        // Only class 0 is kept off hostile cells; the other classes may cross them, and
        // IsMoveDestination later bars stopping on a living unit.
        if (moveClass == 0 && hostile(nx, ny))
            return;
        MoveFlood(unit, nx, ny, points - 1, arrive, side, moveClass);
    };
    // Arrival by 8 came from y + 1, so that step would only lead back. The other three tests do
    // the same for their directions.
    if (direction != 8 && y < kLast)
        step(x, y + 1, 2);
    if (direction != 2 && y > 0)
        step(x, y - 1, 8);
    if (direction != 4 && x < kLast)
        step(x + 1, y, 6);
    if (direction != 6 && x > 0)
        step(x - 1, y, 4);
}

// Here x and y are the low corner of a 3 x 3 body, and costs and marks are stored for that corner
// only. Units are not looked at, so occupied squares are sorted out by IsMoveDestination.
void YFQmBattleField::LargeMoveFlood(int unit, int x, int y, int points, int direction) {
    if (points < 0)
        return;
    // All nine cells must be passable; one cell above terrain 1 blocks the whole step.
    for (int dx = 0; dx < 3; ++dx)
        for (int dy = 0; dy < 3; ++dy)
            if (m_grid->GetTerrain(x + dx, y + dy) > 1)
                return;
    RangeLayers& layers = m_layers[unit];
    const int cell = Index(x, y);
    if (layers.cost[cell] >= 0 && layers.cost[cell] >= points)
        return;
    layers.mark[cell] = direction;
    layers.cost[cell] = points;
    // The corner stays at 28 or below toward +x and +y.
    if (direction != 8 && y + 4 <= kLast)
        LargeMoveFlood(unit, x, y + 1, points - 1, 2);
    if (direction != 2 && y > 0)
        LargeMoveFlood(unit, x, y - 1, points - 1, 8);
    if (direction != 4 && x + 4 <= kLast)
        LargeMoveFlood(unit, x + 1, y, points - 1, 6);
    if (direction != 6 && x > 0)
        LargeMoveFlood(unit, x - 1, y, points - 1, 4);
}

// Tells whether the unit may stop here, not whether it can get here; callers combine it with the
// mark layer. The unit and the grid must already be checked.
bool YFQmBattleField::IsMoveDestination(int unit, int x, int y) const {
    const YFQmUnitParam& u = m_units[unit];
    if (!u.m_large) {
        if (x == u.m_x && y == u.m_y)
            return false;
        const int other = m_grid->GetUnitAt(x, y);
        const bool free = !ValidUnit(other) || !m_units[other].m_alive;
        // Stopping needs terrain 0, though higher move classes can cross terrain 1 or 2 on the
        // way.
        return free && m_grid->GetTerrain(x, y) == 0;
    }
    bool open = true;
    bool occupied = false;
    for (int dx = 0; dx < 3; ++dx) {
        for (int dy = 0; dy < 3; ++dy) {
            if (m_grid->GetTerrain(x + dx, y + dy) > 0)
                open = false;
            const int other = m_grid->GetUnitAt(x + dx, y + dy);
            // The large unit's own body is ignored, so it may shift by one cell onto squares it
            // partly covers already.
            if (ValidUnit(other) && other != unit)
                occupied = true;
        }
    }
    const int corner = m_grid->GetUnitAt(x, y);
    const bool cornerDead = ValidUnit(corner) && !m_units[corner].m_alive;
    return open && (!occupied || cornerDead);
}

void YFQmBattleField::MarkMoveRange(int unit) {
    if (!ValidUnit(unit) || !m_grid)
        return;
    const RangeLayers& layers = m_layers[unit];
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            // Cells that are no destination keep the range mark they had, so old marks on the grid
            // are not wiped here.
            if (IsMoveDestination(unit, x, y))
                m_grid->SetRangeMark(x, y, layers.mark[Index(x, y)]);
        }
    }
}

// Follows the arrival marks back from the destination to the start. steps[0] is the count and the
// directions follow with the last step first, so a reader plays them from the end. The array needs
// kPathSize entries.
void YFQmBattleField::GetMovePath(int unit, int x, int y, int* steps) const {
    if (!steps)
        return;
    std::fill(steps, steps + kPathSize, 0);
    if (!ValidUnit(unit) || !YFQmBattleMapGrid::InGrid(x, y))
        return;
    const RangeLayers& layers = m_layers[unit];
    const int cost = layers.cost[Index(x, y)];
    // Each step costs one point, so the points spent are the path's length: 6 in total with 2 left
    // gives 4 steps.
    const int count = (GetMoveRange(unit) + GetMoveBonus(unit)) - cost;
    // An unreached cell, or a path longer than the list holds, gives no path.
    if (cost < 0 || count < 0 || count > kPathSize - 1)
        return;
    int cx = x, cy = y;
    for (int i = 0; i < count; ++i) {
        // The walk undoes the arrival: 2 was a step toward +y, so going back lowers y.
        const int direction = layers.mark[Index(cx, cy)];
        switch (direction) {
        case 2:
            --cy;
            break;
        case 8:
            ++cy;
            break;
        case 6:
            --cx;
            break;
        case 4:
            ++cx;
            break;
        default:
            // Meeting mark 0 before the count is used up means the layer does not fit the current
            // range. The half-written list is wiped and no path is returned.
            std::fill(steps, steps + kPathSize, 0);
            return;
        }
        steps[1 + i] = direction;
        if (!YFQmBattleMapGrid::InGrid(cx, cy)) {
            std::fill(steps, steps + kPathSize, 0);
            return;
        }
    }
    // Written last, so a count is present only with a complete list.
    steps[0] = count;
}

// Clears the cells at the stored position without checking who stands there, so m_x and m_y must
// still match the grid.
void YFQmBattleField::RemoveFromGrid(int unit) {
    if (!ValidUnit(unit) || !m_grid)
        return;
    const YFQmUnitParam& u = m_units[unit];
    const int size = u.m_large ? 3 : 1;
    for (int dx = 0; dx < size; ++dx)
        for (int dy = 0; dy < size; ++dy)
            m_grid->SetUnitAt(u.m_x + dx, u.m_y + dy, kNoUnit);
}

void YFQmBattleField::MoveUnit(int unit, int x, int y) {
    if (!ValidUnit(unit))
        return;
    // Must come before the new position is stored, or the old cells would stay occupied and the
    // new ones be cleared.
    RemoveFromGrid(unit);
    YFQmUnitParam& u = m_units[unit];
    // The target is taken as given; terrain, reach and occupancy must have been checked
    // beforehand.
    u.m_x = static_cast<int16_t>(x);
    u.m_y = static_cast<int16_t>(y);
    if (m_grid) {
        const int size = u.m_large ? 3 : 1;
        for (int dx = 0; dx < size; ++dx)
            for (int dy = 0; dy < size; ++dy)
                m_grid->SetUnitAt(x + dx, y + dy, unit);
    }
    u.m_moved = 1;
}

// --- weapon ranges ---

bool YFQmBattleField::IsTargetOf(int unit, int other, bool start) const {
    const YFQmUnitParam& u = m_units[unit];
    const bool charmed = u.m_states[YFQmUnitParam::kCharm].m_flag == 1;
    const bool confused = u.m_states[YFQmUnitParam::kConfusion].m_flag == 1;
    // Confusion outweighs charm: a unit that is both still attacks the other side as well as its
    // own. Charm alone spares the other side.
    if (m_units[other].m_side != u.m_side)
        return !(charmed && !confused);
    if (other == unit)
        return false;
    // start is true only for the flood's first cell. A charmed unit thus does not target a comrade
    // standing on the cell the attack is tried from.
    return confused || (charmed && !start);
}

// Marks target cells only, not the empty cells crossed. No visited test is made, so cells are
// walked again by each route and the work grows steeply with range; cost keeps the value of the
// last route to arrive.
void YFQmBattleField::RangeFlood(int unit, int32_t* cost, int32_t* mark, int x, int y, int range,
                                 int direction, bool start) {
    if (m_grid->GetTerrain(x, y) != 0 || range < 0)
        return;
    const int cell = Index(x, y);
    const int other = m_grid->GetUnitAt(x, y);
    // A target ends the route, so units behind it are reached only by going round. Units that are
    // no target let the flood pass.
    if (ValidUnit(other) && m_units[other].m_alive && IsTargetOf(unit, other, start)) {
        mark[cell] = 1;
        cost[cell] = range;
        return;
    }
    if (direction != 8 && y < kLast)
        RangeFlood(unit, cost, mark, x, y + 1, range - 1, 2, false);
    if (direction != 2 && y > 0)
        RangeFlood(unit, cost, mark, x, y - 1, range - 1, 8, false);
    if (direction != 4 && x < kLast)
        RangeFlood(unit, cost, mark, x + 1, y, range - 1, 6, false);
    if (direction != 6 && x > 0)
        RangeFlood(unit, cost, mark, x - 1, y, range - 1, 4, false);
}

// Marks targets on the twelve cells along the four sides of a 3 x 3 body; the diagonal corners are
// left out. Weapon range plays no part and costs are not written.
void YFQmBattleField::LargeRing(int unit, int32_t* mark, int x, int y) {
    const YFQmUnitParam& u = m_units[unit];
    const bool charmed = u.m_states[YFQmUnitParam::kCharm].m_flag == 1;
    const bool confused = u.m_states[YFQmUnitParam::kConfusion].m_flag == 1;
    auto consider = [&](int cx, int cy) {
        if (!YFQmBattleMapGrid::InGrid(cx, cy))
            return;
        const int other = m_grid->GetUnitAt(cx, cy);
        if (!ValidUnit(other) || !m_units[other].m_alive)
            return;
        // Charm adds the unit's own side here without sparing the other, unlike IsTargetOf.
        if (confused || m_units[other].m_side != u.m_side || charmed)
            mark[Index(cx, cy)] = 1;
    };
    for (int i = 0; i < 3; ++i) {
        if (x > 0)
            consider(x - 1, y + i);
        if (x + 3 <= kLast)
            consider(x + 3, y + i);
        if (y > 0)
            consider(x + i, y - 1);
        if (y + 3 <= kLast)
            consider(x + i, y + 3);
    }
}

void YFQmBattleField::AttackRangeInto(int unit, int32_t* cost, int32_t* mark, int range, int x, int y,
                                      bool fromCell) {
    // Both layers are reset before the grid is tested, so without a grid, or from a cell outside
    // it, the result is an empty range and not an old one. Both arrays must hold kCells entries.
    std::fill(cost, cost + YFQmBattleMapGrid::kCells, fromCell ? -1 : 0);
    std::fill(mark, mark + YFQmBattleMapGrid::kCells, 0);
    if (!m_grid || !YFQmBattleMapGrid::InGrid(x, y))
        return;
    if (m_units[unit].m_large)
        LargeRing(unit, mark, x, y);
    else
        RangeFlood(unit, cost, mark, x, y, range, 0, true);
}

// Writes into the unit's own layers and so destroys its movement flood. ComputeMoveRange must run
// again before GetMovePath is used.
void YFQmBattleField::ComputeAttackRange(int unit, int range) {
    if (!ValidUnit(unit))
        return;
    AttackRangeInto(unit, m_layers[unit].cost, m_layers[unit].mark, range, m_units[unit].m_x,
                    m_units[unit].m_y, false);
}

// Tries another cell while the unit stays where it is on the grid. Cells without a target get cost
// -1 here, not 0.
void YFQmBattleField::ComputeAttackRangeFrom(int unit, int range, int x, int y) {
    if (!ValidUnit(unit))
        return;
    AttackRangeInto(unit, m_layers[unit].cost, m_layers[unit].mark, range, x, y, true);
}

// Same search as ComputeAttackRange, but into the scratch layers shared by all units: the unit's
// own layers survive, and the result lasts until the next counter range.
void YFQmBattleField::ComputeCounterRange(int unit, int range) {
    if (!ValidUnit(unit))
        return;
    AttackRangeInto(unit, m_scratchCost.data(), m_scratchMark.data(), range, m_units[unit].m_x,
                    m_units[unit].m_y, false);
}

void YFQmBattleField::ComputeCounterRangeFrom(int unit, int range, int x, int y) {
    if (!ValidUnit(unit))
        return;
    AttackRangeInto(unit, m_scratchCost.data(), m_scratchMark.data(), range, x, y, true);
}

void YFQmBattleField::MarkAttackRange(int unit) {
    if (!ValidUnit(unit))
        return;
    ComputeAttackRange(unit, WeaponField(unit, yf::item_field::kRange));
    FlagUnitsInRange(unit);
}

void YFQmBattleField::MarkAttackRangeFrom(int unit, int x, int y) {
    if (!ValidUnit(unit))
        return;
    ComputeAttackRangeFrom(unit, WeaponField(unit, yf::item_field::kRange), x, y);
    FlagUnitsInRange(unit);
}

void YFQmBattleField::FlagUnitsInRange(int unit) {
    if (!ValidUnit(unit) || !m_grid)
        return;
    // Flags from an earlier range would otherwise stay set beside the new ones.
    m_grid->ClearUnitFlags();
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            const int other = m_grid->GetUnitAt(x, y);
            if (m_layers[unit].mark[Index(x, y)] != 0 && ValidUnit(other))
                m_grid->SetUnitFlag(other, 1);
        }
}

// Copies zeros too, so it replaces every range mark on the grid, unlike MarkMoveRange.
void YFQmBattleField::ShowRange(int unit) {
    if (!ValidUnit(unit) || !m_grid)
        return;
    FlagUnitsInRange(unit);
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            m_grid->SetRangeMark(x, y, m_layers[unit].mark[Index(x, y)]);
}

// One covered cell is enough, so a large target counts when any of its nine cells is marked.
bool YFQmBattleField::RangeCoversUnit(const int32_t* mark, int target) const {
    const YFQmUnitParam& t = m_units[target];
    const int size = t.m_large ? 3 : 1;
    for (int dx = 0; dx < size; ++dx)
        for (int dy = 0; dy < size; ++dy) {
            const int x = t.m_x + dx, y = t.m_y + dy;
            if (YFQmBattleMapGrid::InGrid(x, y) && mark[Index(x, y)] != 0)
                return true;
        }
    return false;
}

// Fills m_simultaneous for PopSimultaneousAttacker. An early return leaves the former list in
// place, and each follower tested loses its movement layers to the attack range.
bool YFQmBattleField::CollectSimultaneousAttackers(int commander, int target) {
    if (!ValidUnit(commander) || !ValidUnit(target) || !IsCommander(commander))
        return false;
    if (m_units[commander].m_weapon == 0)
        return false;
    bool any = false;
    for (int i = 0; i < kUnitCount; ++i) {
        // Reset before the filter, so units that are skipped drop out of an earlier list.
        m_simultaneous[i] = 0;
        const YFQmUnitParam& u = m_units[i];
        if (i == commander || u.m_commander != commander || !u.m_alive || !u.m_onField || u.m_acted)
            continue;
        ComputeAttackRange(i, WeaponField(i, yf::item_field::kRange));
        if (RangeCoversUnit(m_layers[i].mark, target)) {
            m_simultaneous[i] = 1;
            any = true;
        }
    }
    return any;
}

// Hands out one attacker per call, lowest number first, and ends its turn at once. Call it until
// it returns kNoUnit to empty the list.
int YFQmBattleField::PopSimultaneousAttacker() {
    for (int i = 0; i < kUnitCount; ++i) {
        if (m_simultaneous[i] == 1) {
            m_simultaneous[i] = 0;
            m_units[i].m_moved = 1;
            m_units[i].m_acted = 1;
            return i;
        }
    }
    return kNoUnit;
}
