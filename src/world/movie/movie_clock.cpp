#include "world/movie/movie_clock.h"

#include <algorithm>
#include <limits>

#include "platform/window/clock.h"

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
    m_bBegun = false;
    m_dLast = -std::numeric_limits<double>::infinity();
    m_dBase = 0.0;
    m_dBaseAt = m_dStart;
    m_dAnchor = 0.0;
    m_dAnchorAt = m_dStart;
    m_bAnchorRunning = false;
    m_dHeardRunningAt = m_dStart;
    m_dStallHeard = 0.0;
    m_nDeviceBytes = 0;
    m_dDeviceMovedAt = m_dStart;
    m_dLatency = 0.0;
}

void YFMovieClock::Begin(double first, double seenAt) {
    m_bBegun = true;
    if (m_pSoundtrack) {
        // The device's silence counts from now; the sound is placed so that the first picture's
        // time is heard when it is seen (the sound's start as soon as the device can, where that
        // comes later).
        const double now = Now();
        m_dHeardRunningAt = m_dDeviceMovedAt = m_dAnchorAt = now;
        m_pSoundtrack->Begin(std::max(0.0, seenAt - first - now));
        return;
    }
    m_dBase = first;
    m_dBaseAt = seenAt;
}

void YFMovieClock::LeaveSound(Source source, double now, double value) {
    m_source = source;
    m_dBase = std::max(m_dLast, value);
    m_dBaseAt = now;
}

void YFMovieClock::FollowSound(const YFMovieSoundtrack::Heard& heard, double now) {
    m_source = Source::Sound;
    m_dAnchor = heard.seconds;
    m_dAnchorAt = now;
    m_bAnchorRunning = heard.running;
    m_dHeardRunningAt = now;
    m_dDeviceMovedAt = now;
    m_dLast = heard.seconds;
}

double YFMovieClock::Read(bool stepped) {
    // One reading of the program's clock a call, as before: a stepped clock may move at each.
    const double now = Now();
    m_dNow = now;
    if (stepped) {
        m_source = Source::Game;
        m_dLast = now - m_dStart;
        return m_dLast;
    }
    // It stands until the movie begins.
    if (!m_bBegun)
        return m_dLast;
    if (!m_pSoundtrack) {
        m_source = Source::Game;
        m_dLast = std::max(m_dLast, m_dBase + (now - m_dBaseAt));
        return m_dLast;
    }
    if (m_source == Source::Sound || m_source == Source::Stalled) {
        const YFMovieSoundtrack::Heard heard = m_pSoundtrack->GetHeard();
        m_dLatency = heard.latency;
        if (heard.deviceBytes != m_nDeviceBytes) {
            m_nDeviceBytes = heard.deviceBytes;
            m_dDeviceMovedAt = now;
        }
        if (heard.ended) {
            LeaveSound(Source::AfterSound, now, heard.seconds);
        } else if (m_source == Source::Stalled) {
            // Back on the sound as soon as the decoder's PCM is heard moving again.
            if (heard.running && heard.seconds != m_dStallHeard)
                FollowSound(heard, now);
        } else {
            if (heard.running)
                m_dHeardRunningAt = now;
            // A reading that moved (or started or stopped running) is the new anchor; the clock
            // runs on from it while the decoder's PCM is heard.
            if (heard.seconds != m_dAnchor || heard.running != m_bAnchorRunning) {
                m_dAnchor = heard.seconds;
                m_dAnchorAt = now;
                m_bAnchorRunning = heard.running;
            }
            if (now - m_dDeviceMovedAt > kStallSeconds || now - m_dHeardRunningAt > kStallSeconds) {
                // The device stopped, or has played only silence of its own that long: the
                // decoder gives no sound (the pictures would wait for it for ever).
                m_dStallHeard = heard.seconds;
                LeaveSound(Source::Stalled, now, std::max(m_dLast, heard.seconds));
            } else {
                double value = m_dAnchor;
                if (m_bAnchorRunning)
                    value += std::clamp(now - m_dAnchorAt, 0.0, kMaxLead);
                m_dLast = std::max(m_dLast, value);
                return m_dLast;
            }
        }
        if (m_source == Source::Sound)
            return m_dLast;
    }
    m_dLast = std::max(m_dLast, m_dBase + (now - m_dBaseAt));
    return m_dLast;
}
