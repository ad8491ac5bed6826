// Script functions of the 3D block for cameras: creation, choice and deletion, position and
// direction, field of view and equal-scale values, and the timed camera items.
#include <cmath>
#include <string>

#include "engine/camera/camera.h"
#include "engine/root/engine.h"
#include "engine/root/script/script_3d_functions.h"
#include "platform/text/sjis.h"
#include "runtime/script_args.h"

namespace {

using yf::math::Vector3;

// Radians per degree, since std::tan takes radians: a script's 90 becomes about 1.5708.
constexpr float kDegree = 0.01745328f;

// The camera of that name with its now set to the motion time, so that the items queued next
// count from this moment; null with the reason in `error`.
YFCamera* FindCamera(const std::string& name, std::string& error) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine) {
        error = "null 3d engine";
        return nullptr;
    }
    // The name lookup gives only an id, and 0 stands for an unknown name. The object comes from a
    // second lookup, which can fail on its own and then has its own message.
    const int32_t id = engine->m_cameras.FindIdByName(name);
    if (id == 0) {
        error = yf::platform::Sjis("カメラ<") + name + yf::platform::Sjis(">がありません\n");
        return nullptr;
    }
    YFCamera* camera = engine->m_cameras.FindById(id);
    if (!camera) {
        error = "null 3d camera";
        return nullptr;
    }
    // This happens on each successful lookup, so the getters and the immediate setters move the
    // camera's now as well. The timed functions depend on it: with a motion time of 12, an item
    // queued at offset 1.5 is meant for 13.5.
    camera->m_fNow = static_cast<float>(engine->GetMotionTime());
    return camera;
}

// The lists of kinds passed to it end in 0. Callers return at once when it fails and show no box
// of their own.
constexpr auto CheckArgs = yf::ScriptArgumentsFit;

// The engine, or null after the box.
YF3DEngine* EngineOrError(const char* errorName) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        yf::ShowScriptError(errorName, "null 3d engine");
    return engine;
}

constexpr auto Number = yf::ScriptFloat;

// Reads three arguments in a row, so index 3 takes arguments 3, 4 and 5. The caller must have
// checked the kinds of all three first.
Vector3 VectorAt(lua_State* L, int index) {
    return Vector3(Number(L, index), Number(L, index + 1), Number(L, index + 2));
}

// ---- Camera set-up ----

// The three registry operations: the engine's result above 0, else the box with `failure`
// followed by " <name>".
using CameraOperation = int32_t (YF3DEngine::*)(const std::string&);
// The engine method arrives as a member pointer, so creation, deletion and choice share one path:
// check the argument, find the engine, run the method, report a failure. Nothing is returned to
// the script; a failure shows only in the box.
void RunCameraOperation(lua_State* L, const char* errorName, CameraOperation operation, const char* failure) {
    static const int kKinds[] = {kScriptArgString, 0};
    if (!CheckArgs(L, kKinds, errorName))
        return;
    YF3DEngine* engine = EngineOrError(errorName);
    if (!engine)
        return;
    // This relies on the check above: lua_tostring gives null for a value that is neither string
    // nor number, and a std::string must not be built from null.
    const std::string name = lua_tostring(L, 1);
    // Zero counts as a failure just like a negative result.
    if ((engine->*operation)(name) <= 0)
        yf::ShowScriptError(errorName, std::string(failure) + " <" + name + ">");
}

int ScriptCameraCreateNew(lua_State* L) {
    RunCameraOperation(L, "yfCameraCreateNew", &YF3DEngine::CreateCamera, "create new camera failed");
    return 0;
}

int ScriptCameraDelete(lua_State* L) {
    RunCameraOperation(L, "yfCameraDelete", &YF3DEngine::DeleteCamera, "delete camera failed");
    return 0;
}

// The box title is "camera_set_current" while scripts call yfCameraSetCurrent. Many functions here
// differ in the same way, so look up a reported title in this code and not among the registered
// names.
int ScriptCameraSetCurrent(lua_State* L) {
    RunCameraOperation(L, "camera_set_current", &YF3DEngine::SetCurrentCamera, "set current camera failed");
    return 0;
}

// The camera named by argument 1 after checking the kinds; null after the box.
YFCamera* CameraArg(lua_State* L, const int* kinds, const char* errorName, int nameIndex = 1) {
    // The kinds must be checked before the name is read, and the list must hold a string at
    // nameIndex; otherwise lua_tostring could hand a null to FindCamera. The index is 1 for the
    // immediate functions and 2 for the timed ones, whose first argument is the time.
    if (!CheckArgs(L, kinds, errorName))
        return nullptr;
    std::string error;
    YFCamera* camera = FindCamera(lua_tostring(L, nameIndex), error);
    if (!camera)
        yf::ShowScriptError(errorName, error);
    return camera;
}

// The member pointer picks which vector of the camera is read. The return value is the number of
// Lua results, so after any failure the script receives no value at all.
int PushCameraVector(lua_State* L, const char* errorName, Vector3 YFCamera::*member) {
    static const int kKinds[] = {kScriptArgString, 0};
    YFCamera* camera = CameraArg(L, kKinds, errorName);
    if (!camera)
        return 0;
    if (ScriptPushVector3(L, camera->*member) != 1) {
        yf::ShowScriptError(errorName, "push vector error");
        return 0;
    }
    return 1;
}

int ScriptCameraGetPos(lua_State* L) {
    return PushCameraVector(L, "camera_get_pos", &YFCamera::m_vPosition);
}

int ScriptCameraGetDir(lua_State* L) {
    return PushCameraVector(L, "camera_get_dir", &YFCamera::m_vDirection);
}

// The field of view in degrees; the equal-scale distance and the eye follow at once.
int ScriptCameraSetFov(lua_State* L) {
    static const int kKinds[] = {kScriptArgString, kScriptArgNumber, 0};
    YFCamera* camera = CameraArg(L, kKinds, "camerasetfov");
    if (!camera)
        return 0;
    camera->m_fFieldOfView = Number(L, 2) * kDegree;
    // Half the equal-scale height divided by the tangent of half the angle, less the offset. With
    // 90 degrees, a height of 100 and an offset of 10, the tangent is 1 and the distance is 50 -
    // 10 = 40.
    camera->m_fEqualScaleDistance =
        (1.0f / std::tan(camera->m_fFieldOfView * 0.5f)) * (camera->m_fEqualScaleHeight * 0.5f) -
        camera->m_fEqualScaleOffset;
    // The eye lies behind the position, against the viewing direction, and needs the distance just
    // computed. With a distance of 40, a position at the origin and the direction (0, 0, 1), it
    // lands at (0, 0, -40).
    camera->m_vEye = camera->m_vPosition - camera->m_fEqualScaleDistance * camera->m_vDirection;
    return 0;
}

// Offset and height; the distance and eye follow at the camera's next step.
int ScriptCameraSetEqualScaleParams(lua_State* L) {
    static const int kKinds[] = {kScriptArgString, kScriptArgNumber, kScriptArgNumber, 0};
    YFCamera* camera = CameraArg(L, kKinds, "camerasetequalscaleparams");
    if (!camera)
        return 0;
    // Only the two inputs are stored here. A later yfCameraSetSetRealCameraFovH reads both, so
    // calling it after this function brings the distance and the eye up to date at once.
    camera->m_fEqualScaleOffset = Number(L, 2);
    camera->m_fEqualScaleHeight = Number(L, 3);
    return 0;
}

int ScriptCameraClearTimingItems(lua_State* L) {
    static const int kKinds[] = {kScriptArgString, 0};
    const char* errorName = "yfCameraClearTimingItems";
    if (!CheckArgs(L, kKinds, errorName))
        return 0;
    // The engine itself is needed here because the queued items are kept in its timeline, not in
    // the camera.
    YF3DEngine* engine = EngineOrError(errorName);
    if (!engine)
        return 0;
    std::string error;
    YFCamera* camera = FindCamera(lua_tostring(L, 1), error);
    if (!camera) {
        yf::ShowScriptError(errorName, error);
        return 0;
    }
    engine->m_timeline.RemoveItemsOf(camera);
    return 0;
}

// ---- Timed camera items: (t, name, ...) ----

// Kinds of the timed functions: the time, the camera name, then 0, 3, 4, 6 or 7 numbers.
constexpr int N = kScriptArgNumber;
// The 0 ends each list, and the digit in the name counts the numbers after the camera name. A
// function that reads further arguments needs the longer list, as these checks are what its reads
// rely on.
constexpr int kTimed0[] = {N, kScriptArgString, 0};
constexpr int kTimed3[] = {N, kScriptArgString, N, N, N, 0};
constexpr int kTimed4[] = {N, kScriptArgString, N, N, N, N, 0};
constexpr int kTimed6[] = {N, kScriptArgString, N, N, N, N, N, N, 0};
constexpr int kTimed7[] = {N, kScriptArgString, N, N, N, N, N, N, N, 0};

// The camera of a timed function and its time offset; null after the box.
YFCamera* TimedCamera(lua_State* L, const int* kinds, const char* errorName, float& t) {
    // The time is read only once the check and the lookup have succeeded; on failure t is 0 and
    // the caller must queue nothing.
    YFCamera* camera = CameraArg(L, kinds, errorName, 2);
    t = camera ? Number(L, 1) : 0.0f;
    return camera;
}

int ScriptCameraTimingSetPos(lua_State* L) {
    float t = 0.0f;
    if (YFCamera* camera = TimedCamera(L, kTimed3, "camerasetpos", t))
        camera->TimingSetPos(t, VectorAt(L, 3));
    return 0;
}

int ScriptCameraTimingSetMovement(lua_State* L) {
    float t = 0.0f;
    if (YFCamera* camera = TimedCamera(L, kTimed3, "camerasetmovement", t))
        camera->TimingSetMovement(t, VectorAt(L, 3));
    return 0;
}

// Moves within d seconds, then lands exactly on the point and stops.
int ScriptCameraTimingGotoPos(lua_State* L) {
    float t = 0.0f;
    YFCamera* camera = TimedCamera(L, kTimed4, "cameragotopos", t);
    if (!camera)
        return 0;
    const Vector3 p = VectorAt(L, 3);
    const float d = Number(L, 6);
    // The closing items share this time: with t = 2 and d = 3 the move is queued at 2, and the
    // exact position and the zero movement at 5.
    const float arrival = t + d;
    camera->TimingGotoPos(t, p, d);
    camera->TimingSetPos(arrival, p);
    camera->TimingSetMovement(arrival, Vector3());
    return 0;
}

int ScriptCameraTimingSetLookingTarget(lua_State* L) {
    float t = 0.0f;
    if (YFCamera* camera = TimedCamera(L, kTimed0, "camerasetlookingtarget", t))
        camera->TimingSetLookingTarget(t);
    return 0;
}

int ScriptCameraTimingSetTargetPos(lua_State* L) {
    float t = 0.0f;
    if (YFCamera* camera = TimedCamera(L, kTimed3, "camerasettargetpos", t))
        camera->TimingSetTargetPos(t, VectorAt(L, 3));
    return 0;
}

int ScriptCameraTimingSetTargetMovement(lua_State* L) {
    float t = 0.0f;
    if (YFCamera* camera = TimedCamera(L, kTimed3, "camerasettargetmovement", t))
        camera->TimingSetTargetMovement(t, VectorAt(L, 3));
    return 0;
}

// Arguments 3 to 5 are the target point and 6 to 8 its movement. All three items carry the same t,
// so looking at the target, its place and its motion change together.
int ScriptCameraTimingSetTargetAll(lua_State* L) {
    float t = 0.0f;
    YFCamera* camera = TimedCamera(L, kTimed6, "camerasettargetall", t);
    if (!camera)
        return 0;
    camera->TimingSetLookingTarget(t);
    camera->TimingSetTargetPos(t, VectorAt(L, 3));
    camera->TimingSetTargetMovement(t, VectorAt(L, 6));
    return 0;
}

// The counterpart of ScriptCameraTimingGotoPos for the target: arguments 3 to 5 are the point and
// 6 is the duration. The camera is also switched to looking at the target at t, so the view
// follows the target from the start of its move.
int ScriptCameraTimingSetTargetGotoPos(lua_State* L) {
    float t = 0.0f;
    YFCamera* camera = TimedCamera(L, kTimed4, "camerasettargetgotopos", t);
    if (!camera)
        return 0;
    const Vector3 p = VectorAt(L, 3);
    const float d = Number(L, 6);
    const float arrival = t + d;
    camera->TimingSetLookingTarget(t);
    camera->TimingSetTargetGotoPos(t, p, d);
    camera->TimingSetTargetPos(arrival, p);
    camera->TimingSetTargetMovement(arrival, Vector3());
    return 0;
}

// Arguments 3 to 5 and 6 to 8 form two vectors and 9 is a single number. Unlike the other timed
// items this one can be refused, and its result must be tested for the script to hear of it.
int ScriptCameraTimingSetHorizontalLoop(lua_State* L) {
    float t = 0.0f;
    YFCamera* camera = TimedCamera(L, kTimed7, "camerasethorizontalloop", t);
    if (!camera)
        return 0;
    // A start on the centre has no circle to run on; the script's author learns why nothing moves.
    if (!camera->TimingSetHorizontalLoop(t, VectorAt(L, 3), VectorAt(L, 6), Number(L, 9)))
        yf::ShowScriptError("camerasethorizontalloop", "loop radius is zero");
    return 0;
}

int ScriptCameraTimingSetStopCamera(lua_State* L) {
    float t = 0.0f;
    YFCamera* camera = TimedCamera(L, kTimed0, "camerastopcamera", t);
    if (!camera)
        return 0;
    // The loop and the straight movement are set separately, so both need a zero vector to bring
    // the camera to rest. The target's own movement is left as it is.
    camera->TimingSetLoop(t, Vector3());
    camera->TimingSetMovement(t, Vector3());
    return 0;
}

} // namespace

void RegisterScriptCameraFunctions(lua_State* L) {
    lua_register(L, "yfCameraCreateNew", ScriptCameraCreateNew);
    lua_register(L, "yfCameraDelete", ScriptCameraDelete);
    lua_register(L, "yfCameraSetCurrent", ScriptCameraSetCurrent);
    lua_register(L, "yfCameraGetPos", ScriptCameraGetPos);
    lua_register(L, "yfCameraGetDir", ScriptCameraGetDir);
    // The doubled "Set" belongs to the global name that scripts call. Changing it here would leave
    // those calls with nil.
    lua_register(L, "yfCameraSetSetRealCameraFovH", ScriptCameraSetFov);
    lua_register(L, "yfCameraSetEqualScaleParams", ScriptCameraSetEqualScaleParams);
    lua_register(L, "yfCameraClearTimingItems", ScriptCameraClearTimingItems);
    lua_register(L, "yfCameraTimingSetPos", ScriptCameraTimingSetPos);
    lua_register(L, "yfCameraTimingSetMovement", ScriptCameraTimingSetMovement);
    lua_register(L, "yfCameraTimingGotoPos", ScriptCameraTimingGotoPos);
    lua_register(L, "yfCameraTimingSetLookingTarget", ScriptCameraTimingSetLookingTarget);
    lua_register(L, "yfCameraTimingSetTargetPos", ScriptCameraTimingSetTargetPos);
    lua_register(L, "yfCameraTimingSetTargetMovement", ScriptCameraTimingSetTargetMovement);
    lua_register(L, "yfCameraTimingSetTargetAll", ScriptCameraTimingSetTargetAll);
    lua_register(L, "yfCameraTimingSetTargetGotoPos", ScriptCameraTimingSetTargetGotoPos);
    lua_register(L, "yfCameraTimingSetHorizontalLoop", ScriptCameraTimingSetHorizontalLoop);
    lua_register(L, "yfCameraTimingSetStopCamera", ScriptCameraTimingSetStopCamera);
}
