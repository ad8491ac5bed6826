/*
 * Looks a key press up in a table from the front, so the earlier of two equal combinations wins.
 */
#include "platform/input/accelerator.h"

namespace yf::platform {

int MatchAccelerator(const Message& message, std::span<const Accelerator> table) {
    if (message.kind != MessageKind::KeyDown)
        return 0;
    // Other modifier bits are ignored on both sides, but an extra Shift, Control or Alt prevents
    // the match.
    constexpr uint32_t kRelevant = ModShift | ModControl | ModAlt;
    for (const Accelerator& a : table) {
        if (a.key == message.key && (message.modifiers & kRelevant) == (a.modifiers & kRelevant))
            return a.command;
    }
    return 0;
}

} // namespace yf::platform
