/*
 * Queues timed changes for a camera and integrates its motion between them. The Timing calls go
 * through Queue and change no motion value themselves; Update advances position and target in
 * small steps, and each Step ends by placing the eye. Step measures its interval from
 * m_fLastStepTime, so the loop in Update moves that time on only after the Step that used it.
 * GetViewMatrix uses the eye left by the last UpdateEye, so a position written directly shows only
 * after that has run.
 */
#include "engine/camera/camera.h"

#include <cmath>
#include <new>

#include "engine/camera/camera_timeline_item.h"
#include "engine/scene_services.h"
#include "platform/gfx/device.h"
#include "runtime/timeline.h"

namespace math = yf::math;
using Item = YFCameraTimelineItem;

YFCamera::YFCamera(YFTimeline* timeline) : m_pTimeline(timeline) {}

YFCamera::~YFCamera() {
    if (m_pTimeline)
        m_pTimeline->RemoveItemsOf(this);
}

void YFCamera::Queue(int32_t type, float t, const math::Vector3& data, float duration) {
    if (!m_pTimeline) {
        YFSceneServices* scene = GetSceneServices();
        if (!scene)
            return;
        m_pTimeline = &scene->GetTimeline();
    }
    auto* item = new (std::nothrow) Item(this, type, data, duration);
    if (!item)
        return;
    // The delay becomes an absolute time: with m_fNow 12.5 and t 0.5 the item is due at 13.0.
    item->m_dTime = static_cast<double>(m_fNow) + static_cast<double>(t);
    m_pTimeline->Push(item);
}

void YFCamera::TimingSetPos(float t, const math::Vector3& position) {
    Queue(Item::kSetPos, t, position);
}

void YFCamera::TimingGotoPos(float t, const math::Vector3& position, float duration) {
    Queue(Item::kGotoPos, t, position, duration);
}

void YFCamera::TimingSetMovement(float t, const math::Vector3& velocity) {
    Queue(Item::kSetMovement, t, velocity);
}

void YFCamera::TimingSetLoop(float t, const math::Vector3& loop) {
    Queue(Item::kSetLoop, t, loop);
}

void YFCamera::TimingSetLookingTarget(float t) {
    Queue(Item::kSetLookingTarget, t, math::Vector3());
}

void YFCamera::TimingSetTargetMovement(float t, const math::Vector3& velocity) {
    Queue(Item::kSetTargetMovement, t, velocity);
}

void YFCamera::TimingSetTargetPos(float t, const math::Vector3& position) {
    Queue(Item::kSetTargetPos, t, position);
}

void YFCamera::TimingSetTargetGotoPos(float t, const math::Vector3& position, float duration) {
    Queue(Item::kSetTargetGotoPos, t, position, duration);
}

bool YFCamera::TimingSetHorizontalLoop(float t, const math::Vector3& start, const math::Vector3& centre,
                                       float speed) {
    const math::Vector3 d(centre.x - start.x, 0.0f, centre.z - start.z);
    const float r = std::sqrt(d.x * d.x + d.z * d.z);
    // Without a radius the turning term would be infinite and the velocity no longer finite.
    if (!(r > 0.0f) || !std::isfinite(1.0f / r))
        return false;
    math::Vector3 loop(1.0f / r, 0.0f, 0.0f);
    // Step turns the loop vector with the heading, which a negative speed reverses; the sign flips
    // too, so that the pull still points at the centre.
    if (speed < 0.0f)
        loop = -loop;
    const math::Vector3 n = math::Normalize(d);
    // A quarter turn from the direction to the centre gives the tangent: start (0,0,0), centre
    // (10,0,0) and speed 5 give a velocity of about (0,0,5) and a loop vector of (0.1,0,0).
    const float a = std::atan2(n.z, n.x) + 1.570796f;
    const math::Vector3 velocity(speed * std::cos(a), 0.0f, speed * std::sin(a));
    TimingSetPos(t, start);
    TimingSetMovement(t, velocity);
    TimingSetLoop(t, loop);
    return true;
}

void YFCamera::Update(double time) {
    const float now = static_cast<float>(time);
    // With the last step at 2.0 and time 5.0, the last step becomes 5.0 and nothing moves for the
    // gap.
    if (time - static_cast<double>(m_fLastStepTime) > static_cast<double>(m_fMaxGap))
        m_fLastStepTime = now;
    while (time - static_cast<double>(m_fLastStepTime) > static_cast<double>(m_fStep)) {
        const float next = m_fLastStepTime + m_fStep;
        // Far into a run a float step can vanish below the clock's resolution: stop stepping
        // rather than loop for ever.
        if (!(next > m_fLastStepTime))
            break;
        Step(next);
        m_fLastStepTime = next;
    }
    // Covers the remainder: from 1.0 to 1.025 the loop reaches about 1.02 and this call does the
    // last 0.005.
    Step(now);
    m_fLastStepTime = now;
}

void YFCamera::Step(float time) {
    const float dt = time - m_fLastStepTime;
    if (dt >= 0.00001f) {
        // Both points move with the velocities from the start of the step; the turn below counts
        // from the next one.
        m_vTarget += m_vTargetVelocity * dt;
        m_vPosition += m_vVelocity * dt;
        if (math::Length(m_vLoop) > 0.00001f) {
            const math::Vector3 v = m_vVelocity;
            const float speed = math::Length(v);
            const float s = v.z < 0.0f ? -1.0f : 1.0f;
            const float yaw = std::atan2(v.x, v.z);
            const float pitch = std::atan2(v.y, s * std::sqrt(v.x * v.x + v.z * v.z));
            const math::Vector3 w =
                math::TransformCoord(m_vLoop, math::MatrixRotationYawPitchRoll(yaw, pitch, 0.0f));
            // With a loop length of 1/r this is the centripetal v*v/r: 0.1 at speed 5 turns the
            // velocity by 2.5 per second.
            m_vVelocity = v + w * dt * speed * speed;
        }
        if (m_nLookMode == kLookAtTarget)
            m_vDirection = math::Normalize(m_vTarget - m_vPosition);
    }
    UpdateEye();
}

void YFCamera::UpdateEye() {
    // The defaults give 25 / tan(15 degrees) - 50, about 43.3.
    m_fEqualScaleDistance =
        (m_fEqualScaleHeight * 0.5f) / std::tan(m_fFieldOfView * 0.5f) - m_fEqualScaleOffset;
    m_vEye = m_vPosition - m_vDirection * m_fEqualScaleDistance;
}

math::Matrix YFCamera::GetViewMatrix() const {
    return math::MatrixLookAtLH(m_vEye, m_vEye + m_vDirection, math::Vector3(0.0f, 1.0f, 0.0f));
}

void YFCamera::ApplyView(yf::gfx::Device& device) const {
    device.SetTransform(yf::gfx::TransformType::View, GetViewMatrix());
}
