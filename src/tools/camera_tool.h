#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "tools/tool_window.h"

class YFCamera;
class YFCharacterObject;

// The camera tool: shows the current camera's position, velocity, look target, target velocity,
// camera-to-target distance and field of view; moves camera and target in steps (repeating while
// a button is held), turns the view, circles around the target, sets the field of view, switches
// the current camera and can show a walking figure at the look target (the eye model).
class CDialogCamera : public YFToolWindow {
public:
    enum : int {
        kApproach = 1035,
        kRetreat = 1036,
        kCamUp = 1037,
        kCamDown = 1038,
        kTargetMinusZ = 1039,
        kTargetPlusX = 1040,
        kTargetPlusZ = 1041,
        kTargetMinusX = 1042,
        kTargetUp = 1043,
        kTargetDown = 1044,
        kFovSlider = 1045,
        kFovEdit = 1046,
        kTargetCellStep = 1047,
        kCamCellStep = 1048,
        kCamMinusZ = 1049,
        kCamPlusX = 1050,
        kCamMinusX = 1051,
        kCamPlusZ = 1052,
        kCameraList = 1120,
        kPosEdit = 1121,
        kTargetEdit = 1122,
        kVelEdit = 1123,
        kTargetVelEdit = 1124,
        kDelete = 1125,
        kNew = 1126,
        kDistanceEdit = 1128,
        kSpeedEdit = 1129,
        kOrbit = 1130,
        kStopOrbit = 1131,
        kEyeModel = 1132,
        kPanForward = 1158,
        kPanBack = 1159,
        kPanLeft = 1160,
        kPanRight = 1161,
        kLookUp = 1163,
        kLookDown = 1164,
        kLookLeft = 1165,
        kLookRight = 1166,
        kTargetForward = 1167,
        kTargetBack = 1168,
        kTargetLeft = 1169,
        kTargetRight = 1170,
        kPanUp = 1172,
        kPanDown = 1173,
    };
    static constexpr float kCellStep = 15.0f; // one map cell
    static constexpr float kFineStep = 1.5f;
    static constexpr float kMaxOrbitSpeed = 90.0f; // degrees per second
    static constexpr uint32_t kRepeatDelayMs = 400;
    static constexpr uint32_t kTimerPeriodMs = 50;

    CDialogCamera() : YFToolWindow("camera") {}

    // The camera list from the engine's registry (ascending names), the current one selected.
    void FillCameraList();
    void OnSelchangeCamera();
    void UpdateCameraInfo(bool sliderDragged = false);
    // One tick of the window's timer: `captured` is the control that holds the pointer (0 none,
    // -1 something else).
    void OnTimer(uint32_t now, int captured);
    // A move button clicked: the timer's tick first, then the move once unless it repeats.
    void OnClickMove(int id, uint32_t now, int captured);
    // Nothing while a held button repeats.
    void OnApproach() {
        if (!m_bRepeating)
            ApproachBy(5.0f);
    }
    void OnRetreat() {
        if (!m_bRepeating)
            ApproachBy(-5.0f);
    }
    void OnOrbit();
    void OnStopOrbit();
    void OnPerspectiveReleased();
    void OnEyeModel();

    // The move of a button once (no timer rules).
    void ApplyMove(int id);

    void DrawView(yf::platform::ToolUi& ui) override;

    // The controls.
    std::vector<std::string> m_cameraNames;
    int m_nCameraSel = -1;
    std::string m_strPos, m_strVel, m_strTarget, m_strTargetVel, m_strDistance, m_strFov;
    std::string m_strAngularSpeed = "30.00";
    int m_nFovPos = 30;
    bool m_bCamCellStep = false;    // 1048
    bool m_bTargetCellStep = false; // 1047
    bool m_bEyeModelChecked = false;

    // State kept by the window.
    uint32_t m_dwPressTime = 0;
    bool m_bRepeating = false;
    // The eye model's id in the engine's character registry (found again each time, so that a
    // scene clean-up that deletes the characters leaves no dangling pointer); 0 before it exists.
    int32_t m_nEyeModelId = 0;
    uint32_t m_dwLastTick = 0;

protected:
    void OnShowWindow(bool show) override;

private:
    static YFCamera* CurrentCamera();
    YFCharacterObject* EyeModel() const;
    void PanCamera(int kind, float step);
    void MoveTarget(int kind, float step);
    void LookAround(int kind);
    void ApproachBy(float distance);
    void FollowTarget();
};
