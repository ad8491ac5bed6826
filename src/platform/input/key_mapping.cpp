/*
 * Translates between SDL scancodes, the engine's Key codes and readable key names. One constant
 * list ties a key, its scancode and its name together, and everything else derives from it. The
 * first scancode, key or name query by code builds two index arrays from that list, and later
 * queries read them directly. Parsing a name goes the other way: it walks the constant lists and
 * compares text, so it needs no index. After that one-time build nothing here changes, and no
 * setup call is needed.
 */
#include "platform/input/key_mapping.h"

#include <SDL2/SDL_scancode.h>

#include <array>

namespace yf::platform {
namespace {

// One row of the key list. Adding a key means adding one row, since both index arrays and the name
// search are driven by these rows.
struct KeyEntry {
    Key key;
    // Used directly as an array index when the tables are built, so it has to stay below
    // SDL_NUM_SCANCODES.
    SDL_Scancode scancode;
    // Serves both directions: KeyName returns this pointer and KeyFromName compares against it.
    // Changing the text therefore changes which written names are accepted.
    const char* name;
};

// SDL names keys by USB usage; this ties each to its PC scan code. On the Japanese layout SDL
// reports Hankaku/Zenkaku as GRAVE, and the Ro, Kana, Yen, Henkan and Muhenkan keys as the
// INTERNATIONAL1..5 usages.
constexpr KeyEntry kKeys[] = {
    {Key::Escape, SDL_SCANCODE_ESCAPE, "Escape"},
    {Key::Num1, SDL_SCANCODE_1, "1"},
    {Key::Num2, SDL_SCANCODE_2, "2"},
    {Key::Num3, SDL_SCANCODE_3, "3"},
    {Key::Num4, SDL_SCANCODE_4, "4"},
    {Key::Num5, SDL_SCANCODE_5, "5"},
    {Key::Num6, SDL_SCANCODE_6, "6"},
    {Key::Num7, SDL_SCANCODE_7, "7"},
    {Key::Num8, SDL_SCANCODE_8, "8"},
    {Key::Num9, SDL_SCANCODE_9, "9"},
    {Key::Num0, SDL_SCANCODE_0, "0"},
    {Key::Minus, SDL_SCANCODE_MINUS, "Minus"},
    {Key::Equals, SDL_SCANCODE_EQUALS, "Equals"},
    {Key::Backspace, SDL_SCANCODE_BACKSPACE, "Backspace"},
    {Key::Tab, SDL_SCANCODE_TAB, "Tab"},
    {Key::Q, SDL_SCANCODE_Q, "Q"},
    {Key::W, SDL_SCANCODE_W, "W"},
    {Key::E, SDL_SCANCODE_E, "E"},
    {Key::R, SDL_SCANCODE_R, "R"},
    {Key::T, SDL_SCANCODE_T, "T"},
    {Key::Y, SDL_SCANCODE_Y, "Y"},
    {Key::U, SDL_SCANCODE_U, "U"},
    {Key::I, SDL_SCANCODE_I, "I"},
    {Key::O, SDL_SCANCODE_O, "O"},
    {Key::P, SDL_SCANCODE_P, "P"},
    {Key::LeftBracket, SDL_SCANCODE_LEFTBRACKET, "LeftBracket"},
    {Key::RightBracket, SDL_SCANCODE_RIGHTBRACKET, "RightBracket"},
    {Key::Return, SDL_SCANCODE_RETURN, "Return"},
    {Key::LeftControl, SDL_SCANCODE_LCTRL, "LeftControl"},
    {Key::A, SDL_SCANCODE_A, "A"},
    {Key::S, SDL_SCANCODE_S, "S"},
    {Key::D, SDL_SCANCODE_D, "D"},
    {Key::F, SDL_SCANCODE_F, "F"},
    {Key::G, SDL_SCANCODE_G, "G"},
    {Key::H, SDL_SCANCODE_H, "H"},
    {Key::J, SDL_SCANCODE_J, "J"},
    {Key::K, SDL_SCANCODE_K, "K"},
    {Key::L, SDL_SCANCODE_L, "L"},
    {Key::Semicolon, SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {Key::Apostrophe, SDL_SCANCODE_APOSTROPHE, "Apostrophe"},
    {Key::Grave, SDL_SCANCODE_GRAVE, "Grave"},
    {Key::LeftShift, SDL_SCANCODE_LSHIFT, "LeftShift"},
    {Key::Backslash, SDL_SCANCODE_BACKSLASH, "Backslash"},
    {Key::Z, SDL_SCANCODE_Z, "Z"},
    {Key::X, SDL_SCANCODE_X, "X"},
    {Key::C, SDL_SCANCODE_C, "C"},
    {Key::V, SDL_SCANCODE_V, "V"},
    {Key::B, SDL_SCANCODE_B, "B"},
    {Key::N, SDL_SCANCODE_N, "N"},
    {Key::M, SDL_SCANCODE_M, "M"},
    {Key::Comma, SDL_SCANCODE_COMMA, "Comma"},
    {Key::Period, SDL_SCANCODE_PERIOD, "Period"},
    {Key::Slash, SDL_SCANCODE_SLASH, "Slash"},
    {Key::RightShift, SDL_SCANCODE_RSHIFT, "RightShift"},
    {Key::NumpadMultiply, SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {Key::LeftAlt, SDL_SCANCODE_LALT, "LeftAlt"},
    {Key::Space, SDL_SCANCODE_SPACE, "Space"},
    {Key::CapsLock, SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {Key::F1, SDL_SCANCODE_F1, "F1"},
    {Key::F2, SDL_SCANCODE_F2, "F2"},
    {Key::F3, SDL_SCANCODE_F3, "F3"},
    {Key::F4, SDL_SCANCODE_F4, "F4"},
    {Key::F5, SDL_SCANCODE_F5, "F5"},
    {Key::F6, SDL_SCANCODE_F6, "F6"},
    {Key::F7, SDL_SCANCODE_F7, "F7"},
    {Key::F8, SDL_SCANCODE_F8, "F8"},
    {Key::F9, SDL_SCANCODE_F9, "F9"},
    {Key::F10, SDL_SCANCODE_F10, "F10"},
    {Key::NumLock, SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"},
    {Key::ScrollLock, SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {Key::Numpad7, SDL_SCANCODE_KP_7, "Numpad7"},
    {Key::Numpad8, SDL_SCANCODE_KP_8, "Numpad8"},
    {Key::Numpad9, SDL_SCANCODE_KP_9, "Numpad9"},
    {Key::NumpadMinus, SDL_SCANCODE_KP_MINUS, "NumpadMinus"},
    {Key::Numpad4, SDL_SCANCODE_KP_4, "Numpad4"},
    {Key::Numpad5, SDL_SCANCODE_KP_5, "Numpad5"},
    {Key::Numpad6, SDL_SCANCODE_KP_6, "Numpad6"},
    {Key::NumpadPlus, SDL_SCANCODE_KP_PLUS, "NumpadPlus"},
    {Key::Numpad1, SDL_SCANCODE_KP_1, "Numpad1"},
    {Key::Numpad2, SDL_SCANCODE_KP_2, "Numpad2"},
    {Key::Numpad3, SDL_SCANCODE_KP_3, "Numpad3"},
    {Key::Numpad0, SDL_SCANCODE_KP_0, "Numpad0"},
    {Key::NumpadPeriod, SDL_SCANCODE_KP_PERIOD, "NumpadPeriod"},
    {Key::NonUsBackslash, SDL_SCANCODE_NONUSBACKSLASH, "NonUsBackslash"},
    {Key::F11, SDL_SCANCODE_F11, "F11"},
    {Key::F12, SDL_SCANCODE_F12, "F12"},
    {Key::F13, SDL_SCANCODE_F13, "F13"},
    {Key::F14, SDL_SCANCODE_F14, "F14"},
    {Key::F15, SDL_SCANCODE_F15, "F15"},
    {Key::Kana, SDL_SCANCODE_INTERNATIONAL2, "Kana"},
    {Key::Ro, SDL_SCANCODE_INTERNATIONAL1, "Ro"},
    {Key::Henkan, SDL_SCANCODE_INTERNATIONAL4, "Henkan"},
    {Key::Muhenkan, SDL_SCANCODE_INTERNATIONAL5, "Muhenkan"},
    {Key::Yen, SDL_SCANCODE_INTERNATIONAL3, "Yen"},
    {Key::NumpadEquals, SDL_SCANCODE_KP_EQUALS, "NumpadEquals"},
    {Key::NumpadEnter, SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {Key::RightControl, SDL_SCANCODE_RCTRL, "RightControl"},
    {Key::Mute, SDL_SCANCODE_MUTE, "Mute"},
    {Key::VolumeDown, SDL_SCANCODE_VOLUMEDOWN, "VolumeDown"},
    {Key::VolumeUp, SDL_SCANCODE_VOLUMEUP, "VolumeUp"},
    {Key::NumpadComma, SDL_SCANCODE_KP_COMMA, "NumpadComma"},
    {Key::NumpadDivide, SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {Key::PrintScreen, SDL_SCANCODE_PRINTSCREEN, "PrintScreen"},
    {Key::RightAlt, SDL_SCANCODE_RALT, "RightAlt"},
    {Key::Pause, SDL_SCANCODE_PAUSE, "Pause"},
    {Key::Home, SDL_SCANCODE_HOME, "Home"},
    {Key::Up, SDL_SCANCODE_UP, "Up"},
    {Key::PageUp, SDL_SCANCODE_PAGEUP, "PageUp"},
    {Key::Left, SDL_SCANCODE_LEFT, "Left"},
    {Key::Right, SDL_SCANCODE_RIGHT, "Right"},
    {Key::End, SDL_SCANCODE_END, "End"},
    {Key::Down, SDL_SCANCODE_DOWN, "Down"},
    {Key::PageDown, SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {Key::Insert, SDL_SCANCODE_INSERT, "Insert"},
    {Key::Delete, SDL_SCANCODE_DELETE, "Delete"},
    {Key::LeftGui, SDL_SCANCODE_LGUI, "LeftGui"},
    {Key::RightGui, SDL_SCANCODE_RGUI, "RightGui"},
    {Key::Application, SDL_SCANCODE_APPLICATION, "Application"},
    {Key::Power, SDL_SCANCODE_POWER, "Power"},
    {Key::Sleep, SDL_SCANCODE_SLEEP, "Sleep"},
};

// Direct lookup in both directions, filled once from kKeys by the constructor and reached through
// GetTables.
struct Tables {
    // Value-initialised, so a scancode without a row yields the Key whose value is 0. The promise
    // of Key::None for such scancodes depends on None having that value.
    std::array<Key, SDL_NUM_SCANCODES> fromScancode{};
    // Points into kKeys, which has static storage, so the pointers stay valid for the whole run. A
    // null slot marks a code with no row.
    std::array<const KeyEntry*, 256> byKey{};
    Tables() {
        // With two rows for one key or scancode the later row would win here, while KeyFromName
        // would still accept both names. Keep rows unique so that both directions agree.
        for (const KeyEntry& e : kKeys) {
            fromScancode[e.scancode] = e.key;
            // The cast keeps the index within the 256 slots, so key codes must differ in their low
            // byte. Keyboard indexes its state array the same way.
            byKey[static_cast<uint8_t>(e.key)] = &e;
        }
    }
};

// DirectInput names (after "DIK_") that differ from KeyName.
struct KeyAlias {
    const char* name;
    Key key;
};
// Consulted only after a "DIK_" prefix has been removed, and before the ordinary names. "DIK_BACK"
// gives Backspace, while a bare "BACK" is unknown. Several spellings may lead to one key, as PRIOR
// and PGUP do. Names that differ from KeyName only in letter case, such as "DIK_ESCAPE", need no
// row.
constexpr KeyAlias kDikAliases[] = {
    {"BACK", Key::Backspace},
    {"LBRACKET", Key::LeftBracket},
    {"RBRACKET", Key::RightBracket},
    {"LCONTROL", Key::LeftControl},
    {"RCONTROL", Key::RightControl},
    {"LSHIFT", Key::LeftShift},
    {"RSHIFT", Key::RightShift},
    {"LMENU", Key::LeftAlt},
    {"RMENU", Key::RightAlt},
    {"LALT", Key::LeftAlt},
    {"RALT", Key::RightAlt},
    {"MULTIPLY", Key::NumpadMultiply},
    {"NUMPADSTAR", Key::NumpadMultiply},
    {"DIVIDE", Key::NumpadDivide},
    {"NUMPADSLASH", Key::NumpadDivide},
    {"SUBTRACT", Key::NumpadMinus},
    {"ADD", Key::NumpadPlus},
    {"DECIMAL", Key::NumpadPeriod},
    {"CAPITAL", Key::CapsLock},
    {"SCROLL", Key::ScrollLock},
    {"OEM_102", Key::NonUsBackslash},
    {"ABNT_C1", Key::Ro},
    {"CONVERT", Key::Henkan},
    {"NOCONVERT", Key::Muhenkan},
    {"SYSRQ", Key::PrintScreen},
    {"PRIOR", Key::PageUp},
    {"PGUP", Key::PageUp},
    {"NEXT", Key::PageDown},
    {"PGDN", Key::PageDown},
    {"UPARROW", Key::Up},
    {"DOWNARROW", Key::Down},
    {"LEFTARROW", Key::Left},
    {"RIGHTARROW", Key::Right},
    {"LWIN", Key::LeftGui},
    {"RWIN", Key::RightGui},
    {"APPS", Key::Application},
};

// Compares without regard to ASCII letter case; digits, underscores and other characters must
// match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
    // Equal lengths make b[i] valid in the loop and keep a prefix from matching, so "F1" is not
    // taken for "F10".
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Maps only A to Z, whatever the locale: 'K' (75) becomes 75 - 65 + 97 = 107, 'k'. Unlike
        // std::tolower, it has no trouble with negative char values.
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

const Tables& GetTables() {
    // Built on the first call, so lookups also work during the start-up of other static objects.
    // The language makes this initialisation happen once even if threads race to it.
    static const Tables tables;
    return tables;
}

} // namespace

Key KeyFromSdlScancode(int scancode) {
    // Keeps the index inside the array. Zero is SDL's unknown scancode and negative values would
    // turn into huge indices once cast.
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES)
        return Key::None;
    return GetTables().fromScancode[static_cast<size_t>(scancode)];
}

int SdlScancodeFromKey(Key key) {
    // Null for Key::None and for codes without a row. For a listed key the round trip holds:
    // Escape gives 41, and 41 gives Escape again.
    const KeyEntry* e = GetTables().byKey[static_cast<uint8_t>(key)];
    return e ? static_cast<int>(e->scancode) : 0;
}

// Never returns null. The pointer refers to a string literal, so callers may keep it and must not
// free it.
const char* KeyName(Key key) {
    const KeyEntry* e = GetTables().byKey[static_cast<uint8_t>(key)];
    return e ? e->name : "";
}

// Traced: "DIK_LCONTROL" loses its prefix and "LCONTROL" matches an alias, giving LeftControl.
// "dik_numpadenter" matches no alias, but its rest matches "NumpadEnter" in kKeys.
Key KeyFromName(std::string_view name) {
    constexpr std::string_view kDik = "DIK_";
    // Strictly longer than the prefix, so a bare "DIK_" is not stripped to an empty name; it goes
    // through the search whole and ends as Key::None.
    const bool dik = name.size() > kDik.size() && SameLetters(name.substr(0, kDik.size()), kDik);
    if (dik) {
        name.remove_prefix(kDik.size());
        for (const KeyAlias& alias : kDikAliases)
            if (SameLetters(name, alias.name))
                return alias.key;
    }
    // Runs for prefixed and plain names alike, so "DIK_LeftShift" is accepted as well as
    // "DIK_LSHIFT".
    for (const KeyEntry& e : kKeys)
        if (SameLetters(name, e.name))
            return e.key;
    return Key::None;
}

} // namespace yf::platform
