/*
 * Draws the camera tool's window on each call and turns the controls' return values into calls of
 * the dialog's handlers. DrawView first runs the timer when its period has passed, then lays out
 * the labels, edits and buttons. The controls are given pointers to the dialog's members, so the
 * handlers take their input from those members and not from arguments. One reading of the clock
 * and of the captured control serves both the timer and the move buttons. Closing is noted during
 * drawing and carried out at the very end.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "runtime/time_source.h"
#include "tools/camera_tool.h"

using yf::platform::Sjis;
using yf::platform::ToolRect;

namespace {

// One row of the move button table. The caption stays as written in the source and goes through
// Sjis when drawn. The rectangle is x, y, width, height in dialog units: "up" at x 126 with width
// 18 ends at 144, inside the 151 units of the window.
struct MoveButton {
    int id;
    const char* caption;
    ToolRect at;
};

// Template 132 (151 x 342 dialog units): the buttons that move on a click and repeat when held.
const MoveButton kMoveButtons[] = {
    {CDialogCamera::kCamPlusZ, "＋Z", {23, 122, 30, 13}},
    {CDialogCamera::kCamMinusZ, "－Z", {23, 154, 30, 13}},
    {CDialogCamera::kCamPlusX, "＋Ｘ", {39, 138, 21, 13}},
    {CDialogCamera::kCamMinusX, "－Ｘ", {13, 138, 21, 13}},
    {CDialogCamera::kCamUp, "上昇", {65, 116, 21, 15}},
    {CDialogCamera::kCamDown, "下降", {65, 134, 21, 15}},
    {CDialogCamera::kPanForward, "↑", {101, 120, 21, 12}},
    {CDialogCamera::kPanBack, "↓", {101, 151, 21, 12}},
    {CDialogCamera::kPanLeft, "←", {94, 135, 17, 12}},
    {CDialogCamera::kPanRight, "→", {114, 135, 15, 12}},
    {CDialogCamera::kPanUp, "up", {126, 119, 18, 12}},
    {CDialogCamera::kPanDown, "down", {126, 151, 18, 12}},
    {CDialogCamera::kLookUp, "up", {19, 188, 21, 12}},
    {CDialogCamera::kLookDown, "down", {19, 220, 21, 12}},
    {CDialogCamera::kLookLeft, "←", {7, 204, 21, 12}},
    {CDialogCamera::kLookRight, "→", {31, 204, 21, 12}},
    {CDialogCamera::kTargetPlusZ, "＋Z", {22, 251, 30, 13}},
    {CDialogCamera::kTargetMinusZ, "－Z", {22, 283, 30, 13}},
    {CDialogCamera::kTargetPlusX, "＋Ｘ", {39, 267, 21, 13}},
    {CDialogCamera::kTargetMinusX, "－Ｘ", {13, 267, 21, 13}},
    {CDialogCamera::kTargetUp, "上昇", {65, 247, 25, 15}},
    {CDialogCamera::kTargetDown, "下降", {65, 265, 25, 15}},
    {CDialogCamera::kTargetForward, "↑", {109, 251, 21, 12}},
    {CDialogCamera::kTargetBack, "↓", {109, 283, 21, 12}},
    {CDialogCamera::kTargetLeft, "←", {97, 267, 21, 12}},
    {CDialogCamera::kTargetRight, "→", {121, 267, 21, 12}},
};

} // namespace

void CDialogCamera::DrawView(yf::platform::ToolUi& ui) {
    // Both values are read once, before any control is drawn, so OnTimer and OnClickMove work from
    // the same moment and the same held button within a frame.
    const uint32_t now = yf::TimeGetTime();
    const int captured = ui.CapturedControl();
    // The window's timer.
    if (now - m_dwLastTick >= kTimerPeriodMs)
        OnTimer(now, captured);
    // BeginWindow sets this through the pointer; it is acted on after the window has been ended.
    bool close = false;
    if (ui.BeginWindow("camera", Sjis("ｶﾒﾗ ｺﾝﾄﾛｰﾗ"), 151, 342, 8, 28, &close)) {
        if (ui.DropList(kCameraList, {7, 7, 65, 13}, m_cameraNames, &m_nCameraSel))
            OnSelchangeCamera();
        // The last argument is the enabled state: these two buttons are shown greyed and their
        // results are not used.
        ui.Button(kDelete, {83, 7, 53, 13}, Sjis("ｶﾒﾗ削除"), false);
        ui.Button(kNew, {83, 21, 53, 13}, Sjis("ｶﾒﾗ新規作成"), false);
        ui.Label({7, 26, 25, 8}, Sjis("カメラ"));
        ui.Label({20, 39, 22, 10}, Sjis("位置"));
        ui.Edit(kPosEdit, {43, 37, 100, 12}, &m_strPos, yf::platform::kToolEditReadOnly);
        ui.Label({20, 51, 22, 10}, Sjis("速度"));
        ui.Edit(kVelEdit, {43, 49, 100, 12}, &m_strVel, yf::platform::kToolEditReadOnly);
        ui.Label({7, 60, 25, 8}, Sjis("視点"));
        ui.Label({20, 71, 22, 10}, Sjis("位置"));
        ui.Edit(kTargetEdit, {43, 69, 100, 12}, &m_strTarget, yf::platform::kToolEditReadOnly);
        ui.Label({20, 83, 22, 10}, Sjis("速度"));
        ui.Edit(kTargetVelEdit, {43, 81, 100, 12}, &m_strTargetVel, yf::platform::kToolEditReadOnly);
        ui.Label({7, 97, 73, 10}, Sjis("カメラto視点 距離"));
        ui.Edit(kDistanceEdit, {84, 93, 59, 13}, &m_strDistance, yf::platform::kToolEditReadOnly);
        ui.GroupBox({7, 109, 137, 62}, Sjis("カメラ位置"));
        // The result is ignored because the tick lands in the member and no handler has to run on
        // the change.
        ui.CheckBox(kCamCellStep, {65, 149, 32, 22}, Sjis("マス単位"), &m_bCamCellStep);
        ui.Label({7, 174, 53, 14}, Sjis("見回し"));
        ui.GroupBox({69, 175, 75, 43}, Sjis("旋回"));
        if (ui.Button(kOrbit, {75, 185, 32, 14}, Sjis("旋回")))
            OnOrbit();
        if (ui.Button(kStopOrbit, {110, 185, 32, 14}, Sjis("停止")))
            OnStopOrbit();
        ui.Label({75, 203, 27, 10}, Sjis("角速度"));
        // The one edit here without the read-only flag. It comes after the orbit button, so
        // OnOrbit has already run in this frame when new text arrives here.
        ui.Edit(kSpeedEdit, {104, 201, 34, 14}, &m_strAngularSpeed);
        if (ui.Button(kApproach, {70, 222, 35, 11}, Sjis("近付く")))
            OnApproach();
        if (ui.Button(kRetreat, {109, 221, 35, 11}, Sjis("遠ざかる")))
            OnRetreat();
        ui.GroupBox({7, 239, 137, 80}, Sjis("視点"));
        ui.CheckBox(kTargetCellStep, {64, 282, 35, 18}, Sjis("マス単位"), &m_bTargetCellStep);
        // The id in the row is what tells OnClickMove which move is meant, so a row must carry the
        // id that belongs to its caption.
        for (const MoveButton& b : kMoveButtons)
            if (ui.Button(b.id, b.at, Sjis(b.caption)))
                OnClickMove(b.id, now, captured);
        if (ui.CheckBox(kEyeModel, {22, 303, 76, 12}, Sjis("視点モデル使用"), &m_bEyeModelChecked))
            OnEyeModel();
        ui.Label({7, 325, 25, 10}, Sjis("パース"));
        if (ui.Slider(kFovSlider, {34, 322, 73, 13}, &m_nFovPos, 1, 179))
            OnPerspectiveReleased();
        ui.Edit(kFovEdit, {114, 321, 30, 14}, &m_strFov, yf::platform::kToolEditReadOnly);
    }
    // Called whether or not BeginWindow returned true, so it must stay outside the block above.
    ui.EndWindow();
    if (close)
        OnClose();
}
