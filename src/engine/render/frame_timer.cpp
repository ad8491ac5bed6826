/*
 * Smooths frame times: AddSample turns clock milliseconds into limited seconds and queues them,
 * and GetAverage returns their mean.
 */
#include "engine/render/frame_timer.h"

#include "runtime/time_source.h"

YFFrameTimer::YFFrameTimer(int32_t maximum) : m_nMaximum(maximum), m_dwLast(yf::TimeGetTime()) {}

void YFFrameTimer::AddSample() {
    const uint32_t now = yf::TimeGetTime();
    // Unsigned subtraction survives the clock's wrap: 5 - 0xFFFFFFFB is 10.
    const uint32_t delta = now - m_dwLast;
    m_dwLast = now;
    float dt = static_cast<float>(delta) * 0.001f;
    if (delta == 0)
        dt = 0.0001f;
    else if (dt > 0.15f)
        dt = 0.15f;
    if (!m_samples.empty()) {
        float sum = 0.0f;
        for (float s : m_samples)
            sum += s;
        const float mean = sum / static_cast<float>(m_samples.size());
        // The mean excludes the new sample: at 0.02 s, a 0.1 s frame counts as 0.034.
        if (dt > mean * 1.7f)
            dt = mean * 1.7f;
    }
    m_samples.push_back(dt);
    while (static_cast<int32_t>(m_samples.size()) > m_nMaximum)
        m_samples.pop_front();
}

float YFFrameTimer::GetAverage() const {
    if (m_samples.empty())
        return 0.03f;
    float sum = 0.0f;
    for (float s : m_samples)
        sum += s;
    return sum / static_cast<float>(m_samples.size());
}
