#pragma once
// The world map's data lives as long as the program and nothing in the game empties it; a test
// that builds points or routes starts and ends with an empty map so that the next one does too.
#include "screens/world_map_data.h"

namespace yf::test {

inline void EmptyWorldMapData() {
    YFQmWorldMapData& data = YFQmWorldMapData::Instance();
    data.ClearAll();
    data.m_bShopAvailable = 0;
}

} // namespace yf::test
