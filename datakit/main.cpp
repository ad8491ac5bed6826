/*
 * Runs the datakit command named by the first argument. Registrar objects fill a shared table
 * before main searches it; main then prints the command's usage or calls its run function and
 * returns the result as the exit code.
 */
#include "command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace datakit {
namespace {
std::vector<Command>& Commands() {
    // Constructed on first use, because registrars in other source files may run before the
    // statics of this one.
    static std::vector<Command> s_commands;
    return s_commands;
}

void PrintHelp() {
    std::printf("usage: datakit COMMAND [ARGS]\n\nWrites and inspects the game's data files.\n\ncommands:\n");
    std::vector<Command> sorted = Commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const Command& c : sorted)
        std::printf("  %-10s %s\n", c.name, c.summary);
    std::printf("\n'datakit COMMAND --help' describes one command.\n");
}
} // namespace

Registrar::Registrar(const Command& command) {
    Commands().push_back(command);
}

int Fail(const char* name, const std::string& message) {
    std::fprintf(stderr, "datakit %s: %s\n", name, message.c_str());
    return 1;
}

} // namespace datakit

int main(int argc, char** argv) {
    using namespace datakit;
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        PrintHelp();
        return argc < 2 ? 1 : 0;
    }
    for (const Command& c : Commands()) {
        if (std::strcmp(c.name, argv[1]) != 0)
            continue;
        std::vector<std::string> args(argv + 2, argv + argc);
        // --help wins wherever it stands among the arguments, before the command can object to the
        // others.
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            std::printf("%s", c.usage);
            return 0;
        }
        // An exception that leaves a command ends as the usual error line and exit code 1.
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            return Fail(c.name, e.what());
        }
    }
    std::fprintf(stderr, "datakit: unknown command '%s' (see 'datakit --help')\n", argv[1]);
    return 1;
}
