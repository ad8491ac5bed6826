#pragma once
#include "platform/input/key.h"

#include <cstdint>

namespace yf::platform {

enum class MessageKind : uint8_t {
    None,
    Quit,           // posted by PostQuit (the main window posts it when destroyed): leave the game
    CloseRequested, // the player closed the window (or a signal asked to stop), or PostCloseRequest
    Expose,         // the window's contents must be drawn again
    Resized,        // client area changed to width x height
    Minimized,
    Restored,
    FocusGained,
    FocusLost,
    KeyDown, // key; repeat set for keyboard auto-repeat
    KeyUp,
    MouseButtonDown, // button at x, y (client pixels)
    MouseButtonUp,
    MouseDoubleClick, // the second press of a double click, in place of its MouseButtonDown
    MouseMove,
    MouseWheel,     // wheelDelta: kWheelDeltaPerNotch per notch, positive away from the user
    Command,        // a command id posted by code (menus, accelerators)
    RaiseRequested, // a second start of the program asked this one to come forward
    TextInput,      // text typed (UTF-8 in text), beside the key messages; for the tool windows' edits
};

// One platform message. Fields that do not apply to a kind are zero.
struct Message {
    MessageKind kind = MessageKind::None;
    Key key = Key::None;
    bool repeat = false;
    MouseButton button = MouseButton::None;
    uint32_t modifiers = 0; // ModifierBits
    uint32_t buttons = 0;   // MouseButtonBits held once this message has happened
    float x = 0.0f;
    float y = 0.0f;
    int wheelDelta = 0;
    int command = 0;
    int width = 0;
    int height = 0;
    char text[32] = {}; // TextInput: UTF-8, terminated

    static Message Simple(MessageKind kind) {
        Message m;
        m.kind = kind;
        return m;
    }
    static Message KeyPress(Key key, bool down, uint32_t modifiers = 0) {
        Message m;
        m.kind = down ? MessageKind::KeyDown : MessageKind::KeyUp;
        m.key = key;
        m.modifiers = modifiers;
        return m;
    }
    static Message Mouse(MessageKind kind, MouseButton button, float x, float y, uint32_t buttons) {
        Message m;
        m.kind = kind;
        m.button = button;
        m.x = x;
        m.y = y;
        m.buttons = buttons;
        return m;
    }
    static Message Wheel(int delta, float x, float y, uint32_t buttons) {
        Message m = Mouse(MessageKind::MouseWheel, MouseButton::None, x, y, buttons);
        m.wheelDelta = delta;
        return m;
    }
    static Message CommandId(int command) {
        Message m;
        m.kind = MessageKind::Command;
        m.command = command;
        return m;
    }
};

} // namespace yf::platform
