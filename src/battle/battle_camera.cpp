/*
 * Turns key input, jumps and glides into the position and target of one engine camera. Move only
 * leaves time stamps; once per frame CameraAdvance turns them into short steps that shift, turn
 * and clamp a ground target, and the eye follows from target, yaw, height and distance. Glides,
 * and jumps that must wait, instead queue timed items on the camera and record a hold end; until
 * the motion clock passes it, steps and new input are ignored. FocusUnit is the method here that
 * enters mode 1, which stepping and the other moves require, and Lock leaves it.
 */
#include "battle/battle_camera.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_state.h"
#include "engine/camera/camera.h"
#include "engine/model/height_map.h"
#include "engine/root/engine.h"
#include "world/map/landscape.h"

using yf::math::Vector3;

namespace {

constexpr float kQuarterTurn = 1.570795f;

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The terrain height at (x, z) into *y when the engine's height map answers.
bool TerrainHeight(float x, float z, float* y) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine || !engine->m_pHeightMap)
        return false;
    float height = 0.0f;
    if (!engine->m_pHeightMap->GetHeight(x, z, height))
        return false;
    *y = height;
    return true;
}

} // namespace

YFQmBattleCamera::YFQmBattleCamera() {
    m_fLastStepTime = static_cast<float>(Now());
    std::fill(std::begin(m_inputTimes), std::end(m_inputTimes), kNoInput);
}

double YFQmBattleCamera::Now() {
    const YF3DEngine* engine = Get3DEngine();
    return engine ? engine->GetMotionTime() : 0.0;
}

YFCamera* YFQmBattleCamera::BattleCamera() {
    const YF3DEngine* engine = Get3DEngine();
    return engine ? engine->GetCamera("camera_battle") : nullptr;
}

// Returns the wait before a new transition may start, with 0.01 s added so that it falls after the
// running one: with the hold end at 12.5 and the clock at 12.2 it is 0.31. Move and CameraAdvance
// call it just to clear an expired hold.
float YFQmBattleCamera::HoldDelay() {
    const float now = static_cast<float>(Now());
    if (m_bHolding && now > m_fHoldEnd)
        m_bHolding = 0;
    return m_bHolding ? m_fHoldEnd - now + 0.01f : 0.0f;
}

Vector3 YFQmBattleCamera::EyeFrom(const Vector3& target) const {
    return Vector3(target.x + m_fDistance * std::cos(m_fYaw), target.y + m_fHeight,
                   target.z + m_fDistance * std::sin(m_fYaw));
}

void YFQmBattleCamera::EnsurePose(const YFCamera& camera) {
    if (m_bPoseKnown)
        return;
    m_vTarget = camera.m_vTarget;
    m_vEye = camera.m_vPosition;
    m_bPoseKnown = true;
}

int32_t YFQmBattleCamera::GetUnitPosition(int32_t unit, Vector3* position) const {
    const YFQmBattleState& state = YFQmBattleState::Instance();
    int32_t x = 0, y = 0;
    if (unit < 0 || state.GetUnitCenterCell(unit, &x, &y) != 1)
        return kResultNotFound;
    const YF3DEngine* engine = Get3DEngine();
    if (!engine || !engine->m_pLandscape)
        return -1;
    *position = engine->m_pLandscape->GetCellPosition(x, y, true);
    return 1;
}

// Records when the direction was last pressed. A held key has to call this again and again, since
// CameraStep lets an input fade out within 0.1 s. Input during a transition is dropped, not
// stored.
void YFQmBattleCamera::Move(int32_t direction) {
    if (!m_bManualInput || m_nMode != 1 || direction < 0 || direction > 7)
        return;
    HoldDelay();
    if (!m_bHolding)
        m_inputTimes[direction] = static_cast<float>(Now());
}

void YFQmBattleCamera::CameraAdvance() {
    if (!IsCameraShown())
        return;
    const float now = static_cast<float>(Now());
    if (m_nMode != 1) {
        // The step time keeps up with the clock while steps are off, so regaining control does not
        // replay the time in between.
        m_fLastStepTime = now;
        return;
    }
    HoldDelay();
    if (m_bHolding) {
        m_fLastStepTime = now;
        return;
    }
    // Steps at last + 0.04 k for every such time before now, k counted as an integer so that a
    // large clock still advances; then one at now.
    const double start = m_fLastStepTime;
    // CameraStep moves m_fLastStepTime on, so the loop counts from the saved start. From 1.00 to
    // 1.10 it steps at 1.04 and 1.08, and the call after it covers the last 0.02 s.
    for (int64_t k = 1; start + kStep * static_cast<float>(k) < now; ++k)
        CameraStep(static_cast<float>(start + kStep * static_cast<float>(k)));
    CameraStep(now);
    m_fLastStepTime = now;
    OnCameraAdvanced();
}

void YFQmBattleCamera::CameraStep(float t) {
    const float dt = t - m_fLastStepTime;
    std::fill(std::begin(m_rates), std::end(m_rates), 0.0f);
    bool moved = false;
    for (int32_t k = 0; k < 8; ++k) {
        const float p = m_inputTimes[k];
        if (!(t <= p + 0.1f))
            continue;
        // Full strength for 0.05 s after the input, then a straight fade to zero at 0.1 s: 0.07 s
        // after it the factor is 1 - 0.02 * 20 = 0.6, giving 84 units per second.
        const float f = t <= p + 0.05f ? 1.0f : 1.0f - (t - (p + 0.05f)) * 20.0f;
        const float move = kMoveSpeed * f;
        switch (k) {
        case 0:
            m_rates[1] += move;
            break;
        case 1:
            m_rates[1] -= move;
            break;
        case 2:
            m_rates[0] += move;
            break;
        case 3:
            m_rates[0] -= move;
            break;
        case 4:
            m_rates[2] += move;
            break;
        case 5:
            m_rates[2] -= move;
            break;
        case 6:
            m_rates[3] += kTurnSpeed * f;
            break;
        default:
            m_rates[3] -= kTurnSpeed * f;
            break;
        }
        moved = moved || k < 6;
    }
    if (moved)
        OnCameraMoved();
    YFCamera* camera = BattleCamera();
    if (!camera) {
        m_fLastStepTime = t;
        return;
    }
    EnsurePose(*camera);
    const float yaw0 = m_fYaw;
    // Taken before this step's turn: forward movement and the eye use this yaw, the sideways axis
    // below uses the turned one.
    const float c0 = std::cos(yaw0), s0 = std::sin(yaw0);
    if (m_rates[3] != 0.0f)
        m_fYaw -= dt * m_rates[3];
    if (m_rates[0] != 0.0f || m_rates[2] != 0.0f) {
        const float a = m_fYaw - kQuarterTurn;
        // Positive forward input pushes the target away from the eye: at yaw 0, a full 0.04 s step
        // lowers x by 5.6.
        m_vTarget.x -= dt * (m_rates[0] * std::cos(a) + m_rates[2] * c0);
        m_vTarget.z -= dt * (m_rates[0] * std::sin(a) + m_rates[2] * s0);
        m_vTarget.x = std::clamp(m_vTarget.x, -kLimit, kLimit);
        m_vTarget.z = std::clamp(m_vTarget.z, -kLimit, kLimit);
    }
    m_fHeight = std::clamp(m_fHeight + dt * m_rates[1], kMinHeight, kMaxHeight);
    TerrainHeight(m_vTarget.x, m_vTarget.z, &m_vTarget.y);
    m_vEye = Vector3(m_vTarget.x + m_fDistance * c0, m_vTarget.y + m_fHeight, m_vTarget.z + m_fDistance * s0);
    camera->m_vPosition = m_vEye;
    camera->m_vTarget = m_vTarget;
    m_fLastStepTime = t;
}

void YFQmBattleCamera::LookAtPosition(const Vector3& position) {
    OnCameraMoved();
    if (m_nMode != 1)
        return;
    const float delay = HoldDelay();
    YFCamera* camera = BattleCamera();
    if (!camera)
        return;
    Vector3 target = position;
    if (const YF3DEngine* engine = Get3DEngine(); engine && engine->m_pHeightMap) {
        target.y = 0.0f;
        TerrainHeight(position.x, position.z, &target.y);
    }
    const Vector3 eye = EyeFrom(target);
    if (delay <= 0.0f) {
        camera->m_vPosition = eye;
        camera->m_vTarget = target;
    } else {
        camera->TimingSetPos(delay, eye);
        camera->TimingSetTargetPos(delay, target);
        m_bHolding = 1;
        m_fHoldEnd = static_cast<float>(Now()) + delay;
    }
    m_vTarget = target;
    m_vEye = eye;
    m_bPoseKnown = true;
}

void YFQmBattleCamera::Glide(YFCamera& camera, const Vector3& target, const Vector3& oldTarget,
                             const Vector3& oldEye, float extraHold) {
    const Vector3 eye = EyeFrom(target);
    // The longer of the two paths sets the time: 12 units take 0.2 s, anything from 30 units up
    // the full 0.5 s. The old poses may be references to m_vTarget and m_vEye, so they are used
    // before those are overwritten.
    const float duration =
        std::min(std::max(Distance(target, oldTarget), Distance(eye, oldEye)) / kGlideSpeed, kMaxGlide);
    // HoldDelay has to run before the flag is set, as it would clear the flag again while the hold
    // end is still an old one.
    const float delay = HoldDelay();
    m_bHolding = 1;
    camera.TimingGotoPos(delay, eye, duration);
    camera.TimingSetTargetGotoPos(delay, target, duration);
    // At the end the exact pose is set and both movements are zeroed, so no drift remains from the
    // glide.
    camera.TimingSetPos(delay + duration, eye);
    camera.TimingSetMovement(delay + duration, Vector3());
    camera.TimingSetTargetPos(delay + duration, target);
    camera.TimingSetTargetMovement(delay + duration, Vector3());
    m_fHoldEnd = static_cast<float>(Now()) + delay + duration + extraHold;
    // The stored pose is already the end pose, so a glide queued behind this one measures from
    // where it will start.
    m_vTarget = target;
    m_vEye = eye;
    m_bPoseKnown = true;
}

void YFQmBattleCamera::LookAtUnit(int32_t unit) {
    OnCameraMoved();
    if (m_nMode != 1)
        return;
    YFCamera* camera = BattleCamera();
    Vector3 target;
    if (!camera || GetUnitPosition(unit, &target) != 1)
        return;
    EnsurePose(*camera);
    Glide(*camera, target, m_vTarget, m_vEye, 0.0f);
}

void YFQmBattleCamera::GlideToPosition(const Vector3& position) {
    OnCameraMoved();
    if (m_nMode != 1)
        return;
    YFCamera* camera = BattleCamera();
    if (!camera)
        return;
    Vector3 target = position;
    TerrainHeight(position.x, position.z, &target.y);
    EnsurePose(*camera);
    Glide(*camera, target, m_vTarget, m_vEye, 0.0f);
}

void YFQmBattleCamera::FocusUnit(int32_t unit) {
    OnCameraMoved();
    if (m_nMode == 1)
        HoldDelay();
    else
        m_nMode = 1;
    YFCamera* camera = BattleCamera();
    if (!camera)
        return;
    // Measured from the engine camera, since scripts or animations may have moved it away from the
    // stored pose in the other modes.
    const Vector3 oldTarget = camera->m_vTarget;
    const Vector3 oldEye = camera->m_vPosition;
    camera->m_vLoop = Vector3();
    Vector3 target;
    const int32_t found = unit >= 0 ? GetUnitPosition(unit, &target) : -6;
    if (found == -1)
        return;
    if (found == 1) {
        Glide(*camera, target, oldTarget, oldEye, 0.01f);
        return;
    }
    // Back to the controller's own view; before it ever placed the camera, the camera's pose.
    EnsurePose(*camera);
    Glide(*camera, m_vTarget, oldTarget, oldEye, 0.0f);
}

// Returns how long the running transition still needs, so the caller can wait for it; outside mode
// 1 that is 0.
float YFQmBattleCamera::Lock() {
    if (m_nMode != 1) {
        m_nMode = 2;
        return 0.0f;
    }
    const float remaining = HoldDelay();
    m_nMode = 2;
    return remaining;
}

float YFQmBattleCamera::GetRemainingTransitionTime() {
    return m_nMode == 1 ? HoldDelay() : 0.0f;
}
