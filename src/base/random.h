#pragma once
#include <cstdint>

namespace yf {

// The game's pseudo-random generator: a linear congruential generator whose results lie in
// 0..32767, the range the game rules were tuned for. Seedable so that runs replay exactly.
class Random {
public:
    static constexpr int kMax = 32767;

    explicit Random(uint32_t seed = 1) : m_state(seed) {}

    void Seed(uint32_t seed) { m_state = seed; }
    uint32_t State() const { return m_state; }

    // Next value in 0..kMax.
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

    // Next value as a fraction in [0, 1].
    float NextFraction() { return static_cast<float>(Next()) / static_cast<float>(kMax); }

private:
    uint32_t m_state;
};

// The process-wide generator shared by the game code (main thread only). Unless a seed was
// given first, its first use seeds it from the clock (seconds), so that no two games roll alike.
Random& GameRandom();
// Seeds the game's generator: a fixed seed replays every roll of a run.
void SeedGameRandom(uint32_t seed);

// The uniform generator of the face windows and the particle emitters, whose draws interleave:
// a 32-bit state stepped by x 1664525 + 1013904223; the low 23 bits give a float in [0, 1) in
// steps of 2^-23. The state starts at 0x13579BDF. Main thread only.
float RandomUnitFloat();
void SeedRandomUnitFloat(uint32_t state);

} // namespace yf
