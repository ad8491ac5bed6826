#include "runtime/stopwatch.h"

uint32_t YFStopwatch::Now() const {
    return m_pSource ? m_pSource->Milliseconds() : yf::TimeGetTime();
}

void YFStopwatch::Start() {
    m_dwStart = Now();
    m_dElapsed = 0.0;
    m_nPauseDepth = 0;
}

void YFStopwatch::Pause() {
    if (m_nPauseDepth > 0) {
        ++m_nPauseDepth;
        return;
    }
    m_dwPauseStart = Now();
    m_nPauseDepth = 1;
}

void YFStopwatch::Resume() {
    if (m_nPauseDepth <= 0)
        return;
    if (m_nPauseDepth > 1) {
        --m_nPauseDepth;
        return;
    }
    m_nPauseDepth = 0;
    m_dwStart += Now() - m_dwPauseStart; // the paused span is not counted
}

void YFStopwatch::Update() {
    const uint32_t t = m_nPauseDepth > 0 ? m_dwPauseStart : Now();
    // Unsigned difference: the millisecond timer's wrap-around does not disturb it.
    m_dElapsed = static_cast<double>(t - m_dwStart) * 0.001;
}
