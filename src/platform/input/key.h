#pragma once
#include <cstdint>

namespace yf::platform {

// Keyboard keys as hardware scan codes (set 1, with 0x80 added for the E0-prefixed keys): the
// numbering the game's key tables are written in. Only keys a PC keyboard (including the Japanese
// 106/109 layout) can produce are listed.
enum class Key : uint8_t {
    None = 0x00,
    Escape = 0x01,
    Num1 = 0x02,
    Num2 = 0x03,
    Num3 = 0x04,
    Num4 = 0x05,
    Num5 = 0x06,
    Num6 = 0x07,
    Num7 = 0x08,
    Num8 = 0x09,
    Num9 = 0x0A,
    Num0 = 0x0B,
    Minus = 0x0C,
    Equals = 0x0D,
    Backspace = 0x0E,
    Tab = 0x0F,
    Q = 0x10,
    W = 0x11,
    E = 0x12,
    R = 0x13,
    T = 0x14,
    Y = 0x15,
    U = 0x16,
    I = 0x17,
    O = 0x18,
    P = 0x19,
    LeftBracket = 0x1A,
    RightBracket = 0x1B,
    Return = 0x1C,
    LeftControl = 0x1D,
    A = 0x1E,
    S = 0x1F,
    D = 0x20,
    F = 0x21,
    G = 0x22,
    H = 0x23,
    J = 0x24,
    K = 0x25,
    L = 0x26,
    Semicolon = 0x27,
    Apostrophe = 0x28,
    Grave = 0x29,
    LeftShift = 0x2A,
    Backslash = 0x2B,
    Z = 0x2C,
    X = 0x2D,
    C = 0x2E,
    V = 0x2F,
    B = 0x30,
    N = 0x31,
    M = 0x32,
    Comma = 0x33,
    Period = 0x34,
    Slash = 0x35,
    RightShift = 0x36,
    NumpadMultiply = 0x37,
    LeftAlt = 0x38,
    Space = 0x39,
    CapsLock = 0x3A,
    F1 = 0x3B,
    F2 = 0x3C,
    F3 = 0x3D,
    F4 = 0x3E,
    F5 = 0x3F,
    F6 = 0x40,
    F7 = 0x41,
    F8 = 0x42,
    F9 = 0x43,
    F10 = 0x44,
    NumLock = 0x45,
    ScrollLock = 0x46,
    Numpad7 = 0x47,
    Numpad8 = 0x48,
    Numpad9 = 0x49,
    NumpadMinus = 0x4A,
    Numpad4 = 0x4B,
    Numpad5 = 0x4C,
    Numpad6 = 0x4D,
    NumpadPlus = 0x4E,
    Numpad1 = 0x4F,
    Numpad2 = 0x50,
    Numpad3 = 0x51,
    Numpad0 = 0x52,
    NumpadPeriod = 0x53,
    NonUsBackslash = 0x56,
    F11 = 0x57,
    F12 = 0x58,
    F13 = 0x64,
    F14 = 0x65,
    F15 = 0x66,
    Kana = 0x70,
    Ro = 0x73,
    Henkan = 0x79,
    Muhenkan = 0x7B,
    Yen = 0x7D,
    NumpadEquals = 0x8D,
    NumpadEnter = 0x9C,
    RightControl = 0x9D,
    Mute = 0xA0,
    VolumeDown = 0xAE,
    VolumeUp = 0xB0,
    NumpadComma = 0xB3,
    NumpadDivide = 0xB5,
    PrintScreen = 0xB7,
    RightAlt = 0xB8,
    Pause = 0xC5,
    Home = 0xC7,
    Up = 0xC8,
    PageUp = 0xC9,
    Left = 0xCB,
    Right = 0xCD,
    End = 0xCF,
    Down = 0xD0,
    PageDown = 0xD1,
    Insert = 0xD2,
    Delete = 0xD3,
    LeftGui = 0xDB,
    RightGui = 0xDC,
    Application = 0xDD,
    Power = 0xDE,
    Sleep = 0xDF,
};

constexpr int KeyCode(Key k) {
    return static_cast<int>(k);
}

// Modifier keys held with a key or mouse message.
enum ModifierBits : uint32_t {
    ModShift = 1u << 0,
    ModControl = 1u << 1,
    ModAlt = 1u << 2,
};

enum class MouseButton : uint8_t { None = 0, Left = 1, Right = 2, Middle = 3 };

// Buttons held, as a mask of these bits.
enum MouseButtonBits : uint32_t {
    ButtonLeftHeld = 1u << 0,
    ButtonRightHeld = 1u << 1,
    ButtonMiddleHeld = 1u << 2,
};

// The held bit of a button; 0 for None.
constexpr uint32_t MouseButtonBit(MouseButton b) {
    switch (b) {
    case MouseButton::Left:
        return ButtonLeftHeld;
    case MouseButton::Right:
        return ButtonRightHeld;
    case MouseButton::Middle:
        return ButtonMiddleHeld;
    default:
        return 0;
    }
}

// Wheel movement unit: one notch of a wheel.
constexpr int kWheelDeltaPerNotch = 120;

} // namespace yf::platform
