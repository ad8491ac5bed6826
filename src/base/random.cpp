#include "base/random.h"

#include <cstring>

namespace yf {

Random& GameRandom() {
    static Random s_random;
    return s_random;
}

namespace {
uint32_t s_unitFloatState = 0x13579BDFu;
}

float RandomUnitFloat() {
    s_unitFloatState = s_unitFloatState * 1664525u + 1013904223u;
    // The mantissa of a float in [1, 2), minus 1.
    const uint32_t bits = 0x3F800000u | (s_unitFloatState & 0x007FFFFFu);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value - 1.0f;
}

void SeedRandomUnitFloat(uint32_t state) {
    s_unitFloatState = state;
}

} // namespace yf
