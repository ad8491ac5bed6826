#pragma once
#include <cstdint>

#include "platform/math/vector.h"

// How the screens that own a map camera (the battle screen, the world map) let their flow and
// their windows steer it without touching the camera: the radar and the stat windows hold a
// pointer to this interface of whichever screen owns them. A glide or jump queued on the camera as
// timed items is a transition; while one runs, user moves are ignored and a further transition
// starts just after it. Directions of Move: 0 up, 1 down, 2 right, 3 left, 4 forward, 5 back,
// 6 and 7 turn. Main thread only.
class YFQmCameraController {
public:
    YFQmCameraController() = default;
    virtual ~YFQmCameraController() = default;
    YFQmCameraController(const YFQmCameraController&) = delete;
    YFQmCameraController& operator=(const YFQmCameraController&) = delete;

    // Jumps to look at a world position (after a running transition).
    virtual void LookAtPosition(const yf::math::Vector3& position) = 0;
    // Glides to a unit from the controller's own pose; nothing where a screen has no units.
    virtual void LookAtUnit(int32_t /*unit*/) {}
    // Glides to look at a world position; the glide finds the ground height itself.
    virtual void GlideToPosition(const yf::math::Vector3& position) = 0;
    // Leaves user control: the time the running transition still needs, or 0.
    virtual float Lock() = 0;
    // The time the running transition still needs under user control, else 0.
    virtual float GetRemainingTransitionTime() = 0;
    // Takes user control and glides to a unit from the camera's actual pose; nothing where a
    // screen has no units.
    virtual void FocusUnit(int32_t /*unit*/) {}
    // One user move in direction 0..7 (see above); ignored while manual input is off.
    virtual void Move(int32_t direction) = 0;

    // Cleared while a system menu is open over the screen: Move then does nothing.
    uint8_t m_bManualInput = 1;
};
