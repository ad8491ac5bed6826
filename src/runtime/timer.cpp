#include "runtime/timer.h"

namespace {

struct ApplicationTimer {
    yf::TimeSource* source = nullptr;
    bool stopped = false;
    double stopTime = 0.0; // the moment of the stop; read only while stopped (it may be 0)
    double lastElapsed = 0.0;
    double base = 0.0;
    bool initialised = false;
};

ApplicationTimer& Timer() {
    static ApplicationTimer timer;
    return timer;
}

bool g_timerPeriodRaised = false;

double Now(const ApplicationTimer& t) {
    return t.source ? t.source->Seconds() : yf::GetTimeSource().Seconds();
}

} // namespace

double ExecuteTimerCommand(int command) {
    ApplicationTimer& t = Timer();
    if (!t.initialised) {
        t.initialised = true;
        const double now = Now(t);
        t.base = now;
        t.lastElapsed = now;
    }

    double now = Now(t);
    // A stopped timer reads as the moment it stopped, except for starting and absolute time.
    if (t.stopped && command != 1 && command != 4)
        now = t.stopTime;

    switch (command) {
    case 0: // reset
        t.base = now;
        t.lastElapsed = now;
        t.stopTime = 0.0;
        t.stopped = false;
        return 0.0;
    case 1: // start
        if (t.stopped)
            t.base += now - t.stopTime;
        t.stopTime = 0.0;
        t.lastElapsed = now;
        t.stopped = false;
        return 0.0;
    case 2: // stop
        if (!t.stopped) {
            t.stopTime = now;
            t.lastElapsed = now;
            t.stopped = true;
        }
        return 0.0;
    case 3: // advance: moves a stopped timer only
        if (t.stopped)
            t.stopTime += 0.1;
        return 0.0;
    case 4: // absolute time
        return now;
    case 5: // application time
        return now - t.base;
    case 6: { // elapsed time
        const double elapsed = now - t.lastElapsed;
        t.lastElapsed = now;
        return elapsed;
    }
    default:
        return -1.0;
    }
}

// The system timers here already run at full resolution; only the once-per-program bookkeeping
// remains.
void BeginTimerPeriod() {
    if (!g_timerPeriodRaised)
        g_timerPeriodRaised = true;
}

void EndTimerPeriod() {
    g_timerPeriodRaised = false;
}

bool IsTimerPeriodRaised() {
    return g_timerPeriodRaised;
}

namespace yf {
void ResetApplicationTimer(TimeSource* source) {
    Timer() = ApplicationTimer{};
    Timer().source = source;
}
} // namespace yf
