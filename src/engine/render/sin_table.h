#pragma once
#include <array>

// Fast sines from a quarter-wave table: 65537 entries sin(i * 2pi / 262144) for i = 0 .. 65536,
// read by quadrant at 262144 steps per turn. Effects, particles and the water motion use these
// instead of the processor's sine, so that their motion is the same everywhere.

using YFSinTableData = std::array<float, 65537>;

// The table; filled on first use, so start-up and any reader may come first.
const YFSinTableData& SinTable();
// Fills the table now (start-up does, so the first frame pays nothing); harmless when done.
void FillSinTable();

float TableSin(float x);
float TableCos(float x);
