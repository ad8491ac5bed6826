#include "platform/window/stop_signal.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>

#include <signal.h>

namespace yf::platform {
namespace {

// Only lock-free atomics may be touched from a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> g_asked{0};   // a stop signal has arrived (stays set)
std::atomic<int> g_pending{0}; // and the pump has not taken it yet

void OnStopSignal(int sig) {
    if (g_asked.exchange(1) != 0) {
        // The second one: the default action, which ends the program.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_pending.store(1);
}

} // namespace

void InstallStopSignalHandlers() {
    // SDL would install its own handlers when its event system starts; these take their place.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalPending() {
    return g_pending.load() != 0;
}

bool TakeStopSignal() {
    return g_pending.exchange(0) != 0;
}

} // namespace yf::platform
