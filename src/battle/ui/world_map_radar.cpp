/*
 * Holds one maker pointer, null until set; the latest call wins.
 */
#include "battle/ui/world_map_radar.h"

namespace {
YFQmRadarMaker s_maker = nullptr;
}

void SetRadarMaker(YFQmRadarMaker maker) {
    s_maker = maker;
}

YFQmRadarMaker GetRadarMaker() {
    return s_maker;
}
