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

    // An installed writer receives each formatted line, long ones whole; null restores stderr.
    static std::string s_written;
    yf::SetDebugLogWriter([](const char* text) { s_written += text; });
    const std::string longName(600, 'x');
    testing::internal::CaptureStderr();
    DebugLog("<%s>%d\n", longName.c_str(), 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s_written, "<" + longName + ">7\n");
    yf::SetDebugLogWriter(nullptr);
    testing::internal::CaptureStderr();
    DebugLog("plain\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain\n");
}

// Notices reach the terminal whatever the debug log's state, each on a line of its own.
TEST(DebugLog, NoticesAlwaysAndEndedWithALineFeed) {
    testing::internal::CaptureStderr();
    yf::Notice("pack <%s> is damaged", "data/pic.pak");
    yf::Notice("ends already\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "pack <data/pic.pak> is damaged\nends already\n");
    static std::string s_written;
    yf::SetNoticeWriter([](const char* text) { s_written += text; });
    testing::internal::CaptureStderr();
    yf::Notice("to the writer %d", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s_written, "to the writer 3\n");
    yf::SetNoticeWriter(nullptr);
}

} // namespace
