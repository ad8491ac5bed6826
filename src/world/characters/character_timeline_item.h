#pragma once
#include <cstdint>
#include <string>

#include "platform/math/vector.h"
#include "runtime/timeline.h"

class YFCharacterObject;

// One timed action of a character on the engine timeline: start an animation, place, move, turn
// or scale it, walk or turn it toward a point, change its weapon, emotion, shadow or visibility.
// The character is the item's owner; its creators (YFCharacterObject::Add...Item) fill the
// fields and queue it. Main thread only.
class YFCharacterTimelineItem : public YFTimelineItem {
public:
    enum Kind : int32_t {
        kPlayAnim = 1,
        kBaseAnim = 2,
        kPosition = 3,
        kNothing = 4, // made by no creator
        kGoto = 5,
        kMovement = 6,
        kDirection = 7,
        kTurnSpeed = 8,
        kTurnTo = 9,
        kLookAt = 10,
        kWeapon = 11,
        kEmotion = 12,
        kShadowVisible = 13,
        kShowHide = 14,
        kShadowSize = 15,
        kScale = 16,
        kScaleVelocity = 17,
        kScaleTo = 18,
    };

    // Performs the item on its character; nothing without one or for a kind outside 1 to 18.
    void Run() override;

    YFCharacterObject* m_pCharacter = nullptr; // the owner, not owned
    int32_t m_nKind = 0;
    float m_fValue = 0.0f;  // time offset, duration, angle, emotion or size, by kind
    float m_fValue2 = 0.0f; // second number, by kind
    yf::math::Vector3 m_vVector;
    std::string m_strText; // animation or weapon name, or "show" / "hide"
};
