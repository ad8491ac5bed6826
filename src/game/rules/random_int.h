#pragma once
#include <functional>

// A random integer 0..n-1 from the game's generator (0 for n <= 0): r * n / 32768 for the next
// raw value r in 0..32767. Every roll of the battle rules goes through it.
int RandomInt(int n);

namespace yf {

// Replaces what RandomInt answers, for tests that need chosen rolls; an empty function restores
// the game's generator. The source gets n and returns the roll.
void SetRandomIntSource(std::function<int(int)> source);

} // namespace yf
