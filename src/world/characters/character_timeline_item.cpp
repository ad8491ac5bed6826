// The character's timed items: what each kind does when due, and the creators that queue them
// relative to the character's clock.
#include "world/characters/character_timeline_item.h"

#include <new>

#include "engine/scene_services.h"
#include "runtime/timeline.h"
#include "world/characters/character_object.h"

namespace {

// Same factor as in character_object.cpp, so angles converted here match those TurnTo converts.
constexpr double kDegree = 0.01745327777777778;
constexpr int32_t kEmotionKinds = 8;

// Run compares the stored text with "show", so the spelling has to match there.
const char* ShowWord(bool show) {
    return show ? "show" : "hide";
}

} // namespace

// Carries out the item on its character. What m_fValue, m_fValue2 and m_vVector mean depends on
// the kind, so each case must read them as its creator filled them.
void YFCharacterTimelineItem::Run() {
    YFCharacterObject* c = m_pCharacter;
    if (!c)
        return;
    // Animation times are stored relative to the due time: an item due at 12.5 with start 0.5
    // plays from 13.0. Counting from the due time, not from the moment Run is called, keeps the
    // timing exact when a frame comes late.
    const double due = m_dTime;
    switch (m_nKind) {
    case kPlayAnim:
        c->PlayAnimation(m_strText, due + m_fValue, due + m_fValue2);
        break;
    case kBaseAnim:
        c->SetBaseAnimation(m_strText, due + m_fValue);
        break;
    case kPosition:
        c->m_vPosition = m_vVector;
        break;
    case kNothing:
        break;
    case kGoto:
        // The velocity is worked out from the position at this moment, not from where the
        // character stood when the item was queued.
        c->GoTo(m_vVector, m_fValue);
        break;
    case kMovement:
        // Sets the velocity alone; unlike GoTo it does not turn the character.
        c->m_vVelocity = m_vVector;
        break;
    case kDirection:
        // Already radians, converted by the creator. kTurnTo below passes degrees, because TurnTo
        // converts them itself.
        c->m_fDirection = m_fValue;
        break;
    case kTurnSpeed:
        // A positive speed given to the creator turns toward smaller angles.
        c->m_fTurnSpeed = -m_fValue;
        break;
    case kTurnTo:
        c->TurnTo(m_fValue, m_fValue2);
        break;
    case kLookAt:
        c->TurnToward(m_vVector, m_fValue);
        break;
    case kWeapon:
        c->SetWeapon(m_strText);
        break;
    case kEmotion:
        c->SetEmotion(static_cast<int32_t>(m_fValue));
        break;
    case kShadowVisible:
        if (m_strText == "show")
            c->ShowShadow();
        else
            c->HideShadow();
        break;
    case kShowHide:
        // Only hides the figure: Advance depends on m_bActive, so a hidden character keeps moving.
        c->m_bVisible = m_strText == "show";
        break;
    case kShadowSize:
        // The size has to be set first, since ShowShadow builds the new shadow from it. This also
        // brings back a hidden shadow.
        c->m_fShadowSize = m_fValue;
        c->ShowShadow();
        break;
    case kScale:
        // A running scale velocity is left alone and goes on from the new scale; ScaleTo with
        // duration 0 would stop it.
        c->m_vScale = m_vVector;
        break;
    case kScaleVelocity:
        c->m_vScaleVelocity = m_vVector;
        break;
    case kScaleTo:
        c->ScaleTo(m_vVector, m_fValue);
        break;
    default:
        break;
    }
}

// ---- Creators of YFCharacterObject ----

YFCharacterTimelineItem* YFCharacterObject::NewTimelineItem(float t) {
    // Without an engine there is no timeline to queue on; each creator then does nothing.
    if (!m_pScene)
        return nullptr;
    auto* item = new (std::nothrow) YFCharacterTimelineItem();
    if (!item)
        return nullptr;
    item->m_pCharacter = this;
    // The destructor clears the timeline by owner, so an item without it could outlive the
    // character it points to.
    item->m_pOwner = this;
    // Counts from the clock last set by Advance: at clock 3, t = 0.5 is due at 3.5. Items added
    // between two Advance calls therefore share one base, whatever order they are added in.
    item->m_dTime = static_cast<double>(m_fClock) + static_cast<double>(t);
    m_pScene->GetTimeline().Push(item);
    return item;
}

// The timeline orders its items by due time and creation number alone, so each creator fills
// its item once it is queued.
void YFCharacterObject::AddPlayAnimItem(float t, const std::string& name, float start, float end) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kPlayAnim;
        item->m_strText = name;
        // Both times stay relative here; Run adds the due time.
        item->m_fValue = start;
        item->m_fValue2 = end;
    }
}

void YFCharacterObject::AddBaseAnimItem(float t, const std::string& name, float start) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kBaseAnim;
        item->m_strText = name;
        item->m_fValue = start;
    }
}

void YFCharacterObject::AddPositionItem(float t, const yf::math::Vector3& position) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kPosition;
        // Run assigns this directly, so a velocity already set carries on from the new place.
        item->m_vVector = position;
    }
}

void YFCharacterObject::AddGotoItem(float t, const yf::math::Vector3& target, float duration) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kGoto;
        item->m_vVector = target;
        // The duration sits in m_fValue here, but in m_fValue2 for AddTurnToItem, whose first
        // value is the angle.
        item->m_fValue = duration;
    }
}

void YFCharacterObject::AddMovementItem(float t, const yf::math::Vector3& velocity) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kMovement;
        item->m_vVector = velocity;
    }
}

void YFCharacterObject::AddDirectionItem(float t, float degrees) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kDirection;
        // 90 degrees is stored as about 1.57.
        item->m_fValue = static_cast<float>(degrees * kDegree);
    }
}

void YFCharacterObject::AddTurnSpeedItem(float t, float degreesPerSecond) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kTurnSpeed;
        // Run flips the sign: 90 degrees per second is stored as about 1.57 and sets a turn speed
        // of -1.57.
        item->m_fValue = static_cast<float>(degreesPerSecond * kDegree);
    }
}

void YFCharacterObject::AddTurnToItem(float t, float degrees, float duration) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kTurnTo;
        // Kept in degrees; converting here as well would apply the factor twice.
        item->m_fValue = degrees;
        item->m_fValue2 = duration;
    }
}

void YFCharacterObject::AddLookAtItem(float t, const yf::math::Vector3& point, float duration) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kLookAt;
        // The point is kept, not an angle, so the character turns by where it stands when the item
        // is due.
        item->m_vVector = point;
        item->m_fValue = duration;
    }
}

void YFCharacterObject::AddWeaponItem(float t, const std::string& name) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kWeapon;
        // The name alone is kept; the weapon's reference is taken when the item runs, so queuing
        // does not hold the object.
        item->m_strText = name;
    }
}

void YFCharacterObject::AddEmotionItem(float t, int32_t kind) {
    // Checked before the item is made, so a bad kind leaves nothing on the timeline. 0 passes, as
    // it removes the icon.
    if (kind < 0 || kind > kEmotionKinds)
        return;
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kEmotion;
        // Kinds this small survive the trip through float and back unchanged.
        item->m_fValue = static_cast<float>(kind);
    }
}

void YFCharacterObject::AddShadowVisibleItem(float t, bool show) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kShadowVisible;
        item->m_strText = ShowWord(show);
    }
}

void YFCharacterObject::AddShowHideItem(float t, bool show) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kShowHide;
        // Same words as for the shadow, but Run applies them to the whole figure through
        // m_bVisible.
        item->m_strText = ShowWord(show);
    }
}

void YFCharacterObject::AddShadowSizeItem(float t, float size) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kShadowSize;
        item->m_fValue = size;
    }
}

void YFCharacterObject::AddScaleItem(float t, const yf::math::Vector3& scale) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kScale;
        item->m_vVector = scale;
    }
}

void YFCharacterObject::AddScaleVelocityItem(float t, const yf::math::Vector3& velocity) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kScaleVelocity;
        // Change of scale per second on each axis, in force until replaced: 0.5 for 2 s takes a
        // scale of 1 to 2.
        item->m_vVector = velocity;
    }
}

void YFCharacterObject::AddScaleToItem(float t, const yf::math::Vector3& target, float duration) {
    if (YFCharacterTimelineItem* item = NewTimelineItem(t)) {
        item->m_nKind = YFCharacterTimelineItem::kScaleTo;
        // The speed is derived when the item runs: from scale 1 to 3 over 4 s it becomes 0.5 per
        // second.
        item->m_vVector = target;
        item->m_fValue = duration;
    }
}
