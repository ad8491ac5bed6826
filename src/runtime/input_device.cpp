/*
 * Merges keyboard and pointer input into one queue that PopMouseEvent hands out from the front.
 * Key changes go to a live state and a short buffer as they come; PollKeyboard then copies the
 * state and moves the buffered records into the queue, while pointer messages enter it directly.
 * Key records thus follow the pointer events queued before the poll. Until Create is called, key
 * changes are ignored, but pointer events still queue.
 */
#include "runtime/input_device.h"

namespace {
// Key codes (scan codes, extended keys with the high bit) that the game reads.
namespace yk {
constexpr uint8_t kEscape = 0x01, kReturn = 0x1C, kLControl = 0x1D, kSpace = 0x39;
constexpr uint8_t kNumpad7 = 0x47, kNumpad8 = 0x48, kNumpad9 = 0x49, kSubtract = 0x4A, kNumpad4 = 0x4B,
                  kNumpad6 = 0x4D, kAdd = 0x4E, kNumpad2 = 0x50;
// Extended keys are the plain scan code plus 0x80: Enter at 0x1C gives 0x9C here, and numpad 8 at
// 0x48 gives Up at 0xC8.
constexpr uint8_t kNumpadEnter = 0x9C, kRControl = 0x9D;
constexpr uint8_t kHome = 0xC7, kUp = 0xC8, kPrior = 0xC9, kLeft = 0xCB, kRight = 0xCD, kDown = 0xD0,
                  kNext = 0xD1;
} // namespace yk
} // namespace

YFInputDevice& GetInputDevice() {
    static YFInputDevice device;
    return device;
}

int YFInputDevice::Create(void* /*window*/) {
    m_bKeyboard = true;
    m_bLost = false;
    m_keyBuffer.clear();
    m_liveState.fill(0);
    m_keyState.fill(0);
    return 1;
}

void YFInputDevice::Release() {
    m_bKeyboard = false;
    m_keyBuffer.clear();
}

int YFInputDevice::LogicalKey(uint8_t code) {
    switch (code) {
    case yk::kUp:
        return 1;
    case yk::kDown:
        return 2;
    case yk::kLeft:
        return 3;
    case yk::kRight:
        return 4;
    case yk::kReturn:
    case yk::kNumpadEnter:
        return 5;
    case yk::kSpace:
        return 6;
    case yk::kEscape:
        return 7;
    case yk::kHome:
        return 8;
    default:
        return 0;
    }
}

void YFInputDevice::OnKey(uint8_t code, bool down) {
    if (!m_bKeyboard)
        return;
    m_liveState[code] = down ? 0x80 : 0;
    // The state above is updated even when the record is dropped, so a 65th change between two
    // polls gives no event but still reaches m_keyState.
    if (!m_bLost && m_keyBuffer.size() < kKeyBufferSize)
        m_keyBuffer.push_back({code, down});
}

void YFInputDevice::OnKeyboardLost() {
    if (!m_bKeyboard)
        return;
    m_bLost = true;
    m_keyBuffer.clear();
    // A key released while the focus is elsewhere may send no OnKeyUp; without this it would go on
    // reading as held.
    m_liveState.fill(0);
}

int YFInputDevice::PollKeyboard() {
    if (!m_bKeyboard)
        return 1;
    if (m_bLost) {
        // Re-acquired for the next poll; this one reads all keys up.
        m_bLost = false;
        // m_liveState is left alone, so a key pressed since the loss shows as held at the next
        // poll, though its press gave no event.
        m_keyState.fill(0);
        return -1;
    }
    // A tap between two polls, such as Up pressed and released, yields both events with key 1 but
    // reads as not held here.
    m_keyState = m_liveState;
    while (!m_keyBuffer.empty()) {
        const KeyRecord record = m_keyBuffer.front();
        m_keyBuffer.pop_front();
        const int key = LogicalKey(record.code);
        if (key == 0)
            continue;
        YFInputEvent event;
        event.kind = record.down ? YFInputEvent::kKeyDown : YFInputEvent::kKeyUp;
        event.key = key;
        m_events.push_back(event);
    }
    return 1;
}

bool YFInputDevice::PopMouseEvent(YFInputEvent& event) {
    if (m_events.empty())
        return false;
    event = m_events.front();
    m_events.pop_front();
    return true;
}

bool YFInputDevice::IsKeyDown(int key) const {
    auto held = [this](uint8_t a, uint8_t b) { return ((m_keyState[a] | m_keyState[b]) & 0x80) != 0; };
    switch (key) {
    case 9:
        return held(yk::kLControl, yk::kRControl);
    case 10:
        return held(yk::kNumpad8, yk::kUp);
    case 11:
        return held(yk::kNumpad2, yk::kDown);
    case 12:
        return held(yk::kSubtract, yk::kPrior);
    case 13:
        return held(yk::kAdd, yk::kNext);
    case 14:
        return held(yk::kNumpad4, yk::kLeft);
    case 15:
        return held(yk::kNumpad6, yk::kRight);
    case 16:
        // This key has no twin, so the same code is passed twice.
        return held(yk::kNumpad7, yk::kNumpad7);
    case 17:
        return held(yk::kNumpad9, yk::kNumpad9);
    default:
        return false;
    }
}

void YFInputDevice::QueueMouseEvent(int kind, uint32_t flags, float x, float y) {
    YFInputEvent event;
    event.kind = kind;
    // Each of the five flag bits carries the left button.
    event.flags = (flags & kLeftButtonFlag) ? 0x1F : 0;
    event.x = x;
    event.y = y;
    m_events.push_back(event);
}

void YFInputDevice::QueueWheelEvent(uint32_t flags, int delta, float x, float y) {
    QueueMouseEvent(YFInputEvent::kMouseWheel, flags, x, y);
    // back() is the record just queued. A delta of 120 gives 1 notch, -60 gives -0.5.
    m_events.back().wheel = static_cast<float>(delta) * (1.0f / 120.0f);
}
