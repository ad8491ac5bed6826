#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "io/debug_log.h"

namespace {

// The flag is process-wide and never cleared, so one test covers the whole life of the log.
TEST(DebugLog, WritesOnlyOnceEnabled) {
    testing::internal::CaptureStderr();
    DebugLog("dropped %d\n", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(yf::IsDebugLogEnabled());

    yf::EnableDebugLog();
    EXPECT_TRUE(yf::IsDebugLogEnabled());
    testing::internal::CaptureStderr();
    DebugLog("PAK<%s> <%s>\n", "data/obj.pak", "tree.dat");
    DebugLog("no line end");
    // The sound command thread logs too.
    std::thread([] { DebugLog("|thread %d\n", 2); }).join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PAK<data/obj.pak> <tree.dat>\nno line end|thread 2\n");
}

} // namespace
