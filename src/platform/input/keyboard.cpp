#include "platform/input/keyboard.h"

namespace yf::platform {

void Keyboard::OnKey(Key key, bool pressed) {
    if (key == Key::None)
        return;
    m_state[static_cast<uint8_t>(key)] = pressed ? 0x80 : 0x00;
    // A full buffer keeps its older events and loses the new ones, so that what is read stays a
    // consistent prefix of what happened.
    if (m_buffer.size() >= kBufferSize) {
        m_overflow = true;
        return;
    }
    m_buffer.push_back(KeyEvent{key, pressed});
}

void Keyboard::ReleaseAll() {
    m_state.fill(0);
}

bool Keyboard::PopEvent(KeyEvent& out) {
    if (m_buffer.empty())
        return false;
    out = m_buffer.front();
    m_buffer.pop_front();
    return true;
}

bool Keyboard::TakeOverflow() {
    bool was = m_overflow;
    m_overflow = false;
    return was;
}

void Keyboard::Reset() {
    m_state.fill(0);
    m_buffer.clear();
    m_overflow = false;
}

Keyboard& GetKeyboard() {
    static Keyboard keyboard;
    return keyboard;
}

} // namespace yf::platform
