#include "platform/window/input_player.h"

#include "base/random.h"
#include "platform/window/message_pump.h"

#include <cmath>

namespace yf::platform {
namespace {

// One bit per modifier key, so that releasing one Ctrl keeps Ctrl held while the other is down.
uint32_t ModifierKeyBit(Key key) {
    switch (key) {
    case Key::LeftShift:
        return 1u << 0;
    case Key::RightShift:
        return 1u << 1;
    case Key::LeftControl:
        return 1u << 2;
    case Key::RightControl:
        return 1u << 3;
    case Key::LeftAlt:
        return 1u << 4;
    case Key::RightAlt:
        return 1u << 5;
    default:
        return 0;
    }
}

uint32_t ModifiersOf(uint32_t keys) {
    uint32_t m = 0;
    if (keys & 0x3u)
        m |= ModShift;
    if (keys & 0xCu)
        m |= ModControl;
    if (keys & 0x30u)
        m |= ModAlt;
    return m;
}

bool IsDue(const PlaybackEvent& e, uint64_t frame, double gameTime) {
    return e.trigger == PlaybackEvent::Trigger::Frame ? frame >= e.frame : gameTime >= e.time;
}

// Events of one line (a click's move, press and release) share their moment.
bool SameMoment(const PlaybackEvent& a, const PlaybackEvent& b) {
    if (a.trigger != b.trigger)
        return false;
    return a.trigger == PlaybackEvent::Trigger::Frame ? a.frame == b.frame : a.time == b.time;
}

std::unique_ptr<InputPlayer>& InstalledPlayer() {
    static std::unique_ptr<InputPlayer> player;
    return player;
}

} // namespace

InputPlayer::InputPlayer(std::vector<PlaybackEvent> events) : m_events(std::move(events)) {}

Message InputPlayer::Translate(const PlaybackEvent& e) {
    using A = PlaybackEvent::Action;
    Message m;
    switch (e.action) {
    case A::Move:
        m_pointerX = e.x;
        m_pointerY = e.y;
        m = Message::Mouse(MessageKind::MouseMove, MouseButton::None, m_pointerX, m_pointerY, m_buttons);
        break;
    case A::ButtonDown:
    case A::DoubleClick:
        m_buttons |= MouseButtonBit(e.button);
        m = Message::Mouse(e.action == A::ButtonDown ? MessageKind::MouseButtonDown
                                                     : MessageKind::MouseDoubleClick,
                           e.button, m_pointerX, m_pointerY, m_buttons);
        break;
    case A::ButtonUp:
        m_buttons &= ~MouseButtonBit(e.button);
        m = Message::Mouse(MessageKind::MouseButtonUp, e.button, m_pointerX, m_pointerY, m_buttons);
        break;
    case A::KeyDown:
    case A::KeyUp: {
        const bool down = e.action == A::KeyDown;
        const uint32_t bit = ModifierKeyBit(e.key);
        m_heldModifierKeys = down ? (m_heldModifierKeys | bit) : (m_heldModifierKeys & ~bit);
        m_modifiers = ModifiersOf(m_heldModifierKeys);
        return Message::KeyPress(e.key, down, m_modifiers);
    }
    case A::Text:
        m = Message::Simple(MessageKind::TextInput);
        static_assert(sizeof m.text > kMaxPlaybackTextBytes);
        e.text.copy(m.text, kMaxPlaybackTextBytes);
        break;
    case A::Wheel:
        m = Message::Wheel(static_cast<int>(std::lround(e.notches * kWheelDeltaPerNotch)), m_pointerX,
                           m_pointerY, m_buttons);
        break;
    case A::Close:
        return Message::Simple(MessageKind::CloseRequested);
    case A::Seed:
        break; // played by Advance, not a message
    }
    m.modifiers = m_modifiers;
    return m;
}

size_t InputPlayer::Advance(uint64_t frame, double gameTime, MessagePump& pump) {
    size_t fed = 0;
    // Once a button has gone up, what a later line plays waits for the next frame: a frame that
    // comes late (a slow machine, or a skipped talk moving the game clock on by seconds) would
    // otherwise take two clicks at once, and a window that answers one click per frame would lose
    // the second.
    const PlaybackEvent* released = nullptr;
    while (m_next < m_events.size() && IsDue(m_events[m_next], frame, gameTime)) {
        if (released && !SameMoment(*released, m_events[m_next]))
            break;
        const PlaybackEvent& e = m_events[m_next++];
        if (e.action == PlaybackEvent::Action::ButtonUp)
            released = &e;
        if (e.action == PlaybackEvent::Action::Seed)
            SeedGameRandom(e.seed);
        else
            pump.Post(Translate(e));
        if (m_observer)
            m_observer(e, frame);
        ++fed;
    }
    return fed;
}

void InstallInputPlayer(std::unique_ptr<InputPlayer> player) {
    InstalledPlayer() = std::move(player);
    GetMessagePump().SetPointerFromMessages(InstalledPlayer() != nullptr);
}

InputPlayer* GetInputPlayer() {
    return InstalledPlayer().get();
}

void AdvanceInputPlayback(uint64_t frame, double gameTime) {
    if (InputPlayer* player = GetInputPlayer())
        player->Advance(frame, gameTime, GetMessagePump());
}

} // namespace yf::platform
