/*
 * Runs the datakit binary through the shell and gathers its exit code and both output streams.
 */
#include "datakit_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

namespace yf::test {

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

DatakitRun RunDatakit(const TempDir& dir, const std::string& args) {
    EXPECT_NE(std::getenv("YF_BINARY_DIR"), nullptr) << "YF_BINARY_DIR is set by CTest";
    // The names are fixed, so a second run in the same dir overwrites these files; the earlier
    // result keeps its own copies.
    const std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
    const std::string command = Quote(EnvOr("YF_BINARY_DIR", ".") + "/datakit/datakit") + " " + args + " >" +
                                Quote(out) + " 2>" + Quote(err);
    const int status = std::system(command.c_str());
    const auto text = [](const std::string& path) {
        const std::vector<uint8_t> bytes = ReadWholeFile(path);
        return std::string(bytes.begin(), bytes.end());
    };
    // system() gives a wait status, not the exit code: 256 decodes to 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text(out), text(err)};
}

} // namespace yf::test
