#pragma once
#include <cstdint>

// The battle module's state, one for the program, reached through Instance().
class YFQmBattleState {
public:
    static YFQmBattleState& Instance();

    // Creates the objects of the battle module once, at start-up after the engine root: the
    // battle field, the map grid, the item database, the unit types, spells and techniques.
    // 1, or 0 or less when one cannot be made (start-up then fails).
    int32_t CreateBattleObjects();
};
