/*
 * Keeps one process-wide answer, settled by SetHeadless or by the first question, whichever comes
 * first; a later SetHeadless still replaces it.
 */
#include "platform/window/headless.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace yf::platform {
namespace {

std::atomic<int>& HeadlessFlag() {
    // -1: not decided yet; the environment decides at the first question.
    static std::atomic<int> flag{-1};
    return flag;
}

} // namespace

bool IsHeadless() {
    int value = HeadlessFlag().load();
    if (value < 0) {
        const char* env = std::getenv("YF_HEADLESS");
        value = (env && std::strcmp(env, "1") == 0) ? 1 : 0;
        // Only an undecided flag is replaced, so a value set meanwhile by another thread wins, and
        // the reload returns it.
        int expected = -1;
        HeadlessFlag().compare_exchange_strong(expected, value);
        value = HeadlessFlag().load();
    }
    return value == 1;
}

void SetHeadless(bool headless) {
    HeadlessFlag().store(headless ? 1 : 0);
}

} // namespace yf::platform
