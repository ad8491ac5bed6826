#pragma once
#include "platform/input/key.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace yf::platform {

struct KeyEvent {
    Key key = Key::None;
    bool pressed = false;
};

// The keyboard as the game reads it once per frame: the state of every key (bit 7 set = down,
// indexed by key code) and the presses and releases since the last read, in order. The message
// pump feeds it with every key message it hands out; an input driver may feed it directly.
// Main thread only.
class Keyboard {
public:
    static constexpr size_t kBufferSize = 64;

    void OnKey(Key key, bool pressed);
    // Focus went elsewhere: every held key reads as up (no release events are invented).
    void ReleaseAll();

    bool IsDown(Key key) const { return (m_state[static_cast<uint8_t>(key)] & 0x80) != 0; }
    const std::array<uint8_t, 256>& State() const { return m_state; }

    // Oldest buffered event; false when none is left.
    bool PopEvent(KeyEvent& out);
    size_t BufferedCount() const { return m_buffer.size(); }
    // True once events were dropped because the buffer was full; cleared by reading it.
    bool TakeOverflow();

    void Reset();

private:
    std::array<uint8_t, 256> m_state{};
    std::deque<KeyEvent> m_buffer;
    bool m_overflow = false;
};

// The process's keyboard.
Keyboard& GetKeyboard();

} // namespace yf::platform
