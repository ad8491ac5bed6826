#include "world/movie/movie_clock.h"

#include <algorithm>

#include "platform/window/clock.h"
#include "world/movie/movie_soundtrack.h"

double YFMovieClock::Now() {
    yf::platform::ClockSource& clock = yf::platform::GetClock();
    return static_cast<double>(clock.Counter()) / static_cast<double>(clock.CounterFrequency());
}

const char* YFMovieClock::SourceName(Source source) {
    switch (source) {
    case Source::Sound:
        return "sound";
    case Source::AfterSound:
        return "after-sound";
    case Source::Stalled:
        return "stalled";
    case Source::Game:
        break;
    }
    return "game";
}

void YFMovieClock::Start(YFMovieSoundtrack* soundtrack) {
    m_pSoundtrack = soundtrack;
    m_source = soundtrack ? Source::Sound : Source::Game;
    m_dStart = Now();
    m_dNow = m_dStart;
    m_dLast = 0.0;
    m_dBase = 0.0;
    m_dBaseAt = m_dStart;
    m_dAnchor = 0.0;
    m_dAnchorAt = m_dStart;
    m_bAnchorRunning = false;
    m_nDeviceBytes = 0;
    m_dDeviceMovedAt = m_dStart;
    m_dLatency = 0.0;
}

void YFMovieClock::LeaveSound(Source source, double now, double value) {
    m_source = source;
    m_dBase = std::max(m_dLast, value);
    m_dBaseAt = now;
}

double YFMovieClock::Read(bool stepped) {
    // One reading of the program's clock a call, as before: a stepped clock may move at each.
    const double now = Now();
    m_dNow = now;
    if (stepped || !m_pSoundtrack) {
        m_source = Source::Game;
        m_dLast = now - m_dStart;
        return m_dLast;
    }
    if (m_source == Source::Sound) {
        const YFMovieSoundtrack::Heard heard = m_pSoundtrack->GetHeard();
        m_dLatency = heard.latency;
        if (heard.deviceBytes != m_nDeviceBytes) {
            m_nDeviceBytes = heard.deviceBytes;
            m_dDeviceMovedAt = now;
        }
        // A reading that moved (or started or stopped running) is the new anchor; the clock runs
        // on from it while the decoder's PCM is heard.
        if (heard.seconds != m_dAnchor || heard.running != m_bAnchorRunning) {
            m_dAnchor = heard.seconds;
            m_dAnchorAt = now;
            m_bAnchorRunning = heard.running;
        }
        if (heard.ended) {
            LeaveSound(Source::AfterSound, now, heard.seconds);
        } else if (now - m_dDeviceMovedAt > kStallSeconds ||
                   (!m_bAnchorRunning && now - m_dAnchorAt > kStallSeconds)) {
            // The device stopped, or has played only silence of the soundtrack's own that long:
            // the decoder gives no sound (the pictures would wait for it for ever).
            LeaveSound(Source::Stalled, now, m_dLast);
        } else {
            double value = m_dAnchor;
            if (m_bAnchorRunning)
                value += std::clamp(now - m_dAnchorAt, 0.0, kMaxLead);
            m_dLast = std::max(m_dLast, value);
            return m_dLast;
        }
    }
    m_dLast = std::max(m_dLast, m_dBase + (now - m_dBaseAt));
    return m_dLast;
}
