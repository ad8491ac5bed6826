// The leak check at exit must neither crash nor lose sight of memory kept in thread-local blocks,
// wherever the allocator places those blocks (see src/base/sanitizer_defaults.cpp).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// exitCode stays -1 when the pipe could not be opened or the shell did not exit normally.
struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

ProbeRun RunProbe(const char* mode) {
    // The single quotes keep a path with blanks in one argument. The redirect matters because
    // popen reads standard output alone, while the sanitizer reports on standard error.
    const std::string command =
        std::string("'") + YF_TLS_LEAK_PROBE + "' '" + YF_TLS_MODULE + "' " + mode + " 2>&1";
    ProbeRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 512> chunk{};
    // A line longer than 511 characters arrives in pieces, which the appending joins again.
    while (std::fgets(chunk.data(), chunk.size(), pipe))
        run.output += chunk.data();
    const int status = pclose(pipe);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

TEST(LeakCheck, ThreadLocalBlockSixteenBytesIntoAPageIsScannedWithoutCrashing) {
    const ProbeRun held = RunProbe("held");
    EXPECT_EQ(held.exitCode, 0) << held.output;
    // This line is printed only by a child whose block reached the wanted spot, so it shows that
    // the case was really exercised.
    EXPECT_NE(held.output.find("thread-local block at"), std::string::npos) << held.output;
    EXPECT_EQ(held.output.find("Tracer caught signal"), std::string::npos) << held.output;
    EXPECT_EQ(held.output.find("LeakSanitizer"), std::string::npos) << held.output;
}

TEST(LeakCheck, LeakOnceKeptInAThreadLocalBlockIsStillReported) {
    const ProbeRun dropped = RunProbe("dropped");
    // 10 is the probe's status for a reported leak, and the text below matches its single malloc
    // of 100 bytes.
    EXPECT_EQ(dropped.exitCode, 10) << dropped.output;
    EXPECT_NE(dropped.output.find("100 byte(s) leaked in 1 allocation(s)"), std::string::npos)
        << dropped.output;
}

} // namespace
