#pragma once
#include <cstdint>

#include "base/engine_object.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

class YFTimeline;
namespace yf::gfx {
class Device;
}

// A camera: a point moving with a velocity, looking toward a target that moves with its own
// velocity; the eye sits behind the point at the distance where an object of the equal-scale
// height fills the field of view. Nobody moves a camera directly: timed items on the engine's
// timeline change its values, and between them it advances by itself in fixed steps.
// Main thread only.
class YFCamera : public YFEngineObject {
public:
    static constexpr float kDegree = 0.01745328f; // degrees to radians, as the scripts convert
    static constexpr int32_t kLookAtTarget = 1;

    // Items are queued on `timeline`; without one, on the engine root's timeline (kept from
    // the first item on), and nothing is queued while there is no engine.
    explicit YFCamera(YFTimeline* timeline = nullptr);
    YFCamera(const YFCamera&) = delete;
    YFCamera& operator=(const YFCamera&) = delete;
    // Takes the camera's pending items off its timeline, so none can reach a deleted camera.
    // The timeline must outlive its cameras (the engine's registries go before its timeline).
    ~YFCamera() override;

    YFTimeline* GetTimeline() const { return m_pTimeline; }
    void SetTimeline(YFTimeline* timeline) { m_pTimeline = timeline; }

    // ---- Timed items; t is a delay in seconds from m_fNow ----
    void TimingSetPos(float t, const yf::math::Vector3& position);
    void TimingGotoPos(float t, const yf::math::Vector3& position, float duration);
    void TimingSetMovement(float t, const yf::math::Vector3& velocity);
    void TimingSetLoop(float t, const yf::math::Vector3& loop);
    void TimingSetLookingTarget(float t);
    void TimingSetTargetMovement(float t, const yf::math::Vector3& velocity);
    void TimingSetTargetPos(float t, const yf::math::Vector3& position);
    void TimingSetTargetGotoPos(float t, const yf::math::Vector3& position, float duration);
    // Circles horizontally around `centre` from `start` at `speed` (units per second; negative
    // turns the other way): set position, set velocity, set loop vector, all at t. A start on
    // the centre (no radius) queues nothing and gives false.
    bool TimingSetHorizontalLoop(float t, const yf::math::Vector3& start, const yf::math::Vector3& centre,
                                 float speed);

    // Advances to `time` in fixed steps; a gap above the maximum is skipped, not caught up.
    void Update(double time);
    // Equal-scale distance and eye from the current values.
    void UpdateEye();
    // The view transform of the device, from the eye along the direction.
    void ApplyView(yf::gfx::Device& device) const;
    yf::math::Matrix GetViewMatrix() const;

    float m_fLastStepTime = 0.0f;
    float m_fNow = 0.0f; // the engine writes the motion time here for the current camera
    int32_t m_nLookMode = kLookAtTarget;
    yf::math::Vector3 m_vTarget;
    yf::math::Vector3 m_vTargetVelocity;
    yf::math::Vector3 m_vPosition;
    yf::math::Vector3 m_vDirection{1.0f, 0.0f, 0.0f};
    yf::math::Vector3 m_vVelocity;
    yf::math::Vector3 m_vLoop; // non-zero while circling
    float m_fEqualScaleOffset = 50.0f;
    float m_fEqualScaleHeight = 50.0f;
    float m_fFieldOfView = 30.0f * kDegree;
    float m_fStep = 0.01f;
    float m_fMaxGap = 1.0f;
    yf::math::Vector3 m_vEye;
    float m_fEqualScaleDistance = 0.0f;

private:
    void Step(float time);
    void Queue(int32_t type, float t, const yf::math::Vector3& data, float duration = 0.0f);

    YFTimeline* m_pTimeline;
};
