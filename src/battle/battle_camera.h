#pragma once
#include <cstdint>

#include "base/result_codes.h"
#include "engine/camera/camera_controller.h"
#include "platform/math/vector.h"

class YFCamera;

// The battle's camera controller: it drives the engine camera "camera_battle" from a target on
// the ground, a yaw, a height and a distance. Mode 0 (initial) leaves the camera to scripts and
// the battle start, mode 1 gives it to the player (keys and screen edges in fixed 0.04 s steps of
// motion time) and to glides of the flow, mode 2 (locked) keeps it for animations. A glide or
// jump queued as timed camera items is a transition: the controller holds while one runs. The
// battle screen state derives from it and fills the hooks. Main thread only.
class YFQmBattleCamera : public YFQmCameraController {
public:
    static constexpr float kStep = 0.04f;
    static constexpr float kMoveSpeed = 140.0f;    // units per second at full input
    static constexpr float kTurnSpeed = 1.256636f; // radians per second at full input
    static constexpr float kLimit = 240.0f;        // the target stays within -240..240 in x and z
    static constexpr float kMinHeight = 10.0f;
    static constexpr float kMaxHeight = 1000.0f;
    static constexpr float kGlideSpeed = 60.0f; // units per second; no glide is longer than 0.5 s
    static constexpr float kMaxGlide = 0.5f;
    static constexpr float kNoInput = -1.0e9f;

    YFQmBattleCamera();
    ~YFQmBattleCamera() override = default;

    void LookAtPosition(const yf::math::Vector3& position) override;
    void LookAtUnit(int32_t unit) override;
    void GlideToPosition(const yf::math::Vector3& position) override;
    float Lock() override;
    float GetRemainingTransitionTime() override;
    void FocusUnit(int32_t unit) override;
    void Move(int32_t direction) override;

    // Once per frame: steps the user camera up to the motion time, then turns the hooks.
    virtual void CameraAdvance();
    // One step ending at motion time t: input factors, turn, move, clamp, terrain, camera pose.
    virtual void CameraStep(float t);

    int32_t GetMode() const { return m_nMode; }
    bool IsHolding() const { return m_bHolding != 0; }
    const yf::math::Vector3& GetTarget() const { return m_vTarget; }
    const yf::math::Vector3& GetEye() const { return m_vEye; }

    uint8_t m_bHolding = 0;
    float m_fHoldEnd = 0.0f;
    int32_t m_nMode = 0;
    yf::math::Vector3 m_vTarget;
    yf::math::Vector3 m_vEye;
    float m_fYaw = 0.0f;
    float m_fHeight = 100.0f;
    float m_fDistance = 150.0f;
    float m_rates[4] = {}; // sideways, height, forward, yaw
    float m_fLastStepTime = 0.0f;
    float m_inputTimes[8]; // kNoInput until the first input of a direction
    // The stored target and eye hold the camera's actual pose once one was taken: an operation
    // that measures from them before the controller first placed the camera reads the camera.
    bool m_bPoseKnown = false;

protected:
    // Whether the screen is shown (steps need it); true here.
    virtual bool IsCameraShown() const { return true; }
    // The camera moved: indicators restart their hide timers.
    virtual void OnCameraMoved() {}
    // After the steps of a frame (radar turn and cursor).
    virtual void OnCameraAdvanced() {}
    // The world position of a unit's centre cell at terrain height: 1; -6 when the unit has no
    // display entry, -1 without a map.
    virtual int32_t GetUnitPosition(int32_t unit, yf::math::Vector3* position) const;

private:
    static double Now();
    static YFCamera* BattleCamera();
    // Clears holding once the hold end has passed; the delay of a further transition.
    float HoldDelay();
    yf::math::Vector3 EyeFrom(const yf::math::Vector3& target) const;
    // Takes the camera's actual pose as the stored one when none was stored yet.
    void EnsurePose(const YFCamera& camera);
    void Glide(YFCamera& camera, const yf::math::Vector3& target, const yf::math::Vector3& oldTarget,
               const yf::math::Vector3& oldEye, float extraHold);
};
