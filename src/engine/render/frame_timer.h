#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

// The mean of the last frame times, which both engine clocks advance by and the frame pacing
// aims at. A stall is held to 1.7 times the mean, so one slow frame cannot make time jump.
class YFFrameTimer {
public:
    explicit YFFrameTimer(int32_t maximum = 10);

    // One sample: the time since the previous one, at least 0.0001 s and at most 0.15 s.
    void AddSample();
    // Seconds; 0.03 before the first sample.
    float GetAverage() const;

    size_t SampleCount() const { return m_samples.size(); }

private:
    int32_t m_nMaximum;
    std::deque<float> m_samples; // oldest first
    uint32_t m_dwLast;
};
