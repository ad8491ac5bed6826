#pragma once
#include <atomic>
#include <cstdint>

namespace yf::platform {

// Where the program's time comes from. Everything that measures time (stopwatches, the timer,
// frame pacing, the sound thread) reads it through GetClock(), so that a run with a fixed-step
// clock is repeatable. All operations may be called from any thread.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Milliseconds since an arbitrary start, as a 32-bit count that wraps after 2^32 ms.
    virtual uint32_t Milliseconds() = 0;
    // High-resolution counter and its ticks per second.
    virtual uint64_t Counter() = 0;
    virtual uint64_t CounterFrequency() const = 0;
    // The frame loop calls this once per presented frame.
    virtual void OnFrame() {}
    // Waits `ms` milliseconds; 0 only yields the processor.
    virtual void Sleep(uint32_t ms) = 0;
};

// The machine's monotonic clock.
class MonotonicClock final : public ClockSource {
public:
    MonotonicClock();
    uint32_t Milliseconds() override;
    uint64_t Counter() override;
    uint64_t CounterFrequency() const override { return 1000000000ull; }
    void Sleep(uint32_t ms) override;

private:
    uint64_t m_originNs;
};

// A clock that moves only in fixed steps, for deterministic runs: by `stepMs` at every reading
// (PerQuery) or at every frame (PerFrame). Sleeping moves it by the time slept and returns at
// once, so a loop that waits for time to pass ends without real waiting.
class FixedStepClock final : public ClockSource {
public:
    enum class Mode { PerQuery, PerFrame };

    FixedStepClock(uint32_t stepMs, Mode mode, uint64_t startUs = 0);

    uint32_t Milliseconds() override;
    uint64_t Counter() override; // microseconds
    uint64_t CounterFrequency() const override { return 1000000ull; }
    void OnFrame() override;
    void Sleep(uint32_t ms) override;

    void Advance(uint64_t us) { m_nowUs.fetch_add(us); }
    uint64_t NowMicroseconds() const { return m_nowUs.load(); }
    uint32_t StepMilliseconds() const { return m_stepMs; }
    Mode GetMode() const { return m_mode; }

private:
    uint64_t Read();

    std::atomic<uint64_t> m_nowUs;
    uint32_t m_stepMs;
    Mode m_mode;
};

// The clock in use: the monotonic clock unless another was set. SetClock does not take
// ownership; null restores the monotonic clock.
ClockSource& GetClock();
void SetClock(ClockSource* clock);

// Installs a fixed-step clock owned by the platform (replacing any earlier one it owns).
void UseFixedStepClock(uint32_t stepMs, FixedStepClock::Mode mode);
// True while the clock in use is a fixed-step one (a deterministic run).
bool IsFixedStepClockInUse();

// True while the clock in use is the machine's monotonic clock (a run on the real clock).
bool IsMachineClockInUse();

// The refreshes of a display that shows `hz` pictures a second, as a steady grid of ticks on the
// machine's clock. Wait returns at the next tick after the present time, as a present returns at
// the display's next refresh: frames shown through it never come faster than the display's rate.
// It waits only on the machine's clock; on a fixed-step clock (or a test's own) it returns at
// once, so that deterministic runs go as fast as the machine allows.
class RefreshPacer {
public:
    explicit RefreshPacer(uint32_t hz);
    // The tick it returned at (refresh periods since the steady clock's epoch); 0 when it did
    // not wait.
    uint64_t Wait();
    uint64_t PeriodNanoseconds() const { return m_periodNs; }

private:
    uint64_t m_periodNs;
};

// Shorthands for GetClock().
inline uint32_t TimeMilliseconds() {
    return GetClock().Milliseconds();
}
inline void SleepMilliseconds(uint32_t ms) {
    GetClock().Sleep(ms);
}
inline void NotifyFrame() {
    GetClock().OnFrame();
}

} // namespace yf::platform
