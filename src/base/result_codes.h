#pragma once
#include <cstdint>

// Result codes that callers tell apart from plain failure (-1), beside 1 for done. One meaning
// per value throughout the program; the values never change, since scripts and callers compare
// against the numbers.
constexpr int32_t kResultNotFound = -6; // no such name, id, child or entry
constexpr int32_t kResultExists = -8;   // the name is taken, or the object is held already
constexpr int32_t kResultTooLong = -11; // the data is longer than the room given for it
