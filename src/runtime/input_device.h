#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

// One input record, key or pointer, in arrival order.
struct YFInputEvent {
    enum Kind : int32_t {
        kKeyDown = 1,
        kKeyUp = 2,
        kLButtonDown = 3,
        kLButtonUp = 4,
        kMButtonDown = 5,
        kMButtonUp = 6,
        kRButtonDown = 7,
        kRButtonUp = 8,
        kMouseMove = 9,
        kLButtonDblClk = 10,
        kMButtonDblClk = 11,
        kRButtonDblClk = 12,
        kMouseWheel = 13,
    };
    int32_t kind = 0;
    int32_t key = 0;   // logical key 1..8 of a key record, else 0
    int32_t flags = 0; // five low bits set while the left button is held (pointer records)
    float x = 0.0f;    // client pixels
    float y = 0.0f;
    float wheel = 0.0f; // notches, kind 13 only
};

// The one input object: the keyboard state with its buffered key records, and the pointer
// messages of the view, handed to the frame move as one queue. The platform feeds it.
class YFInputDevice {
public:
    static constexpr uint32_t kLeftButtonFlag = 0x0001; // key-state flag of a pointer message
    static constexpr size_t kKeyBufferSize = 64;        // key records kept between two polls

    // Opens the keyboard for the main window (opaque here); 1.
    int Create(void* window);
    // Closes the keyboard; safe to call twice.
    void Release();
    bool HasKeyboard() const { return m_bKeyboard; }

    // Once per frame, before the queue is read: takes the key state and turns the buffered key
    // records into events. -1 when the keyboard was lost (all keys then read as up).
    int PollKeyboard();
    bool PopMouseEvent(YFInputEvent& event);
    // Logical keys 9..17 from the key state; any other key is never held.
    bool IsKeyDown(int key) const;

    // Pointer messages of the view: flags are the message's key-state flags.
    void QueueMouseEvent(int kind, uint32_t flags, float x, float y);
    // delta: the message's signed wheel delta, 120 per notch.
    void QueueWheelEvent(uint32_t flags, int delta, float x, float y);

    // Keyboard feed of the platform, by key code: the PC scan code, extended keys with 0x80 added
    // (yf::platform::Key).
    void OnKeyDown(uint8_t code) { OnKey(code, true); }
    void OnKeyUp(uint8_t code) { OnKey(code, false); }
    // The window lost the keyboard (focus gone): the next poll fails and re-acquires.
    void OnKeyboardLost();

    // The logical key of a key code (1..8), 0 for a key that gives no event.
    static int LogicalKey(uint8_t code);

    size_t QueuedEvents() const { return m_events.size(); }
    void ClearEvents() { m_events.clear(); }

    float m_fPointerX = 0.0f; // pointer position of the current frame, client pixels
    float m_fPointerY = 0.0f;

private:
    void OnKey(uint8_t code, bool down);

    struct KeyRecord {
        uint8_t code;
        bool down;
    };

    bool m_bKeyboard = false;
    bool m_bLost = false;
    std::array<uint8_t, 256> m_keyState{};  // as read by the last poll; bit 7 = down
    std::array<uint8_t, 256> m_liveState{}; // as the platform reports it now
    std::deque<KeyRecord> m_keyBuffer;
    std::deque<YFInputEvent> m_events;
};

// The static input object.
YFInputDevice& GetInputDevice();
