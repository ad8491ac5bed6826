#pragma once
#include "platform/input/input_playback.h"
#include "platform/window/message.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace yf::platform {

class MessagePump;

// Plays the events of an input playback file into the message pump, as the window system's
// events would arrive: the game takes them with the same PumpMessages, in a window and
// headless. The frame loop calls Advance after every frame it shows; the messages of every
// event that is due then wait in the pump for the next pass. Main thread only.
class InputPlayer {
public:
    // Told of every event as it is fed, with the frame count of that moment.
    using Observer = std::function<void(const PlaybackEvent& event, uint64_t frame)>;

    explicit InputPlayer(std::vector<PlaybackEvent> events);

    // Feeds, in order, every event that is due once `frame` frames have been shown and the game
    // time is `gameTime`; stops at the first that is not, and after a button release at the first
    // event of a later line (each click gets a frame of its own). Returns how many were fed.
    size_t Advance(uint64_t frame, double gameTime, MessagePump& pump);
    bool Finished() const { return m_next >= m_events.size(); }
    size_t Remaining() const { return m_events.size() - m_next; }
    void SetObserver(Observer observer) { m_observer = std::move(observer); }

    // The message an event becomes, given what the player has done before it (pointer position,
    // held buttons and modifier keys); advances that state.
    Message Translate(const PlaybackEvent& event);

private:
    std::vector<PlaybackEvent> m_events;
    size_t m_next = 0;
    float m_pointerX = 0.0f;
    float m_pointerY = 0.0f;
    uint32_t m_buttons = 0;   // MouseButtonBits
    uint32_t m_modifiers = 0; // ModifierBits
    uint32_t m_heldModifierKeys = 0;
    Observer m_observer;
};

// The running program's player: installing one makes the pump place the pointer by the
// messages instead of the window system's cursor (see MessagePump::PointerPosition). Null
// removes it.
void InstallInputPlayer(std::unique_ptr<InputPlayer> player);
InputPlayer* GetInputPlayer();
// Advance of the installed player with the process's pump; nothing without one.
void AdvanceInputPlayback(uint64_t frame, double gameTime);

} // namespace yf::platform
