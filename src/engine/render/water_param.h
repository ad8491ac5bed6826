#pragma once
#include <cstdint>

// One entry of the scene renderer's water table, indexed by the water kind of a model ("wat-N"):
// how its texture moves and how it blends.
struct YFWaterParam {
    int32_t m_nKind = 0;   // 0 none, 1 "flow_lower", 2 "flow_upper", 3 "uv"
    int32_t m_nBlend = 0;  // 1 "normal", 2 "add", 3 "mul" (0 before anything set it)
    float m_fRateU = 0.0f; // texture motion along u per second
    float m_fRateV = 0.0f; // texture motion along v per second
};
