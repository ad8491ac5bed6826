#pragma once
#include <string>

#include "memory_file.h"

namespace yf::test {

struct DatakitRun {
    int exitCode = -1; // -1 when it did not end by itself
    std::string out, err;
};

// The text in single quotes for the shell (test paths hold no quotes).
std::string Quote(const std::string& text);

// Runs the datakit built with the tests with the arguments (quoted by the caller); its standard
// output and error are collected through files in dir.
DatakitRun RunDatakit(const TempDir& dir, const std::string& args);

} // namespace yf::test
