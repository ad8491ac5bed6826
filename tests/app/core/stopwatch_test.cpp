/*
 * Tests of a stopwatch that counts milliseconds without its paused spans, and of an application
 * timer driven by numbered commands. A fake clock is set by hand, with its ms field feeding the
 * stopwatch and its seconds field the timer, so the expected times are exact sums. The stopwatch
 * refreshes its elapsed value on Update, so each test moves the clock, updates and then reads.
 * Tests that install a clock globally put the default back before their local clock goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include "fake_time_source.h"
#include "runtime/stopwatch.h"
#include "runtime/timer.h"

using yf::test::FakeTimeSource;
#include "platform/window/clock.h"

TEST(Stopwatch, MeasuresSecondsSinceStart) {
    FakeTimeSource clock;
    clock.ms = 5000;
    YFStopwatch watch(&clock);
    watch.Start();
    // The span is 6250 - 5000 = 1250 ms, so the starting value of the clock drops out.
    clock.ms = 6250;
    watch.Update();
    EXPECT_DOUBLE_EQ(watch.m_dElapsed, 1.25);
}

TEST(Stopwatch, NestedPausesExcludeTheWholePausedSpan) {
    FakeTimeSource clock;
    YFStopwatch watch(&clock);
    watch.Start();
    clock.ms = 1000;
    watch.Pause();
    clock.ms = 1500;
    watch.Pause();
    watch.Resume(); // still paused: one Pause is unmatched
    // Elapsed time stays at the 1000 ms reached at the first Pause, whatever the inner pair does.
    clock.ms = 3000;
    watch.Update();
    EXPECT_TRUE(watch.IsPaused());
    EXPECT_DOUBLE_EQ(watch.m_dElapsed, 1.0);
    watch.Resume();
    clock.ms = 3500;
    watch.Update();
    EXPECT_FALSE(watch.IsPaused());
    EXPECT_DOUBLE_EQ(watch.m_dElapsed, 1.5); // 2 s paused are not counted
}

TEST(Stopwatch, ResumeWithoutPauseHasNoEffect) {
    FakeTimeSource clock;
    YFStopwatch watch(&clock);
    watch.Start();
    // If this stray call changed the pause state or the start time, the 400 ms below would not be
    // counted in full.
    watch.Resume();
    clock.ms = 400;
    watch.Update();
    EXPECT_DOUBLE_EQ(watch.m_dElapsed, 0.4);
}

TEST(Stopwatch, MillisecondWrapAroundDoesNotDisturbIt) {
    FakeTimeSource clock;
    clock.ms = 0xFFFFFC18u; // 1000 ms before the wrap
    YFStopwatch watch(&clock);
    watch.Start();
    // Unsigned 32-bit subtraction carries over the wrap: 1000 ms up to it and 500 ms after it give
    // 1500.
    clock.ms = 500;
    watch.Update();
    EXPECT_DOUBLE_EQ(watch.m_dElapsed, 1.5);
}

TEST(Stopwatch, ReadsTheShellsTimeSourceByDefault) {
    FakeTimeSource clock;
    yf::SetTimeSource(&clock);
    YFStopwatch watch;
    watch.Start();
    clock.ms = 2000;
    watch.Update();
    // The global pointer must not outlive the local clock.
    yf::SetTimeSource(nullptr);
    EXPECT_DOUBLE_EQ(watch.m_dElapsed, 2.0);
}

TEST(TimerCommand, StopHoldsApplicationTimeAndStartResumesIt) {
    FakeTimeSource clock;
    clock.seconds = 10.0;
    yf::ResetApplicationTimer(&clock);
    // Command 0 makes the current 10 s the zero point, so command 5 at 12 s gives 2, while command
    // 4 gives the clock's own 12.
    EXPECT_EQ(ExecuteTimerCommand(0), 0.0);
    clock.seconds = 12.0;
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(5), 2.0);
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(4), 12.0);
    ExecuteTimerCommand(2); // stop
    clock.seconds = 15.0;
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(5), 2.0);
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(4), 15.0); // absolute time runs on
    ExecuteTimerCommand(3);                         // advance the stopped timer by 0.1 s
    EXPECT_NEAR(ExecuteTimerCommand(5), 2.1, 1e-12);
    ExecuteTimerCommand(1); // start: the stopped span is not counted
    // The timer held 2.1 when it was started at 15 s, and one more second makes 3.1.
    clock.seconds = 16.0;
    EXPECT_NEAR(ExecuteTimerCommand(5), 3.1, 1e-12);
    // Command 6 gives the time since its last mark, here the start at 15 s, and sets a new mark,
    // so a second call at the same clock time gives 0.
    EXPECT_NEAR(ExecuteTimerCommand(6), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(6), 0.0);
    EXPECT_EQ(ExecuteTimerCommand(7), -1.0);
    yf::ResetApplicationTimer();
}

// A timer stopped at clock time 0 is still stopped, and advancing moves only a stopped timer.
TEST(TimerCommand, StopAtTimeZeroHoldsAndAdvanceLeavesARunningTimerAlone) {
    FakeTimeSource clock; // starts at 0 s, as a fixed-step clock may
    yf::ResetApplicationTimer(&clock);
    ExecuteTimerCommand(0);
    // The stop time is 0.0 here, so a timer that took a zero stop time to mean "running" would
    // count the next five seconds.
    ExecuteTimerCommand(2); // stop at 0.0
    clock.seconds = 5.0;
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(5), 0.0);
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(6), 0.0);
    ExecuteTimerCommand(1); // start: the five stopped seconds are not counted
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(5), 0.0);
    ExecuteTimerCommand(3); // advancing a running timer changes nothing
    clock.seconds = 6.0;
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(5), 1.0);
    EXPECT_DOUBLE_EQ(ExecuteTimerCommand(4), 6.0);
    yf::ResetApplicationTimer();
}

TEST(TimerCommand, PeriodIsRaisedOnceAndRestored) {
    BeginTimerPeriod();
    // The raise is not counted: one End undoes both Begins.
    BeginTimerPeriod();
    EXPECT_TRUE(IsTimerPeriodRaised());
    EndTimerPeriod();
    EXPECT_FALSE(IsTimerPeriodRaised());
}

TEST(Stopwatch, FollowsThePlatformClockByDefault) {
    // The clock begins at 5,000,000 microseconds, or 5 s, and advances by 250,000, so the
    // stopwatch shows 0.25 s and the absolute time 5.25 s.
    yf::platform::FixedStepClock clock(10, yf::platform::FixedStepClock::Mode::PerFrame, 5000000);
    yf::platform::SetClock(&clock);
    yf::ResetApplicationTimer();
    YFStopwatch watch;
    watch.Start();
    clock.Advance(250000);
    watch.Update();
    const double absolute = ExecuteTimerCommand(4);
    // The values were read beforehand, because resetting the clock and the timer changes what they
    // would return.
    yf::platform::SetClock(nullptr);
    yf::ResetApplicationTimer();
    EXPECT_DOUBLE_EQ(watch.m_dElapsed, 0.25);
    EXPECT_DOUBLE_EQ(absolute, 5.25);
}
