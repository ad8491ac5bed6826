/*
 * Moves a character by integrating its velocities and, once per frame, turns its state into scene
 * nodes. Advance brings position, direction and scale up to a time and sets the clock that
 * GetWaveOffset reads; Update then builds the main node's matrix, samples the animation into pose
 * records and gives each record a node. The played sequence is tried first, and the base sequence
 * fills in while it is not in force. GoTo, ScaleTo and the turn methods set a velocity that stays
 * in force until something replaces it.
 */
#include "world/characters/character_object.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_sequence.h"
#include "engine/anim/game_data.h"
#include "engine/model/height_map.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/render/sin_table.h"
#include "engine/scene/scene_node.h"
#include "engine/scene_services.h"
#include "runtime/timeline.h"
#include "world/characters/billboard_effect.h"
#include "world/characters/char_cond_effect.h"
#include "world/characters/char_sel_effect.h"
#include "world/characters/char_shadow_effect.h"
#include "world/effects/effect_object.h"
#include "world/effects/zanzou_effect.h"
#include "world/world_services.h"

namespace {

namespace math = yf::math;

// kTwoPi is exactly twice this shortened pi, kDegree is 3.14159 / 180 and kInverseTwoPi is the
// reciprocal of kTwoPi as a float. The turn code relies on them agreeing with each other, so
// change them together; kTurn is used for the wave alone.
constexpr float kPi = 3.14159f;
constexpr float kTwoPi = 6.28318f;
constexpr float kTurn = 6.2831855f;
constexpr double kDegree = 0.01745327777777778;
constexpr double kInverseTwoPi = 0.15915507152579872;
constexpr double kAnimTolerance = 0.00001;

// Shared by all characters; null selects MakeAfterImage.
YFCharacterObject::AfterImageMaker g_afterImageMaker = nullptr;

} // namespace

YFCharacterObject::YFCharacterObject()
    : m_pMainNode(std::make_unique<YFSceneNode>()), m_pChildNode(std::make_unique<YFSceneNode>()),
      m_pWeaponNode(std::make_unique<YFSceneNode>()), m_pScene(GetSceneServices()),
      m_pWorld(GetWorldServices()) {
    m_pWeaponNode->m_strName = "weapon";
    // m_strName is still empty here, so this node is called "_child", and SetName leaves it so.
    // Part nodes made in Update carry the character's name of that moment.
    m_pChildNode->m_strName = m_strName + "_child";
    m_pChildNode->m_matLocal = math::MatrixIdentity();
    m_pMainNode->AddChild(m_pChildNode.get());
    m_pChildNode->AttachChildAt("weapon", m_pWeaponNode.get());
    ShowShadow();
}

YFCharacterObject::~YFCharacterObject() {
    // Effects and marks go first, while the nodes that theirs hang under still exist.
    RemoveAllEffects();
    DropMark(m_pSelectionMark);
    DropMark(m_pShadow);
    DropMark(m_pConditionIcons);
    DropMark(m_pEmotion);
    // Queued items hold a bare pointer to this character; one left on the timeline would act on a
    // deleted object.
    if (m_pScene)
        m_pScene->GetTimeline().RemoveItemsOf(this);
    ReleaseWeaponReference();
    DropMark(m_pAfterImage);
    m_pMainNode.reset();
    m_pChildNode.reset();
    m_pWeaponNode.reset();
    m_partNodes.clear();
}

void YFCharacterObject::SetName(const std::string& name) {
    m_strName = name;
    if (m_pMainNode)
        m_pMainNode->m_strName = name;
}

void YFCharacterObject::SetBaseAnimation(const std::string& name, double start) {
    m_strBaseAnim = name;
    // The cached pointer must be cleared with every change of name, or the old sequence would go
    // on showing. The lookup waits until a pose is needed, so the name may be set before the
    // animation data.
    m_pBaseAnim = nullptr;
    m_dBaseAnimStart = start;
}

void YFCharacterObject::PlayAnimation(const std::string& name, double start, double) {
    if (!m_pMainNode)
        return;
    m_strPlayAnim = name;
    m_pPlayAnim = nullptr;
    m_dPlayAnimStart = start;
    if (name.empty() || !m_pAnimData)
        return;
    // Markers are read only now: if the animation data arrives later, the sequence is still found
    // and played, but its after-images are not started.
    const YFAnimSequence* sequence = m_pAnimData->FindSequence(name);
    if (!sequence)
        return;
    // AddAfterImage drops the previous after-image, so of several such markers the last one
    // processed decides what is left.
    for (const auto& marker : sequence->m_markers)
        if (marker && marker->IsAfterImage())
            AddAfterImage(marker->StartTime(start, sequence->m_startFrame), marker->Duration());
}

void YFCharacterObject::SetAfterImageMaker(AfterImageMaker maker) {
    g_afterImageMaker = maker;
}

void YFCharacterObject::AddAfterImage(double start, double duration) {
    if (!m_pMainNode)
        return;
    // Dropped before the new one is made, so that its registry name is free again. If the maker
    // returns null, the character is left with no after-image.
    DropMark(m_pAfterImage);
    YFEffectObject* afterImage =
        (g_afterImageMaker ? g_afterImageMaker : MakeAfterImage)(*this, start, duration);
    if (!afterImage)
        return;
    m_pAfterImage = afterImage;
    if (afterImage->m_pNode)
        m_pMainNode->AddChild(afterImage->m_pNode.get());
    // A name already taken leaves it unregistered; the character still owns and drops it.
    if (m_pWorld)
        m_pWorld->GetEffects().Register(afterImage, "zanzou_" + m_strName);
}

// Leaves m_strWeaponName as it is, so the caller must replace the name or be destroying the
// character; a second call would release the same reference twice.
void YFCharacterObject::ReleaseWeaponReference() {
    if (m_strWeaponName.empty())
        return;
    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    references.Release(references.GetWeaponCategory(), m_strWeaponName, "base");
    references.AdjustObject(m_strWeaponName);
}

void YFCharacterObject::SetWeapon(const std::string& name) {
    if (name == m_strWeaponName)
        return;
    ReleaseWeaponReference();
    m_strWeaponName = name;
    if (name.empty())
        return;
    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    references.AddRef(references.GetWeaponCategory(), name, "base");
    references.AdjustObject(name);
}

// ---- Motion ----

void YFCharacterObject::Advance(double t) {
    const auto time = static_cast<float>(t);
    // A long gap is skipped without movement: with the default limit of 1, going from 3 to 5
    // leaves the character in place and motion resumes from 5. A t earlier than m_fIntegratedTo
    // undoes nothing; it only sets the times back.
    if (t - m_fIntegratedTo > m_fMaxCatchUp)
        m_fIntegratedTo = time;
    // With a step of 0.05, going from 0 to 0.12 takes steps to 0.05 and 0.10, and the call after
    // the loop covers the last 0.02.
    while (t - m_fIntegratedTo > m_fStepLength) {
        const float next = m_fIntegratedTo + m_fStepLength;
        // Far into a run a float step can vanish below the clock's resolution: stop stepping
        // rather than loop for ever.
        if (!(next > m_fIntegratedTo))
            break;
        Integrate(next);
        m_fIntegratedTo = next;
    }
    Integrate(time);
    m_fIntegratedTo = time;
    m_fClock = time;
}

void YFCharacterObject::Integrate(float t) {
    // Measures from m_fIntegratedTo but does not move it; the caller has to, or the same span
    // would be applied again.
    const float dt = t - m_fIntegratedTo;
    if (dt < 0.0001f)
        return;
    m_vPosition.x += dt * m_vVelocity.x;
    m_vPosition.y += dt * m_vVelocity.y;
    m_vPosition.z += dt * m_vVelocity.z;
    // The angle is not wrapped and may grow past a full turn; TurnToAngle copes with that.
    m_fDirection += dt * m_fTurnSpeed;
    m_vScale.x += dt * m_vScaleVelocity.x;
    m_vScale.y += dt * m_vScaleVelocity.y;
    m_vScale.z += dt * m_vScaleVelocity.z;
}

// ---- Targets ----

void YFCharacterObject::GoTo(const math::Vector3& target, float duration) {
    if (duration != 0.0f) {
        m_vVelocity =
            math::Vector3((target.x - m_vPosition.x) / duration, (target.y - m_vPosition.y) / duration,
                          (target.z - m_vPosition.z) / duration);
        // Angle 0 looks along +z and a quarter turn along +x: from the origin to (10, 0, 0) in 2 s
        // gives velocity (5, 0, 0) and direction 1.57. The branch for duration 0 keeps the old
        // direction.
        m_fDirection = std::atan2(m_vVelocity.x, m_vVelocity.z);
    } else {
        m_vPosition = target;
        m_vVelocity = math::Vector3();
    }
}

void YFCharacterObject::ScaleTo(const math::Vector3& target, float duration) {
    if (duration != 0.0f) {
        m_vScaleVelocity =
            math::Vector3((target.x - m_vScale.x) / duration, (target.y - m_vScale.y) / duration,
                          (target.z - m_vScale.z) / duration);
    } else {
        m_vScale = target;
        m_vScaleVelocity = math::Vector3();
    }
}

namespace {

// The turn toward angle a (radians) within the duration: at once for 0, else the turn speed of
// the shorter way.
void TurnToAngle(float a, float duration, float& direction, float& turnSpeed) {
    if (duration == 0.0f) {
        direction = a;
        turnSpeed = 0.0f;
        return;
    }
    float d = a - direction;
    // Brings the difference into one positive turn, then into the half turn either side of 0. From
    // direction 3 to angle -3, d is -6, floor gives -1 and d becomes 0.283, a short turn onward
    // instead of nearly a full one back. Plain truncation would leave negative differences
    // unwrapped.
    d = d - static_cast<float>(std::floor(d * kInverseTwoPi)) * kTwoPi;
    if (d > kPi)
        d -= kTwoPi;
    turnSpeed = d / duration;
}

} // namespace

void YFCharacterObject::TurnTo(float degrees, float duration) {
    TurnToAngle(static_cast<float>(degrees * kDegree), duration, m_fDirection, m_fTurnSpeed);
}

void YFCharacterObject::TurnToward(const math::Vector3& point, float duration) {
    // Same angle convention as GoTo; height is ignored.
    TurnToAngle(std::atan2(point.x - m_vPosition.x, point.z - m_vPosition.z), duration, m_fDirection,
                m_fTurnSpeed);
}

float YFCharacterObject::GetWaveOffset() const {
    // A wave without a period has no phase: it stays flat rather than dividing by zero.
    if (m_fWaveAmplitude == 0.0f || m_fWavePeriod == 0.0f)
        return 0.0f;
    // With period 2, half a second after the origin is a quarter turn, where the offset is about
    // the full amplitude. A tiny period can overflow the phase, hence the check below.
    const float phase = (m_fClock - m_fWaveOrigin) / m_fWavePeriod * kTurn;
    if (!std::isfinite(phase))
        return 0.0f;
    return m_fWaveAmplitude * TableSin(phase);
}

bool YFCharacterObject::HasUnitScale() const {
    return m_vScale.x == 1.0f && m_vScale.y == 1.0f && m_vScale.z == 1.0f;
}

// ---- Per frame ----

void YFCharacterObject::ClearPartNodes() {
    m_partNodes.clear();
}

int32_t YFCharacterObject::Update(double t, bool followGround) {
    // Collected first and dropped afterwards, because DropEffect takes entries out of m_effects
    // while the loop is indexing it.
    std::vector<YFEffectObject*> finished;
    for (int32_t i = 0; i < m_effects.GetCount(); ++i)
        if (YFEffectObject* effect = m_effects.GetAt(i); effect && effect->IsFinished())
            finished.push_back(effect);
    for (YFEffectObject* effect : finished)
        DropEffect(effect);
    if (!m_pMainNode)
        return -1;
    // The after-image is not among m_effects, so it needs its own check.
    if (m_pAfterImage && m_pAfterImage->IsFinished())
        DropMark(m_pAfterImage);

    if (!(m_bVisible && m_bActive)) {
        ClearPartNodes();
        m_pMainNode->m_bVisible = false;
        m_pMainNode->m_pRenderObject = nullptr;
        return 1;
    }

    m_pMainNode->m_bVisible = true;
    // The wave and the ground height go only into the matrix, never back into m_vPosition, so they
    // do not add up from frame to frame.
    math::Vector3 p = m_vPosition;
    if (m_fWaveAmplitude > 0.0f)
        p.y += GetWaveOffset();
    // The model is turned half a turn beyond m_fDirection. The product applies rotation before
    // translation, and the scaling below is put in front so that it does not scale the position.
    math::Matrix w = math::MatrixRotationY(m_fDirection + kPi) * math::MatrixTranslation(p.x, p.y, p.z);
    if (!HasUnitScale())
        w = math::MatrixScaling(m_vScale.x, m_vScale.y, m_vScale.z) * w;
    YFHeightMap* heightMap = m_pScene ? m_pScene->GetHeightMap() : nullptr;
    // Added to the height already there, so m_vPosition.y counts as height above the ground in
    // this mode.
    if (followGround && m_bFollowMapHeight && heightMap)
        w._42 += heightMap->HighestGroundAround(w._41, w._43);
    m_pMainNode->m_matLocal = w;

    PoseRecords records;
    const int32_t n = ApplyAnimationPose(t, records);
    ClearPartNodes();
    m_pMainNode->m_pRenderObject = nullptr;

    YFRenderObjectReferenceManager& references = YFRenderObjectReferenceManager::Instance();
    // Record 0 uses the lasting "_child" node, which holds the weapon; the others get fresh part
    // nodes every frame.
    for (int32_t i = 0; i < n; ++i) {
        YFSceneNode* node = m_pChildNode.get();
        if (i > 0) {
            m_partNodes.push_back(std::make_unique<YFSceneNode>());
            node = m_partNodes.back().get();
            m_pMainNode->AddChild(node);
            node->m_strName = m_strName + "_child";
            node->m_matLocal = math::MatrixIdentity();
        }
        if (!node)
            continue;
        const YFCharacterPoseRecord& record = records[static_cast<size_t>(i)];
        if (YFRenderObject* object = references.FindObject(record.m_strObjectName)) {
            node->m_pRenderObject = object;
            node->m_strAnimName = record.m_strAnimName;
            node->m_nFrame = record.m_nFrame;
        } else {
            node->m_pRenderObject = nullptr;
            node->m_strAnimName.clear();
            node->m_nFrame = 0;
        }
        if (i == 0 && m_pWeaponNode) {
            // Looked up by name on each posed frame, so a SetWeapon call shows at the next one.
            m_pWeaponNode->m_pRenderObject =
                m_strWeaponName.empty() ? nullptr : references.FindObject(m_strWeaponName);
            m_pWeaponNode->m_strAnimName = "base";
            m_pWeaponNode->m_nFrame = 0;
            m_pWeaponNode->m_nAttachMode = YFSceneNode::kAttachHideHostSubtree;
        }
    }
    // 0 means the sequence has no active step at this time, -1 that there is no sequence; both
    // blank the model.
    if (n <= 0 && m_pChildNode) {
        m_pChildNode->m_pRenderObject = nullptr;
        m_pChildNode->m_strAnimName.clear();
        m_pChildNode->m_nFrame = 0;
    }
    return 1;
}

int32_t YFCharacterObject::ApplyAnimationPose(double t, PoseRecords& records) {
    if (!m_pPlayAnim && m_pAnimData)
        m_pPlayAnim = m_pAnimData->FindSequence(m_strPlayAnim);
    if (const YFAnimSequence* played = m_pPlayAnim) {
        // Seconds since the sequence's frame 0, which lies m_startFrame / kAnimFramesPerSecond
        // before m_dPlayAnimStart. The tolerance keeps rounding from cutting off either end, and a
        // looping sequence has no end.
        const double local = t - (m_dPlayAnimStart - played->m_startFrame / kAnimFramesPerSecond);
        const bool inForce =
            local >= -kAnimTolerance &&
            (played->m_loop || local <= played->m_length / kAnimFramesPerSecond + kAnimTolerance);
        // A sequence in force but without an active step returns 0 here and does not fall back to
        // the base.
        if (inForce)
            return SampleAnimSequence(played, played->LocalTime(t, m_dPlayAnimStart), records);
    }
    if (!m_pBaseAnim && m_pAnimData)
        m_pBaseAnim = m_pAnimData->FindSequence(m_strBaseAnim);
    if (!m_pBaseAnim)
        return -1;
    return SampleAnimSequence(m_pBaseAnim, m_pBaseAnim->LocalTime(t, m_dBaseAnimStart), records);
}

const std::string& YFCharacterObject::ShownSequenceAt(double t) {
    if (!m_pPlayAnim && m_pAnimData)
        m_pPlayAnim = m_pAnimData->FindSequence(m_strPlayAnim);
    // Must stay the same test as in ApplyAnimationPose, or the name given would differ from the
    // pose shown.
    if (const YFAnimSequence* played = m_pPlayAnim) {
        const double local = t - (m_dPlayAnimStart - played->m_startFrame / kAnimFramesPerSecond);
        if (local >= -kAnimTolerance &&
            (played->m_loop || local <= played->m_length / kAnimFramesPerSecond + kAnimTolerance))
            return m_strPlayAnim;
    }
    return m_strBaseAnim;
}

int32_t YFCharacterObject::SampleAnimSequence(const YFAnimSequence* sequence, double localTime,
                                              PoseRecords& records) const {
    if (!sequence)
        return -1;
    int32_t count = 0;
    for (const auto& step : sequence->m_steps) {
        // Steps beyond the array's size are left out. Order matters, since the first active step
        // becomes record 0.
        if (count >= kMaxPoseRecords)
            break;
        if (!step || !step->IsActiveAt(localTime))
            continue;
        YFCharacterPoseRecord& record = records[static_cast<size_t>(count++)];
        record.m_strObjectName = step->m_objectName;
        record.m_strAnimName = step->m_animName;
        record.m_nFrame = step->FrameAt(localTime);
    }
    return count;
}
