#pragma once
#include <string>
#include <vector>

namespace datakit {

// One sub-command of datakit ("pack", "list", "pic" ...). Each cmd_*.cpp file defines its
// commands with a static Registrar; main() dispatches on the first word.
struct Command {
    const char* name;
    const char* summary;                              // one line for the overall --help
    const char* usage;                                // the command's own --help text
    int (*run)(const std::vector<std::string>& args); // args after the command word; returns the exit code
};

struct Registrar {
    explicit Registrar(const Command& command);
};

// Prints "datakit <name>: <message>" on stderr and returns 1: the one error line of a failed command.
int Fail(const char* name, const std::string& message);

} // namespace datakit
