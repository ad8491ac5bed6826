/*
 * Shows and edits the engine's current camera, which is looked up again for each action, so no
 * camera pointer is kept between calls. Moves change position and target directly, whereas
 * approaching and orbiting go through the camera's horizontal loop. The timer tick refreshes the
 * shown values, decides from the captured control whether a held button repeats, and applies its
 * move; a click runs that same tick first so that one press is not counted twice. The eye model is
 * a character of the engine's registry that is kept at the look target.
 */
#include "tools/camera_tool.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "platform/math/matrix.h"
#include "tools/dialog_values.h"
#include "world/characters/character_object.h"

using yf::math::Vector3;
using yf::tools::Format;

namespace {

// Both are radians per degree. kLookDegree is 3.14159 / 180 and is used by LookAround alone; orbit
// and field of view use kDegree.
constexpr float kDegree = 0.01745328f;
constexpr double kLookDegree = 0.01745327777777778;

std::string VectorText(const Vector3& v) {
    return Format(" %6.2f, %6.2f, %6.2f ", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
}

// Leaves the string untouched when the text is the same, since the timer calls this over and over
// with mostly unchanged values.
void SetIfDifferent(std::string& field, const std::string& text) {
    if (field != text)
        field = text;
}

// Height is ignored; the result is 0 when the target lies straight above or below the camera.
float HorizontalDistance(const YFCamera& c) {
    const float dx = c.m_vTarget.x - c.m_vPosition.x, dz = c.m_vTarget.z - c.m_vPosition.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The move vector of a view-frame kind: 8 forward, 2 back, 4 left, 6 right, 1 up, 0 down.
Vector3 FrameMove(const YFCamera& c, int kind, float step) {
    // With a view along +z and a step of 1.5, f is (0, 0, 1) and r is (-1, 0, 0), so kind 8 moves
    // by +1.5 in z and kind 4 by -1.5 in x.
    Vector3 f = yf::math::Normalize(c.m_vTarget - c.m_vPosition);
    const Vector3 r = yf::math::Normalize(Vector3(-f.z, 0.0f, f.x));
    // Without the height, and normalized again, forward and back stay level and cover the full
    // step however steeply the camera looks down.
    f.y = 0.0f;
    f = yf::math::Normalize(f);
    switch (kind) {
    case 8:
        return f * step;
    case 2:
        return f * -step;
    case 4:
        return r * step;
    case 6:
        return r * -step;
    case 1:
        return Vector3(0.0f, step, 0.0f);
    case 0:
        return Vector3(0.0f, -step, 0.0f);
    default:
        return Vector3();
    }
}

} // namespace

// Null without an engine or when the current id finds no camera; callers must test it.
YFCamera* CDialogCamera::CurrentCamera() {
    YF3DEngine* engine = Get3DEngine();
    return engine ? engine->m_cameras.FindById(engine->m_nCurrentCamera) : nullptr;
}

YFCharacterObject* CDialogCamera::EyeModel() const {
    YF3DEngine* engine = Get3DEngine();
    return engine && m_nEyeModelId != 0 ? engine->m_characters.FindById(m_nEyeModelId) : nullptr;
}

void CDialogCamera::OnShowWindow(bool show) {
    if (show)
        FillCameraList();
}

void CDialogCamera::FillCameraList() {
    m_cameraNames.clear();
    m_nCameraSel = -1;
    if (YF3DEngine* engine = Get3DEngine()) {
        for (const auto& [name, id] : engine->m_cameras.NameIndex()) {
            // Names whose id finds no camera get no row, so a row number is not a position in the
            // name index.
            if (!engine->m_cameras.FindById(id))
                continue;
            // The size before push_back is the row this camera is about to get.
            if (id == engine->m_nCurrentCamera)
                m_nCameraSel = static_cast<int>(m_cameraNames.size());
            m_cameraNames.push_back(name);
        }
    }
    UpdateCameraInfo();
}

void CDialogCamera::OnSelchangeCamera() {
    if (m_nCameraSel < 0 || static_cast<size_t>(m_nCameraSel) >= m_cameraNames.size())
        return;
    const std::string name = m_cameraNames[static_cast<size_t>(m_nCameraSel)];
    YF3DEngine* engine = Get3DEngine();
    if (name.empty() || !engine)
        return;
    // The refill takes the selection from the engine's current id, so the list shows the camera
    // the engine really uses.
    engine->SetCurrentCamera(name);
    FillCameraList();
}

void CDialogCamera::UpdateCameraInfo(bool sliderDragged) {
    const YFCamera* camera = CurrentCamera();
    if (!camera) {
        for (std::string* field : {&m_strPos, &m_strVel, &m_strTarget, &m_strTargetVel})
            SetIfDifferent(*field, "no camera");
        return;
    }
    SetIfDifferent(m_strPos, VectorText(camera->m_vPosition));
    SetIfDifferent(m_strVel, VectorText(camera->m_vVelocity));
    SetIfDifferent(m_strTarget, VectorText(camera->m_vTarget));
    SetIfDifferent(m_strTargetVel, VectorText(camera->m_vTargetVelocity));
    // While the slider is held, the camera still has its old field of view; writing it back on
    // each tick would pull the slider away from the pointer.
    if (!sliderDragged) {
        // Radians to degrees, the last factor being 1 / 3.14159. The text rounds and the slider
        // position truncates: 44.7 degrees shows "45" with the slider at 44.
        const float degrees = camera->m_fFieldOfView * 180.0f * 0.31831015504887655f;
        SetIfDifferent(m_strFov, Format("%.0f", static_cast<double>(degrees)));
        m_nFovPos = static_cast<int>(degrees);
    }
    SetIfDifferent(m_strDistance, Format("%.2f", static_cast<double>(yf::math::Length(camera->m_vTarget -
                                                                                      camera->m_vPosition))));
    if (YFCharacterObject* eye = EyeModel())
        eye->m_vPosition = camera->m_vTarget;
}

void CDialogCamera::FollowTarget() {
    const YFCamera* camera = CurrentCamera();
    if (YFCharacterObject* eye = EyeModel(); eye && camera)
        eye->m_vPosition = camera->m_vTarget;
}

// Position and target get the same vector, so view direction and distance stay as they were.
void CDialogCamera::PanCamera(int kind, float step) {
    YFCamera* camera = CurrentCamera();
    if (!camera)
        return;
    const Vector3 move = FrameMove(*camera, kind, step);
    camera->m_vPosition += move;
    camera->m_vTarget += move;
}

// The camera stays in place, so this changes both the view direction and the distance.
void CDialogCamera::MoveTarget(int kind, float step) {
    if (YFCamera* camera = CurrentCamera())
        camera->m_vTarget += FrameMove(*camera, kind, step);
}

// Turns the camera-to-target offset about the camera and puts the target at its new end, so the
// distance is kept. The step is 1 degree, or 5 with the camera's cell step on: with a level view
// and a target 100 units away, a 5 degree turn shifts it by about 8.7 units.
void CDialogCamera::LookAround(int kind) {
    YFCamera* camera = CurrentCamera();
    if (!camera)
        return;
    Vector3 d = camera->m_vTarget - camera->m_vPosition;
    // The horizontal axis at right angles to the view, about which the view tilts up and down.
    const Vector3 h = yf::math::Normalize(Vector3(-d.z, 0.0f, d.x));
    const float a = static_cast<float>((m_bCamCellStep ? 5.0 : 1.0) * kLookDegree);
    yf::math::Matrix m = yf::math::MatrixIdentity();
    switch (kind) {
    case 8:
        m = yf::math::MatrixRotationAxis(h, a);
        break;
    case 2:
        m = yf::math::MatrixRotationAxis(h, -a);
        break;
    case 4:
        m = yf::math::MatrixRotationY(-a);
        break;
    case 6:
        m = yf::math::MatrixRotationY(a);
        break;
    default:
        return;
    }
    d = yf::math::TransformNormal(d, m);
    camera->m_vTarget = camera->m_vPosition + d;
}

// Moves along the ground direction only and keeps the camera's height: from (0, 10, -30) with the
// target at the origin, a distance of 5 leads to (0, 10, -25). A negative distance retreats.
void CDialogCamera::ApproachBy(float distance) {
    YFCamera* camera = CurrentCamera();
    if (!camera)
        return;
    const Vector3 h(camera->m_vTarget.x - camera->m_vPosition.x, 0.0f,
                    camera->m_vTarget.z - camera->m_vPosition.z);
    // With the target straight above or below there is no ground direction to move along.
    if (yf::math::Length(h) == 0.0f)
        return;
    const Vector3 position = camera->m_vPosition + yf::math::Normalize(h) * distance;
    camera->TimingSetHorizontalLoop(0.0f, position, camera->m_vTarget, yf::math::Length(camera->m_vVelocity));
}

void CDialogCamera::ApplyMove(int id) {
    YFCamera* camera = CurrentCamera();
    if (!camera)
        return;
    // Camera and target have separate step boxes, each choosing 15 or 1.5. The axis buttons move
    // along the world axes, while the pan and target direction buttons go through FrameMove and
    // follow the view.
    const float camStep = m_bCamCellStep ? kCellStep : kFineStep;
    const float targetStep = m_bTargetCellStep ? kCellStep : kFineStep;
    switch (id) {
    case kCamPlusZ:
        camera->m_vPosition.z += camStep;
        break;
    case kCamMinusZ:
        camera->m_vPosition.z -= camStep;
        break;
    case kCamPlusX:
        camera->m_vPosition.x += camStep;
        break;
    case kCamMinusX:
        camera->m_vPosition.x -= camStep;
        break;
    case kCamUp:
        camera->m_vPosition.y += camStep;
        break;
    case kCamDown:
        camera->m_vPosition.y -= camStep;
        break;
    case kTargetPlusZ:
        camera->m_vTarget.z += targetStep;
        break;
    case kTargetMinusZ:
        camera->m_vTarget.z -= targetStep;
        break;
    case kTargetPlusX:
        camera->m_vTarget.x += targetStep;
        break;
    case kTargetMinusX:
        camera->m_vTarget.x -= targetStep;
        break;
    case kTargetUp:
        camera->m_vTarget.y += targetStep;
        break;
    case kTargetDown:
        camera->m_vTarget.y -= targetStep;
        break;
    case kPanForward:
        PanCamera(8, camStep);
        break;
    case kPanBack:
        PanCamera(2, camStep);
        break;
    case kPanLeft:
        PanCamera(4, camStep);
        break;
    case kPanRight:
        PanCamera(6, camStep);
        break;
    case kPanUp:
        PanCamera(1, camStep);
        break;
    case kPanDown:
        PanCamera(0, camStep);
        break;
    case kTargetForward:
        MoveTarget(8, targetStep);
        break;
    case kTargetBack:
        MoveTarget(2, targetStep);
        break;
    case kTargetLeft:
        MoveTarget(4, targetStep);
        break;
    case kTargetRight:
        MoveTarget(6, targetStep);
        break;
    case kLookUp:
        LookAround(8);
        break;
    case kLookDown:
        LookAround(2);
        break;
    case kLookLeft:
        LookAround(4);
        break;
    case kLookRight:
        LookAround(6);
        break;
    default:
        return;
    }
}

void CDialogCamera::OnClickMove(int id, uint32_t now, int captured) {
    // If the button has been held long enough, this tick has already made the move and set
    // m_bRepeating, so the click must not add another one.
    OnTimer(now, captured);
    if (m_bRepeating)
        return;
    // Restarts the repeat delay, so a button that stays held waits the full 400 ms after this
    // move.
    m_dwPressTime = now;
    ApplyMove(id);
    // Every look-target move but the camera's own axis buttons puts the eye model on the target.
    if (id != kCamPlusZ && id != kCamMinusZ && id != kCamPlusX && id != kCamMinusX && id != kCamUp &&
        id != kCamDown)
        FollowTarget();
}

void CDialogCamera::OnTimer(uint32_t now, int captured) {
    m_dwLastTick = now;
    UpdateCameraInfo(captured == kFovSlider);
    // While nothing is held the press time follows the clock, so the delay counts from the last
    // tick before the press.
    if (captured == 0) {
        m_bRepeating = false;
        m_dwPressTime = now;
    }
    // Unsigned subtraction stays right when the counter wraps: pressed at 0xFFFFFF00 and now at
    // 0x00000100 gives 512 ms.
    if (now - m_dwPressTime < kRepeatDelayMs)
        return;
    // Set for whatever is held this long, even a control that has no move.
    m_bRepeating = true;
    if (!CurrentCamera() || captured <= 0)
        return;
    // The buttons that repeat. A new move button needs an entry here as well as a case in
    // ApplyMove, otherwise it moves on a click but not while held. The eye model follows these
    // moves at the next tick's UpdateCameraInfo.
    static constexpr int kOrder[] = {
        kCamPlusZ,    kCamMinusZ,     kCamPlusX,     kCamMinusX,  kCamUp,       kCamDown,    kTargetMinusZ,
        kTargetPlusX, kTargetPlusZ,   kTargetMinusX, kTargetUp,   kTargetDown,  kPanForward, kPanBack,
        kPanLeft,     kPanRight,      kPanUp,        kPanDown,    kLookUp,      kLookDown,   kLookLeft,
        kLookRight,   kTargetForward, kTargetBack,   kTargetLeft, kTargetRight,
    };
    for (int id : kOrder)
        if (id == captured)
            ApplyMove(id);
    // Approach and retreat repeat too, without their guard against repeating.
    if (captured == kApproach || captured == kRetreat)
        ApproachBy(captured == kApproach ? 5.0f : -5.0f);
}

// Text that does not parse counts as 0, and the edit is rewritten with the clamped value even when
// there is no camera: "120" becomes "90.00".
void CDialogCamera::OnOrbit() {
    float speed = 0.0f;
    if (!yf::tools::ParseFloat(m_strAngularSpeed, speed))
        speed = 0.0f;
    speed = std::clamp(speed, -kMaxOrbitSpeed, kMaxOrbitSpeed);
    m_strAngularSpeed = Format("%.2f", static_cast<double>(speed));
    YFCamera* camera = CurrentCamera();
    if (!camera)
        return;
    const float g = HorizontalDistance(*camera);
    if (g == 0.0f)
        return;
    // Turns degrees per second into speed along the circle by multiplying with the radius: 30
    // degrees per second at a ground distance of 100 is about 52.4 units per second.
    camera->TimingSetHorizontalLoop(0.0f, camera->m_vPosition, camera->m_vTarget, speed * kDegree * g);
}

// The camera stays where the orbit has brought it; the target's own velocity is not touched.
void CDialogCamera::OnStopOrbit() {
    if (YFCamera* camera = CurrentCamera()) {
        camera->m_vVelocity = Vector3();
        camera->m_vLoop = Vector3();
    }
}

void CDialogCamera::OnPerspectiveReleased() {
    YFCamera* camera = CurrentCamera();
    if (!camera)
        return;
    // UpdateEye has to run with the current distance in m_fEqualScaleOffset; the former value is
    // kept here and put back right after, so the change lasts for that one call.
    const float reference = camera->m_fEqualScaleOffset;
    camera->m_fEqualScaleOffset = yf::math::Length(camera->m_vTarget - camera->m_vPosition);
    camera->m_fFieldOfView = static_cast<float>(m_nFovPos) * kDegree;
    camera->UpdateEye();
    camera->m_fEqualScaleOffset = reference;
    UpdateCameraInfo();
}

void CDialogCamera::OnEyeModel() {
    YF3DEngine* engine = Get3DEngine();
    YFCamera* camera = CurrentCamera();
    // Handled before the engine and camera test, so the figure can be hidden without a current
    // camera. It is hidden rather than deleted, and checking the box again finds it by its id.
    if (!m_bEyeModelChecked) {
        if (YFCharacterObject* eye = EyeModel())
            eye->m_bVisible = false;
        return;
    }
    if (!engine || !camera)
        return;
    YFCharacterObject* eye = EyeModel();
    if (!eye) {
        auto made = std::make_unique<YFCharacterObject>();
        made->SetName("camera-target");
        // Points into the engine's own game data; the character does not get a copy.
        made->m_pAnimData = &engine->m_gameData;
        made->m_fClock = static_cast<float>(engine->GetMotionTime());
        // Taken before Register is handed the unique_ptr, because the code below goes on using the
        // character.
        eye = made.get();
        m_nEyeModelId = engine->m_characters.Register(made, "camera-target");
        if (m_nEyeModelId == 0)
            return; // the name is taken by a figure of the scene
    }
    // Runs for a new figure and for one found again, so a figure that was hidden returns to the
    // present look target.
    eye->SetBaseAnimation("tam:walk", 0.0);
    eye->m_vPosition = camera->m_vTarget;
    eye->m_bFollowMapHeight = false;
    eye->m_bVisible = true;
    // The model is requested only while the game data lacks it, so checking the box again adds no
    // further reference once it is there.
    if (!engine->m_gameData.FindObject("tam:walk")) {
        YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
        refs.AddRef(refs.GetCharCategory(), "tam", "walk");
        refs.AdjustObject("tam");
    }
}
