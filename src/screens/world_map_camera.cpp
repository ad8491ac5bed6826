/*
 * Steers an orbit camera in two ways: glides and jumps to points, and direction presses turned
 * into short bursts of movement. Move only notes the time of a press; CameraAdvance cuts the
 * elapsed time into steps, and CameraStep turns recent presses into speeds and writes eye and
 * target to the engine camera. m_bTransition and its end time keep the two apart: while a
 * transition runs, presses are dropped and no step is taken. Both need user control, which FocusOn
 * takes and Lock ends.
 */
#include "screens/world_map_camera.h"

#include <algorithm>
#include <cmath>

#include "battle/ui/world_map_radar.h"
#include "engine/camera/camera.h"
#include "engine/model/height_map.h"
#include "engine/root/engine.h"
#include "world/map/landscape.h"

namespace {

using yf::math::Vector3;

// Per direction: which speed a press drives and by how much.
enum class Axis { kHeight, kStrafe, kForward, kTurn };
struct DirectionEffect {
    Axis axis;
    float speed;
};
constexpr DirectionEffect kDirections[8] = {
    {Axis::kHeight, YFQmWorldMapCamera::kMoveSpeed},  {Axis::kHeight, -YFQmWorldMapCamera::kMoveSpeed},
    {Axis::kStrafe, YFQmWorldMapCamera::kMoveSpeed},  {Axis::kStrafe, -YFQmWorldMapCamera::kMoveSpeed},
    {Axis::kForward, YFQmWorldMapCamera::kMoveSpeed}, {Axis::kForward, -YFQmWorldMapCamera::kMoveSpeed},
    {Axis::kTurn, YFQmWorldMapCamera::kTurnSpeed},    {Axis::kTurn, -YFQmWorldMapCamera::kTurnSpeed},
};

constexpr float kPerUnit = 0.016666668f; // glides last 1/60 s per unit of the longer move

// On failure *y keeps its value; GlideToPosition and CameraStep rely on that to stay at the height
// they had.
bool GroundHeight(float x, float z, float* y) {
    YF3DEngine* engine = Get3DEngine();
    float height = 0.0f;
    if (!engine || !engine->m_pHeightMap || !engine->m_pHeightMap->GetHeight(x, z, height))
        return false;
    *y = height;
    return true;
}

} // namespace

float YFQmWorldMapCamera::Now() {
    const YF3DEngine* engine = Get3DEngine();
    return engine ? static_cast<float>(engine->GetMotionTime()) : 0.0f;
}

YFCamera* YFQmWorldMapCamera::FindCamera() const {
    const YF3DEngine* engine = Get3DEngine();
    return engine ? engine->GetCamera(m_strCameraName) : nullptr;
}

Vector3 YFQmWorldMapCamera::EyeOf(const Vector3& target) const {
    return Vector3(target.x + m_fDistance * std::cos(m_fYaw), target.y + m_fHeight,
                   target.z + m_fDistance * std::sin(m_fYaw));
}

bool YFQmWorldMapCamera::TransitionRunning(float now) {
    if (m_bTransition && now > m_fTransitionEnd)
        m_bTransition = 0;
    return m_bTransition != 0;
}

// The extra 0.01 s puts the next items after the last ones of the running glide: with the end at
// 12.0 and now at 11.5 the delay is 0.51.
float YFQmWorldMapCamera::TransitionDelay(float now) {
    if (m_nControlMode == kControlUser && TransitionRunning(now))
        return m_fTransitionEnd - now + 0.01f;
    return 0.0f;
}

void YFQmWorldMapCamera::Glide(YFCamera& camera, const Vector3& target, const Vector3& eye, float delay,
                               float cap, float now) {
    // Measured from the stored target and eye, so it must come before they are overwritten. A move
    // of 90 units would take 1.5 s, which a cap of 0.5 cuts to 0.5.
    const float longer = std::max(yf::math::Length(target - m_vTarget), yf::math::Length(eye - m_vEye));
    const float duration = std::min(longer * kPerUnit, cap);
    camera.TimingGotoPos(delay, eye, duration);
    camera.TimingSetTargetGotoPos(delay, target, duration);
    const float end = delay + duration;
    camera.TimingSetPos(end, eye);
    camera.TimingSetMovement(end, Vector3());
    camera.TimingSetTargetPos(end, target);
    camera.TimingSetTargetMovement(end, Vector3());
    m_bTransition = 1;
    m_fTransitionEnd = now + end;
    // The end of the glide is stored at once, while the engine camera is still on its way; a
    // further glide is measured from here.
    m_vTarget = target;
    m_vEye = eye;
}

void YFQmWorldMapCamera::FocusOn(const Vector3* position) {
    const float now = Now();
    // Read before the mode changes, because TransitionDelay gives 0 outside user control; taking
    // over from another mode therefore waits for nothing.
    const float delay = TransitionDelay(now);
    if (m_nControlMode != kControlUser)
        m_nControlMode = kControlUser;
    YFCamera* camera = FindCamera();
    if (!camera)
        return;
    if (position) {
        const YF3DEngine* engine = Get3DEngine();
        if (!engine || !engine->m_pLandscape)
            return;
        camera->m_vLoop = Vector3();
        Glide(*camera, *position, EyeOf(*position), delay, 2.0f, now);
        return;
    }
    camera->m_vLoop = Vector3();
    Glide(*camera, m_vTarget, EyeOf(m_vTarget), delay, 0.5f, now);
}

void YFQmWorldMapCamera::GlideToPosition(const Vector3& position) {
    if (m_nControlMode != kControlUser)
        return;
    const float now = Now();
    const float delay = TransitionDelay(now);
    YFCamera* camera = FindCamera();
    if (!camera)
        return;
    Vector3 target = position;
    GroundHeight(target.x, target.z, &target.y);
    Glide(*camera, target, EyeOf(target), delay, 0.5f, now);
}

void YFQmWorldMapCamera::LookAtPosition(const Vector3& position) {
    if (m_nControlMode != kControlUser)
        return;
    const float now = Now();
    const float delay = TransitionDelay(now);
    YFCamera* camera = FindCamera();
    if (!camera)
        return;
    Vector3 target = position;
    const YF3DEngine* engine = Get3DEngine();
    // Where the height map has no height the target lies at 0; with no height map at all the given
    // height stays.
    if (engine && engine->m_pHeightMap && !GroundHeight(target.x, target.z, &target.y))
        target.y = 0.0f;
    const Vector3 eye = EyeOf(target);
    // A running glide is not cut off: the jump is queued for just after its end, and the
    // transition is extended to cover it.
    if (delay > 0.0f) {
        camera->TimingSetPos(delay, eye);
        camera->TimingSetTargetPos(delay, target);
        m_bTransition = 1;
        m_fTransitionEnd = now + delay;
    } else {
        camera->m_vPosition = eye;
        camera->m_vTarget = target;
    }
    m_vTarget = target;
    m_vEye = eye;
}

float YFQmWorldMapCamera::Lock() {
    if (m_nControlMode == kControlLocked)
        return 0.0f;
    // Remembered before the mode is overwritten, since only a lock out of user control reports a
    // remaining time; a second lock gives 0.
    const bool user = m_nControlMode == kControlUser;
    m_nControlMode = kControlLocked;
    const float now = Now();
    return user && TransitionRunning(now) ? m_fTransitionEnd - now + 0.01f : 0.0f;
}

float YFQmWorldMapCamera::GetRemainingTransitionTime() {
    const float now = Now();
    if (m_nControlMode == kControlUser && TransitionRunning(now))
        return m_fTransitionEnd - now + 0.01f;
    return 0.0f;
}

void YFQmWorldMapCamera::Move(int32_t direction) {
    if (!m_bManualInput || m_nControlMode != kControlUser || direction < 0 || direction > 7)
        return;
    const float now = Now();
    if (TransitionRunning(now))
        return;
    // Calling again renews the time, so repeated presses hold the full speed.
    m_pressTimes[direction] = now;
}

void YFQmWorldMapCamera::CameraAdvance() {
    if (!IsCameraShown())
        return;
    const float now = Now();
    if (m_nControlMode != kControlUser || TransitionRunning(now)) {
        // Keeps the clock current, so that the first step afterwards does not catch up on the time
        // spent without user movement.
        m_fLastStepTime = now;
        return;
    }
    if (m_fLastStepTime + kStepLength < now) {
        // Steps from the last one, counted so that a long pause cannot stall the loop.
        const double from = m_fLastStepTime;
        // From 1.00 to 1.10 this gives 3: steps at 1.04 and 1.08 in the loop, and the last at 1.10
        // after it.
        const auto steps = static_cast<int64_t>(std::ceil((static_cast<double>(now) - from) / kStepLength));
        for (int64_t k = 1; k < steps; ++k) {
            const auto t = static_cast<float>(from + static_cast<double>(k) * kStepLength);
            if (!(now > t))
                break;
            CameraStep(t);
        }
    }
    CameraStep(now);
    m_fLastStepTime = now;

    YFQmRadarLink* radar = GetRadarLink();
    if (!radar)
        return;
    radar->SetRotation(m_fYaw + kHalfPi);
    const YF3DEngine* engine = Get3DEngine();
    int32_t column = 0, row = 0;
    if (engine && engine->m_pLandscape && YFLandscape::GetCellAt(m_vTarget, &column, &row)) {
        radar->CellToScreen(column, row);
        radar->SetCursorShown(true);
    } else {
        radar->SetCursorShown(false);
    }
}

void YFQmWorldMapCamera::CameraStep(float t) {
    // Negative when t lies after the last step, hence the signs below: a positive forward speed
    // moves the target away from the eye, and a height speed of 140 raises the camera by 5.6 in a
    // step of 0.04 s.
    const float s = m_fLastStepTime - t;
    m_fStrafeSpeed = m_fHeightSpeed = m_fForwardSpeed = m_fTurnRate = 0.0f;
    for (int32_t i = 0; i < 8; ++i) {
        const float p = m_pressTimes[i];
        if (!(t <= p + 0.1f))
            continue;
        // Full speed for 0.05 s after the press, then a straight fade to 0 at 0.1 s: 0.075 s after
        // it the factor is 0.5. Opposite presses of equal factor cancel out in the sums.
        const float e = t <= p + 0.05f ? 1.0f : 1.0f - (t - (p + 0.05f)) * 20.0f;
        const float v = kDirections[i].speed * e;
        switch (kDirections[i].axis) {
        case Axis::kHeight:
            m_fHeightSpeed += v;
            break;
        case Axis::kStrafe:
            m_fStrafeSpeed += v;
            break;
        case Axis::kForward:
            m_fForwardSpeed += v;
            break;
        case Axis::kTurn:
            m_fTurnRate += v;
            break;
        }
    }
    YFCamera* camera = FindCamera();
    if (!camera) {
        m_fLastStepTime = t;
        return;
    }
    const float c = std::cos(m_fYaw);
    const float n = std::sin(m_fYaw);
    if (m_fTurnRate != 0.0f)
        m_fYaw += s * m_fTurnRate;
    if (m_fStrafeSpeed != 0.0f || m_fForwardSpeed != 0.0f) {
        const float across = m_fYaw - kHalfPi;
        m_vTarget.x += s * (m_fStrafeSpeed * std::cos(across) + m_fForwardSpeed * c);
        m_vTarget.z += s * (m_fStrafeSpeed * std::sin(across) + m_fForwardSpeed * n);
        m_vTarget.x = std::clamp(m_vTarget.x, -kTargetLimit, kTargetLimit);
        m_vTarget.z = std::clamp(m_vTarget.z, -kTargetLimit, kTargetLimit);
    }
    m_fHeight = std::clamp(m_fHeight - s * m_fHeightSpeed, kMinHeight, kMaxHeight);
    GroundHeight(m_vTarget.x, m_vTarget.z, &m_vTarget.y);
    m_vEye = Vector3(m_vTarget.x + m_fDistance * c, m_vTarget.y + m_fHeight, m_vTarget.z + m_fDistance * n);
    camera->m_vPosition = m_vEye;
    camera->m_vTarget = m_vTarget;
    m_fLastStepTime = t;
}
