/*
 * Supplies the program's time from one replaceable source held in an atomic pointer, where null
 * stands for a monotonic clock built on first use. Real time comes from the steady clock in
 * nanoseconds; fixed-step time is an atomic microsecond count moved by readings or frames,
 * depending on the mode, and by sleeps. The pacer measures on the steady clock directly and asks
 * which source is in use only to decide whether to wait.
 */
#include "platform/window/clock.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace yf::platform {
namespace {

uint64_t SteadyNs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

std::atomic<ClockSource*>& CurrentClock() {
    static std::atomic<ClockSource*> current{nullptr};
    return current;
}

MonotonicClock& DefaultClock() {
    static MonotonicClock clock;
    return clock;
}

} // namespace

MonotonicClock::MonotonicClock() : m_originNs(SteadyNs()) {}

uint32_t MonotonicClock::Milliseconds() {
    // The cast keeps the low 32 bits, so the count goes from 4294967295 back to 0.
    return static_cast<uint32_t>((SteadyNs() - m_originNs) / 1000000ull);
}

uint64_t MonotonicClock::Counter() {
    return SteadyNs() - m_originNs;
}

void MonotonicClock::Sleep(uint32_t ms) {
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

FixedStepClock::FixedStepClock(uint32_t stepMs, Mode mode, uint64_t startUs)
    : m_nowUs(startUs), m_stepMs(stepMs), m_mode(mode) {}

uint64_t FixedStepClock::Read() {
    // fetch_add hands back the value before the step, so the first reading gives the start time: a
    // step of 16 reads 0, 16000, 32000 microseconds.
    if (m_mode == Mode::PerQuery)
        return m_nowUs.fetch_add(uint64_t{m_stepMs} * 1000ull);
    return m_nowUs.load();
}

uint32_t FixedStepClock::Milliseconds() {
    return static_cast<uint32_t>(Read() / 1000ull);
}

uint64_t FixedStepClock::Counter() {
    return Read();
}

void FixedStepClock::OnFrame() {
    if (m_mode == Mode::PerFrame)
        Advance(uint64_t{m_stepMs} * 1000ull);
}

void FixedStepClock::Sleep(uint32_t ms) {
    Advance(uint64_t{ms} * 1000ull);
    std::this_thread::yield();
}

ClockSource& GetClock() {
    ClockSource* c = CurrentClock().load();
    return c ? *c : DefaultClock();
}

void SetClock(ClockSource* clock) {
    CurrentClock().store(clock);
}

void UseFixedStepClock(uint32_t stepMs, FixedStepClock::Mode mode) {
    // Earlier fixed clocks are kept alive: another thread may still be reading one.
    static std::mutex mutex;
    static std::vector<std::unique_ptr<FixedStepClock>> clocks;
    // Held over both the push and the switch, so the clock in use is the last one added. The list
    // may reallocate, but the clocks behind its pointers do not move.
    std::lock_guard<std::mutex> lock(mutex);
    clocks.push_back(std::make_unique<FixedStepClock>(stepMs, mode));
    SetClock(clocks.back().get());
}

bool IsFixedStepClockInUse() {
    return dynamic_cast<FixedStepClock*>(&GetClock()) != nullptr;
}

bool IsMachineClockInUse() {
    return dynamic_cast<MonotonicClock*>(&GetClock()) != nullptr;
}

// A rate of 0 counts as 60. The division drops the fraction: 60 gives 16666666 ns.
RefreshPacer::RefreshPacer(uint32_t hz) : m_periodNs(1000000000ull / (hz > 0 ? hz : 60)) {}

uint64_t RefreshPacer::Wait() {
    if (!IsMachineClockInUse())
        return 0;
    // Waiting until the tick's time has passed, a wait never returns twice at one tick.
    const uint64_t tick = SteadyNs() / m_periodNs + 1;
    // With that period and a time of 40000000 ns, tick is 2 + 1 = 3 and due is 49999998 ns.
    const uint64_t due = tick * m_periodNs;
    // The clock is read again after each sleep, and now < due keeps the unsigned difference from
    // wrapping.
    for (uint64_t now = SteadyNs(); now < due; now = SteadyNs())
        std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
    return tick;
}

} // namespace yf::platform
