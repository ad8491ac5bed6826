// The computer side's moves and special techniques: where a unit goes and where it aims.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/rules/battle_field.h"

namespace {

constexpr int kSize = YFQmBattleMapGrid::kSize;
constexpr int kLast = kSize - 1;

int Index(int x, int y) {
    return YFQmBattleMapGrid::Index(x, y);
}

// In 64 bits: a unit's cell comes from its file as any 16-bit value.
int64_t SquaredDistance(int ax, int ay, int bx, int by) {
    // The differences fit in int, since two 16-bit coordinates are at most 65535 apart. The square
    // of 65535 is about 4.29 billion, too large for a signed 32-bit value, hence the 64-bit
    // products.
    const int64_t dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

} // namespace

// Tries each reachable, empty cell with no stop mark as a standpoint, and keeps the cheapest one
// from which a counter range of 3 leaves some scratch mark. It gives up unless an enemy is already
// adjacent. x and y are written without a null test, so the caller must pass valid pointers, as
// ChooseComputerMoveTarget does.
bool YFQmBattleField::ChooseSpecialApproachCell(int unit, int* x, int* y) {
    if (!ValidUnit(unit) || !m_grid || !(UnitTypeIs(unit, "gim") || UnitTypeIs(unit, "vop")))
        return false;
    int bound = m_units[unit].m_mov;
    ComputeMoveRange(unit);
    if (!HasAdjacentEnemy(unit))
        return false;
    const RangeLayers& layers = m_layers[unit];
    bool taken = false;
    for (int cx = 0; cx < kSize; ++cx) {
        for (int cy = 0; cy < kSize; ++cy) {
            const int cell = Index(cx, cy);
            if (layers.cost[cell] == -1 || layers.stop[cell] != 0 || m_grid->GetUnitAt(cx, cy) != kNoUnit)
                continue;
            ComputeCounterRangeFrom(unit, 3, cx, cy);
            const bool reaches = std::any_of(m_scratchMark.begin(), m_scratchMark.end(),
                                             [](int32_t mark) { return mark != 0; });
            // The bound starts at the unit's movement and shrinks to the best cost so far. Equal
            // costs replace the earlier find, so with cost 3 at both (4, 9) and (6, 2) the later
            // scanned (6, 2) wins.
            if (reaches && layers.cost[cell] <= bound) {
                bound = layers.cost[cell];
                *x = cx;
                *y = cy;
                taken = true;
            }
        }
    }
    return taken;
}

// Works through the choices in order: hold still, approach for a technique, retreat, stay and
// attack, move to attack, then close in on a goal. True means x and y hold the destination. False
// leaves them unwritten and, for valid arguments, also marks the unit as moved, so its move is
// spent.
bool YFQmBattleField::ChooseComputerMoveTarget(int unit, int* x, int* y) {
    if (!ValidUnit(unit) || !m_grid || !x || !y)
        return false;
    YFQmUnitParam& u = m_units[unit];
    auto fail = [&] {
        u.m_moved = 1;
        return false;
    };
    // Behaviour codes outside 0..11 fall back to 0, and units of side 1 use 0 whatever their
    // record says.
    int b = (u.m_behaviour >= 0 && u.m_behaviour <= 11) ? u.m_behaviour : 0;
    if (u.m_side == 1)
        b = 0;
    // The wait is measured against the action count of slot 0, not the unit's own. With a wait of
    // 3 the unit holds while that count is 0, 1 or 2.
    if (GetActionCount(0) < GetWaitTurns(unit) || u.m_states[YFQmUnitParam::kFear].m_flag == 1)
        return fail();
    if ((UnitTypeIs(unit, "gim") || UnitTypeIs(unit, "vop")) && u.m_mp == 5 &&
        ChooseSpecialApproachCell(unit, x, y))
        return true;

    const RangeLayers& layers = m_layers[unit];
    if ((b == 2 || b == 3 || b == 8 || b == 10) && HasAdjacentEnemy(unit)) {
        // Away from the enemy next to it, to a cell outside every zone of control.
        ComputeMoveRange(unit);
        BuildMoveCandidates(unit);
        int bound = u.m_mov;
        bool taken = false;
        for (int cx = 0; cx < kSize; ++cx)
            for (int cy = 0; cy < kSize; ++cy) {
                const int cell = Index(cx, cy);
                if (m_candidates[cell] <= 0 || layers.stop[cell] != 0)
                    continue;
                // Behaviours 2, 3 and 10 retreat only to cells they can still attack from;
                // behaviour 8 takes the cheapest way out regardless.
                if (b != 8 && !CanAttackFrom(unit, cx, cy))
                    continue;
                if (layers.cost[cell] <= bound) {
                    bound = layers.cost[cell];
                    *x = cx;
                    *y = cy;
                    taken = true;
                }
            }
        return taken ? true : fail();
    }
    // Behaviour 1 skips this test, so it goes on looking for a destination even with a target in
    // reach from its present cell.
    if (b != 1 && CanAttackFrom(unit, u.m_x, u.m_y))
        return fail(); // it stays and attacks

    // The goal: the commander's target unit, else the other side's first living commander.
    int goal = -1;
    const int commander = CommanderOf(unit);
    if (commander >= 0) {
        const int named = m_units[commander].m_targetUnit;
        if (ValidUnit(named) && m_units[named].m_alive)
            goal = named;
    }
    // A commander is a slot whose record names itself. If the other side has no living one, slot 0
    // stands in whatever its state, so goal is a valid index when its position is read below.
    if (goal < 0) {
        for (int i = 0; i < kUnitCount && goal < 0; ++i)
            if (m_units[i].m_side != u.m_side && m_units[i].m_commander == i && m_units[i].m_alive)
                goal = i;
        if (goal < 0)
            goal = 0;
    }

    ComputeMoveRange(unit);
    BuildMoveCandidates(unit);
    bool taken = false;
    bool takenInCommand = false;
    if (b != 8 && b != 10) {
        int bound = u.m_mov;
        for (int cx = 0; cx < kSize; ++cx)
            for (int cy = 0; cy < kSize; ++cy) {
                const int cell = Index(cx, cy);
                if (m_candidates[cell] <= 0 || !CanAttackFrom(unit, cx, cy) || layers.cost[cell] > bound)
                    continue;
                const bool inCommand = IsWithinCommandRange(unit, cx, cy);
                // Cells outside command range are accepted only until one inside is found. Both
                // kinds share the bound, so with an outside cell of cost 2 held, an inside cell of
                // cost 2 replaces it but one of cost 3 does not.
                if (inCommand || !takenInCommand) {
                    bound = layers.cost[cell];
                    *x = cx;
                    *y = cy;
                    taken = true;
                    takenInCommand = inCommand;
                }
            }
    }
    if (taken)
        return true;
    // Behaviour 3 moves only to attack and never advances towards a distant goal.
    if (b == 3)
        return fail();
    // Behaviours 8 and 10 gather round their own commander instead of closing on the enemy; a unit
    // that is its own commander keeps the goal found above.
    if ((b == 8 || b == 10) && commander >= 0 && commander != unit)
        goal = commander;
    ComputeMoveRange(unit);
    BuildMoveCandidates(unit);
    const YFQmUnitParam& g = m_units[goal];
    // Starting from the present distance keeps the unit from ending farther away. From (5, 5) with
    // the goal at (9, 5) the bound is 16: (7, 6) scores 5 and is taken, (4, 5) scores 25 and is
    // refused. This is straight-line distance, not walking cost.
    int64_t bound = SquaredDistance(u.m_x, u.m_y, g.m_x, g.m_y);
    for (int cx = 0; cx < kSize; ++cx)
        for (int cy = 0; cy < kSize; ++cy) {
            if (m_candidates[Index(cx, cy)] <= 0)
                continue;
            if ((b == 2 || b == 10) && HasAdjacentEnemyAt(unit, cx, cy))
                continue;
            const int64_t distance = SquaredDistance(cx, cy, g.m_x, g.m_y);
            if (distance <= bound) {
                bound = distance;
                *x = cx;
                *y = cy;
                taken = true;
            }
        }
    return taken ? true : fail();
}

// --- special techniques ---

bool YFQmBattleField::ChooseComputerSpecial(int unit, int* x, int* y) {
    if (!ValidUnit(unit) || !m_grid)
        return false;
    ClearRangeLayers(unit);
    const YFQmUnitParam& u = m_units[unit];
    int technique = 0;
    // Large units get their technique from the attribute alone, before the type table is read. The
    // type "jek" is kept out of this branch so that it reaches its own entry, 29.
    if (u.m_large && !UnitTypeIs(unit, "jek")) {
        technique = u.m_attribute == 3 ? 21 : 20;
    } else {
        struct TypeTechnique {
            const char* type;
            int technique;
        };
        constexpr TypeTechnique kTypes[] = {{"wic", 24}, {"dov", 25}, {"sod", 27}, {"rif", 26},
                                            {"quz", 26}, {"gim", 28}, {"vop", 28}, {"jek", 29}};
        for (const TypeTechnique& t : kTypes)
            if (UnitTypeIs(unit, t.type))
                technique = t.technique;
    }
    if (technique == 0)
        return false;
    // Technique 26 is centred on the unit itself, so its area is marked at once; the others need
    // the cells they may be aimed at.
    if (technique == 26)
        MarkSpecialArea(unit, 26, u.m_x, u.m_y);
    else
        MarkSpecialAimRange(unit, technique);
    return ChooseSpecialTarget(unit, technique, x, y);
}

// Expects the unit's mark layer to hold the aim range, or the area for 26, before the call. Apart
// from 25, a choice must touch at least one opposing unit and none of its own side, as CountCell
// tallies them. Here x and y may be null when only the yes or no matters.
bool YFQmBattleField::ChooseSpecialTarget(int unit, int technique, int* x, int* y) {
    if (!ValidUnit(unit) || !m_grid || technique < 20 || technique > 29)
        return false;
    // A copy is needed because cases 27 and 28 clear and refill this mark layer for each trial,
    // which would wipe out the aim range being scanned.
    std::copy(std::begin(m_layers[unit].mark), std::end(m_layers[unit].mark), m_candidates.begin());
    const int X = m_units[unit].m_x, Y = m_units[unit].m_y;
    auto answer = [&](int tx, int ty) {
        if (x)
            *x = tx;
        if (y)
            *y = ty;
        return true;
    };
    auto candidate = [&](int cx, int cy) {
        return YFQmBattleMapGrid::InGrid(cx, cy) && m_candidates[Index(cx, cy)] > 0;
    };

    switch (technique) {
    case 20:
    case 22:
    case 23:
    case 29: {
        const int depth = technique == 29 ? 5 : 4;
        // Bands as wide as the body, outward from each side; the candidate map is not read.
        struct Band {
            int startX, startY, dx, dy, acrossX, acrossY, tx, ty;
        };
        const Band bands[] = {
            {X, Y - 1, 0, -1, 1, 0, X, Y - 1},
            {X, Y + 3, 0, 1, 1, 0, X, Y + 3},
            {X - 1, Y, -1, 0, 0, 1, X - 1, Y},
            {X + 3, Y, 1, 0, 0, 1, X + 3, Y},
        };
        // With the corner at (10, 10) the body spans 10..12, so the first band covers x 10..12 and
        // y 9 down to 6 at depth 4. The first acceptable band wins, even if a later one would hit
        // more units.
        for (const Band& band : bands) {
            int own = 0, other = 0;
            for (int i = 0; i < 3; ++i)
                for (int step = 0; step < depth; ++step) {
                    const int cx = band.startX + band.acrossX * i + band.dx * step;
                    const int cy = band.startY + band.acrossY * i + band.dy * step;
                    // This ends only the current one-cell strip; the other strips of the band
                    // still run to their own obstacle or full depth.
                    if (!YFQmBattleMapGrid::InGrid(cx, cy) || m_grid->GetTerrain(cx, cy) != 0)
                        break;
                    CountCell(unit, cx, cy, &own, &other);
                }
            if (own == 0 && other > 0)
                return answer(band.tx, band.ty);
        }
        return false;
    }
    case 21:
    case 24: {
        // Lines through the middle of a large body (21) or from the unit's cell (24), counting
        // candidate cells only; each segment is clipped to the grid.
        struct Segment {
            int x0, x1, y0, y1, tx, ty;
        };
        const bool breath = technique == 21;
        const int n = breath ? 6 : 5; // cells toward smaller x or y
        const int mx = breath ? X + 1 : X, my = breath ? Y + 1 : Y;
        const int px = breath ? X + 3 : X + 1, py = breath ? Y + 3 : Y + 1; // first cell toward larger
        const int pEndX = breath ? X + 8 : X + 5, pEndY = breath ? Y + 8 : Y + 5;
        // For 21 with X = 10 the lines cover x 4..9 and 13..18, six cells on either side of the
        // body; for 24 they cover 5..9 and 11..15. Clipping at an edge can leave a start above its
        // end, as 0 to -1 when X is 0, and the loops then count nothing.
        const Segment segments[] = {
            {std::max(X - n, 0), X - 1, my, my, X - 1, my},
            {px, std::min(pEndX, kLast), my, my, px, my},
            {mx, mx, std::max(Y - n, 0), Y - 1, mx, Y - 1},
            {mx, mx, py, std::min(pEndY, kLast), mx, py},
        };
        for (const Segment& seg : segments) {
            int own = 0, other = 0;
            for (int cx = seg.x0; cx <= seg.x1; ++cx)
                for (int cy = seg.y0; cy <= seg.y1; ++cy)
                    if (candidate(cx, cy))
                        CountCell(unit, cx, cy, &own, &other);
            if (own == 0 && other > 0)
                return answer(seg.tx, seg.ty);
        }
        return false;
    }
    case 25:
        for (int cx = 0; cx < kSize; ++cx)
            for (int cy = 0; cy < kSize; ++cy) {
                if (!candidate(cx, cy))
                    continue;
                const int other = m_grid->GetUnitAt(cx, cy);
                if (!ValidUnit(other))
                    continue;
                const YFQmUnitParam& o = m_units[other];
                // The first living commander of another side in scan order is taken, unless its
                // defence attribute is 5. Units near it are not weighed, as only this cell's
                // occupant is looked at.
                if (o.m_alive && o.m_onField && o.m_commander == other && o.m_side != m_units[unit].m_side &&
                    GetDefenceAttribute(other) != 5)
                    return answer(cx, cy);
            }
        return false;
    case 26: {
        int own = 0, other = 0;
        for (int cx = 0; cx < kSize; ++cx)
            for (int cy = 0; cy < kSize; ++cy)
                if (candidate(cx, cy))
                    CountCell(unit, cx, cy, &own, &other);
        return (own == 0 && other > 0) ? answer(X, Y) : false;
    }
    case 27:
    case 28: {
        int best = 0;
        int bx = 0, by = 0;
        for (int cx = 0; cx < kSize; ++cx)
            for (int cy = 0; cy < kSize; ++cy) {
                if (!candidate(cx, cy))
                    continue;
                ClearRangeLayers(unit);
                // Each candidate is tried out with a flood of budget 2. Filter 3 spares nobody, so
                // the unit's own side shows up in the marks and can rule the cell out.
                MarkRangeFlood(cx, cy, unit, 2, 0, 3);
                int own = 0, other = 0;
                for (int mx = 0; mx < kSize; ++mx)
                    for (int my = 0; my < kSize; ++my)
                        if (m_layers[unit].mark[Index(mx, my)] != 0)
                            CountCell(unit, mx, my, &own, &other);
                // The strict comparison keeps the earliest cell among equals: counts of 2, 3 and 3
                // give the first 3. Once a candidate has been tried, the mark layer holds the last
                // flood, not the chosen one.
                if (own == 0 && other > best) {
                    best = other;
                    bx = cx;
                    by = cy;
                }
            }
        return best > 0 ? answer(bx, by) : false;
    }
    default:
        return false;
    }
}
