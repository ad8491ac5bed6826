/*
 * Keeps two independent generator states for the process, the game's shared generator and the one
 * behind RandomUnitFloat, so drawing from or seeding one leaves the other's sequence unchanged.
 */
#include "base/random.h"

#include <cstring>
#include <ctime>

namespace yf {
namespace {

struct GameGenerator {
    Random random;
    bool seeded = false;
};

GameGenerator& Generator() {
    // Built at the first call, so it is ready even for another file's static initialisers.
    static GameGenerator s_generator;
    return s_generator;
}

} // namespace

Random& GameRandom() {
    GameGenerator& generator = Generator();
    if (!generator.seeded) {
        generator.random.Seed(static_cast<uint32_t>(std::time(nullptr)));
        generator.seeded = true;
    }
    return generator.random;
}

void SeedGameRandom(uint32_t seed) {
    GameGenerator& generator = Generator();
    generator.random.Seed(seed);
    generator.seeded = true;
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
    // Mantissa bits 0x400000 make 1.5 and so return 0.5.
    return value - 1.0f;
}

void SeedRandomUnitFloat(uint32_t state) {
    s_unitFloatState = state;
}

} // namespace yf
