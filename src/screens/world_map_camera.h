#pragma once
#include <cstdint>
#include <string>

#include "engine/camera/camera_controller.h"
#include "platform/math/vector.h"

class YFCamera;
class YFQmRadarLink;

// The world map's orbit camera: it looks at a target on the ground from a horizontal distance,
// a height above the target and a yaw around it; the camera stands at
// target + (D cos A, H, D sin A). The player moves the target (within -240..240), turns and
// raises the camera (height 20..200) in steps of 0.04 s; glides to points are queued on the
// engine camera as timed items. It drives the engine camera of its name. Main thread only.
class YFQmWorldMapCamera : public YFQmCameraController {
public:
    static constexpr float kHalfPi = 1.570795f;
    static constexpr float kMoveSpeed = 140.0f;
    static constexpr float kTurnSpeed = 1.256636f;
    static constexpr float kStepLength = 0.04f;
    static constexpr float kTargetLimit = 240.0f;
    static constexpr float kMinHeight = 20.0f;
    static constexpr float kMaxHeight = 200.0f;

    // Control modes.
    static constexpr int32_t kControlNone = 0;
    static constexpr int32_t kControlUser = 1;
    static constexpr int32_t kControlLocked = 2;

    YFQmWorldMapCamera() = default;
    ~YFQmWorldMapCamera() override = default;

    // ---- The controller interface ----
    void LookAtPosition(const yf::math::Vector3& position) override;
    void GlideToPosition(const yf::math::Vector3& position) override;
    float Lock() override;
    float GetRemainingTransitionTime() override;
    void Move(int32_t direction) override;

    // Takes user control and glides (at most 2 s) to look at the position; without one re-aims
    // at the target (at most 0.5 s). Nothing further without a landscape.
    void FocusOn(const yf::math::Vector3* position);
    // Every frame: the steps of user movement up to now, then the radar.
    void CameraAdvance();
    // One step of user movement up to t.
    void CameraStep(float t);

    // What the owner tells the camera: whether its screen is shown, and its radar (or null).
    virtual bool IsCameraShown() const { return true; }
    virtual YFQmRadarLink* GetRadarLink() { return nullptr; }

    std::string m_strCameraName = "camera_battle";
    uint8_t m_bTransition = 0;
    float m_fTransitionEnd = 0.0f;
    int32_t m_nControlMode = kControlNone;
    yf::math::Vector3 m_vTarget;
    yf::math::Vector3 m_vEye;
    float m_fYaw = -kHalfPi;
    float m_fHeight = 70.0f;
    float m_fDistance = 150.0f;
    float m_fStrafeSpeed = 0.0f;
    float m_fHeightSpeed = 0.0f;
    float m_fForwardSpeed = 0.0f;
    float m_fTurnRate = 0.0f;
    float m_fLastStepTime = 0.0f;
    float m_pressTimes[8] = {};

protected:
    static float Now();
    YFCamera* FindCamera() const;
    // The eye of a target from the current yaw.
    yf::math::Vector3 EyeOf(const yf::math::Vector3& target) const;
    // The delay after a running transition (0 when none), clearing a finished one.
    float TransitionDelay(float now);
    // Clears the transition once its end has passed; whether one still runs.
    bool TransitionRunning(float now);
    // Queues the glide to (target, eye) after the delay, at most `cap` seconds long.
    void Glide(YFCamera& camera, const yf::math::Vector3& target, const yf::math::Vector3& eye, float delay,
               float cap, float now);
};
