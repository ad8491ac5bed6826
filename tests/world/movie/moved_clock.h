#pragma once
// The machine's clock, moved by the test: a movie runs on it as on the real clock (it neither
// waits for the decoder nor stands the soundtrack's decoded length for its playing).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/window/clock.h"

namespace yf::test {

class MovedClock final : public platform::ClockSource {
public:
    uint32_t Milliseconds() override { return static_cast<uint32_t>(m_us / 1000); }
    uint64_t Counter() override { return m_us; }
    uint64_t CounterFrequency() const override { return 1000000ull; }
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void Advance(uint64_t us) { m_us += us; }

private:
    std::atomic<uint64_t> m_us{5000000};
};

// Installs a clock while it lives, then puts back the one given.
class ScopedClock {
public:
    ScopedClock(platform::ClockSource* clock, platform::ClockSource* restore) : m_restore(restore) {
        platform::SetClock(clock);
    }
    ~ScopedClock() { platform::SetClock(m_restore); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    platform::ClockSource* m_restore;
};

} // namespace yf::test
