#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// Names of files from data and scripts ("data\\dat\\x.dat") are game paths: relative to the game
// folder, with backslashes, matched without regard to case as the Windows file system matches
// names. This is the one place where they meet the file system.
namespace yf {

// The game folder that game paths are relative to; "" (the default) is the current directory.
// Set once at start-up (tests point it at a temporary folder).
void SetGameRoot(const std::string& root);
std::string GetGameRoot();

// Splits a game path into its components ('\\' and '/' both separate; empty and "." components
// are dropped). Null for a path that would leave the game folder: absolute, with a drive letter,
// or with a ".." component.
std::optional<std::string> NormalizeGamePath(std::string_view gamePath);

// The real path of an existing file or folder, each component matched case-insensitively (an
// exact match wins, else the first in name order). Null when it does not exist or is refused.
std::optional<std::string> ResolveGamePath(std::string_view gamePath);
// The real path to create or overwrite a file at: the folders must exist (matched as above); the
// last component matches an existing file case-insensitively, else stays as given.
std::optional<std::string> ResolveGamePathForWrite(std::string_view gamePath);

// fopen of a game path: modes starting with 'r' resolve an existing file, others resolve for
// writing. Null when refused or not openable.
FILE* OpenGameFile(std::string_view gamePath, const char* mode);

} // namespace yf
