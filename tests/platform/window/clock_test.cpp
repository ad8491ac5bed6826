/*
 * Checks the clocks behind the platform's time functions, the pacer that waits for screen
 * refreshes, and the command-line switches that select headless running and a fixed-step clock. A
 * fixed-step clock moves by known amounts, so its tests expect exact values, while tests on the
 * machine's clock only set lower bounds. The installed clock and the headless flag are shared by
 * the whole process. Tests that change them put them back, either with SetClock(nullptr) before a
 * local clock goes out of scope or in the fixture's TearDown.
 */
#include "platform/window/clock.h"
#include "platform/window/headless.h"
#include "platform/window/platform_switches.h"

#include <gtest/gtest.h>

#include <chrono>

namespace yf::platform {
namespace {

TEST(FixedStepClock, PerQueryAdvancesAtEveryReading) {
    FixedStepClock clock(16, FixedStepClock::Mode::PerQuery);
    // A reading returns the current time and then adds the step, so the first one gives 0 and not
    // 16.
    EXPECT_EQ(clock.Milliseconds(), 0u);
    EXPECT_EQ(clock.Milliseconds(), 16u);
    // Counter() is a reading like the others: the third, at 32 ms, given in microseconds. Asking
    // for the frequency does not move the clock, since the next reading is 48.
    EXPECT_EQ(clock.Counter(), 32000u);
    EXPECT_EQ(clock.CounterFrequency(), 1000000u);
    clock.OnFrame(); // frames do not move a per-query clock
    EXPECT_EQ(clock.Milliseconds(), 48u);
}

TEST(FixedStepClock, PerFrameAdvancesOnlyWithFramesAndSleeps) {
    FixedStepClock clock(10, FixedStepClock::Mode::PerFrame);
    EXPECT_EQ(clock.Milliseconds(), 0u);
    EXPECT_EQ(clock.Milliseconds(), 0u);
    clock.OnFrame();
    clock.OnFrame();
    EXPECT_EQ(clock.Milliseconds(), 20u);
    clock.Sleep(5); // returns at once, time moves by what was slept
    EXPECT_EQ(clock.Milliseconds(), 25u);
    EXPECT_EQ(clock.Counter(), 25000u);
}

TEST(FixedStepClock, MillisecondsWrapAt32Bits) {
    // The start time is in microseconds and lies one millisecond short of 2^32 ms. One frame of 1
    // ms therefore takes the 32-bit value from all ones to 0. The 64-bit literal is needed because
    // shifting a plain int by 32 is undefined.
    FixedStepClock clock(1, FixedStepClock::Mode::PerFrame, (uint64_t{1} << 32) * 1000ull - 1000ull);
    EXPECT_EQ(clock.Milliseconds(), 0xFFFFFFFFu);
    clock.OnFrame();
    EXPECT_EQ(clock.Milliseconds(), 0u);
}

TEST(Clock, InstalledClockIsWhatEveryoneReads) {
    // Starts at 7000 microseconds, 7 ms. The free functions then act on this clock: a frame adds 5
    // for 12, and a sleep of 100 gives 112 without any real waiting.
    FixedStepClock fixed(5, FixedStepClock::Mode::PerFrame, 7000);
    SetClock(&fixed);
    EXPECT_EQ(TimeMilliseconds(), 7u);
    NotifyFrame();
    EXPECT_EQ(TimeMilliseconds(), 12u);
    SleepMilliseconds(100);
    EXPECT_EQ(TimeMilliseconds(), 112u);
    SetClock(nullptr);
    // Passing null brings back the default clock; the cast gives null if it were of another type.
    EXPECT_NE(dynamic_cast<MonotonicClock*>(&GetClock()), nullptr);
}

TEST(Clock, MonotonicClockNeverGoesBack) {
    MonotonicClock clock;
    uint64_t last = clock.Counter();
    uint32_t lastMs = clock.Milliseconds();
    for (int i = 0; i < 1000; ++i) {
        uint64_t now = clock.Counter();
        // Equal readings are allowed, as two calls can fall within the same tick of the counter.
        EXPECT_GE(now, last);
        last = now;
    }
    clock.Sleep(2);
    // The starting value was taken before the loop, so the time spent looping only adds to the
    // margin.
    EXPECT_GE(clock.Milliseconds(), lastMs + 2);
}

// On the machine's clock each wait returns at a refresh tick of its own, once the tick's time has
// come; on a fixed-step clock it returns at once and leaves the clock where it was.
TEST(RefreshPacer, WaitsForTheNextRefreshOnTheMachineClockOnly) {
    RefreshPacer pacer(60);
    // 1,000,000,000 / 60 with the fraction cut off.
    EXPECT_EQ(pacer.PeriodNanoseconds(), 16666666u);
    const auto steadyNs = [] {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    };
    // Ticks are counted from the steady clock's epoch, so tick n is due at n periods. This is the
    // number of the tick already past, and the first wait must return a later one.
    uint64_t last = steadyNs() / pacer.PeriodNanoseconds();
    for (int i = 0; i < 6; ++i) {
        const uint64_t tick = pacer.Wait();
        // Strictly greater: two waits must not return for the same refresh, even when the second
        // starts right after the first.
        EXPECT_GT(tick, last);
        EXPECT_GE(steadyNs(), tick * pacer.PeriodNanoseconds());
        last = tick;
    }
    FixedStepClock fixed(16, FixedStepClock::Mode::PerFrame, 5000);
    SetClock(&fixed);
    // A result of 0 means that no refresh was waited for. A hundred real waits would take over a
    // second and a half.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(pacer.Wait(), 0u);
    EXPECT_EQ(fixed.NowMicroseconds(), 5000u);
    SetClock(nullptr);
    EXPECT_NE(pacer.Wait(), 0u);
}

class PlatformSwitchesTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so an installed clock, the headless flag or the
    // variable cannot leak into the next test.
    void TearDown() override {
        SetClock(nullptr);
        SetHeadless(false);
        unsetenv("YF_HEADLESS");
    }
};

TEST_F(PlatformSwitchesTest, ParsesHeadlessAndFixedStep) {
    // Cleared first because the variable alone can turn headless on, which would hide what the
    // arguments do.
    unsetenv("YF_HEADLESS");
    // The arguments that belong to others, /window and data.txt, are passed over without being
    // reported as errors.
    const char* argv[] = {"yrfviewer", "/window", "--headless", "--fixed-step=16", "data.txt"};
    PlatformSwitches s = ParsePlatformSwitches(5, argv);
    EXPECT_TRUE(s.headless);
    ASSERT_TRUE(s.fixedStepMs.has_value());
    EXPECT_EQ(*s.fixedStepMs, 16u);
    EXPECT_EQ(s.fixedStepMode, FixedStepClock::Mode::PerFrame);
    EXPECT_TRUE(s.errors.empty());

    ApplyPlatformSwitches(s);
    EXPECT_TRUE(IsHeadless());
    auto* fixed = dynamic_cast<FixedStepClock*>(&GetClock());
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->StepMilliseconds(), 16u);
    EXPECT_EQ(fixed->GetMode(), FixedStepClock::Mode::PerFrame);
}

TEST_F(PlatformSwitchesTest, PerQueryAndBadValues) {
    unsetenv("YF_HEADLESS");
    const char* argv[] = {"yrfviewer",        "--fixed-step-per-query=5",
                          "--fixed-step=abc", "--fixed-step=0",
                          "--fixed-step=",    "-headless"};
    PlatformSwitches s = ParsePlatformSwitches(6, argv);
    EXPECT_FALSE(s.headless); // only the exact switch counts
    ASSERT_TRUE(s.fixedStepMs.has_value());
    EXPECT_EQ(*s.fixedStepMs, 5u);
    EXPECT_EQ(s.fixedStepMode, FixedStepClock::Mode::PerQuery);
    // Bad values are reported whole and in order, and leave the earlier good step of 5 and its
    // per-query mode as they were.
    EXPECT_EQ(s.errors, (std::vector<std::string>{"--fixed-step=abc", "--fixed-step=0", "--fixed-step="}));

    ApplyPlatformSwitches(s);
    EXPECT_FALSE(IsHeadless());
}

TEST_F(PlatformSwitchesTest, EnvironmentSelectsHeadless) {
    setenv("YF_HEADLESS", "1", 1);
    const char* argv[] = {"yrfviewer"};
    EXPECT_TRUE(ParsePlatformSwitches(1, argv).headless);
    // The value counts, not just the presence of the variable: "0" leaves headless off.
    setenv("YF_HEADLESS", "0", 1);
    EXPECT_FALSE(ParsePlatformSwitches(1, argv).headless);
}

} // namespace
} // namespace yf::platform
