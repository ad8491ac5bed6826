#pragma once
#include <cstdint>
#include <vector>

#include "game/data/battle_data.h"
#include "game/rules/battle_field.h"
#include "game/saves/flag_store.h"
#include "record_bytes.h"

namespace yf::test {

// Everything a save holds (the party, the inventory, the game flags and the soldier stock) as the
// plain stream stores it: a comparable picture of the state a save writes and a load replaces.
inline std::vector<uint8_t> SaveStateBytes(YFQmBattleData& data) {
    return StoreWith([&](YFBinaryArchive& archive) {
        data.SerializeParamsStock(archive);
        data.BattleField()->SerializeInventory(archive);
        YFQmFlagStore::Instance().SerializeGameFlags(archive);
        data.SoldierStock()->Serialize(archive);
        return 1;
    });
}

} // namespace yf::test
