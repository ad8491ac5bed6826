#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz target shares: a game folder of the process's own, in which each input is laid
// down as the file its loader reads, so that the loaders run as the game runs them (game paths,
// pack-then-loose, their own error handling).
namespace yf::fuzz {

// Prepares the game folder once per process: a fresh temporary folder made the game root, with
// the folders the loaders read from; message boxes, notices and debug-log lines are dropped.
// Removed at exit.
const std::string& GameFolder();

// Writes the input as the file at a path below the game folder ('/' separators), replacing it.
void WriteGameFile(const std::string& relativePath, const uint8_t* data, size_t size);

} // namespace yf::fuzz
