// The camera script functions on the engine root: set-up, getters, field of view, and timed items
// that take effect as frames pass, with their error boxes.
#include <cmath>

#include "world_script_fixture.h"

namespace roottest {
namespace {

// Drives the cameras through Lua text and checks the results on the engine's own camera objects.
// Error boxes pile up until TakeBoxes is called, which returns them in order and empties the list,
// so each check sees only the boxes raised since the previous one.
class ScriptCameraTest : public worldscripts::WorldScriptTest {
protected:
    void SetUp() override {
        WorldScriptTest::SetUp();
        // Each call to new returns a fresh table, so two vectors held by a script never share
        // their fields.
        Exec("Vector3 = {} function Vector3:new() return { x = 0, y = 0, z = 0 } end");
    }

    // A camera function that raises an error box does not make the script fail: the text still
    // returns 1 and the statements after it run. That is why bad calls can go through here too.
    // The assertion leaves only this helper, not the calling test.
    void Exec(const std::string& text) {
        std::string output;
        ASSERT_EQ(YFEventEngine::ExecEventText(text, output), 1) << text << "\n" << output;
    }
    // Gives null for a name that is not there, which the delete test uses. The pointer must not be
    // used after its camera has been deleted.
    YFCamera* Camera(const char* name) { return m_engine->GetCamera(name); }
    // Frames until the motion time has passed `seconds` more.
    void RunFor(double seconds) {
        // The end is fixed once and whole frames are run until it is reached, so the time may
        // overshoot by part of a frame. Checks after a run therefore need some room around item
        // times. A failing frame ends the loop through the assertion.
        const double end = m_engine->GetMotionTime() + seconds;
        while (m_engine->GetMotionTime() < end)
            ASSERT_EQ(Frame(20), 0);
    }
};

TEST_F(ScriptCameraTest, CreateChooseAndDeleteCameras) {
    Exec("yfCameraCreateNew('close') yfCameraSetCurrent('close')");
    EXPECT_TRUE(TakeBoxes().empty());
    ASSERT_NE(Camera("close"), nullptr);
    EXPECT_EQ(m_engine->GetCurrentCamera(), Camera("close"));

    // The name is already taken, so this second create fails and the existing camera stays.
    Exec("yfCameraCreateNew('close')");
    Exec("yfCameraSetCurrent('far')");
    Exec("yfCameraDelete('far')");
    Exec("yfCameraCreateNew()");
    Exec("yfCameraSetCurrent(1, 2)");
    // Some boxes use a different function name from the one the script calls: yfCameraSetCurrent
    // reports as camera_set_current. A create without arguments is reported as a wrong type for
    // argument 1, while two arguments to set current are reported by their number.
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{
                               "Script Err at yfCameraCreateNew : create new camera failed <close>",
                               "Script Err at camera_set_current : set current camera failed <far>",
                               "Script Err at yfCameraDelete : delete camera failed <far>",
                               "Script Err at yfCameraCreateNew : bad arg(1) type : not string",
                               "Script Err at camera_set_current : bad arguments num = 2",
                           }));

    // Deleting the current camera leaves none current; the frames go on until a script sets one.
    Exec("yfCameraDelete('close')");
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Camera("close"), nullptr);
    EXPECT_EQ(m_engine->GetCurrentCamera(), nullptr);
    // Rendering has to cope with a null current camera here.
    EXPECT_EQ(Frame(), 0);
    Exec("yfCameraSetCurrent('default')");
    EXPECT_EQ(m_engine->GetCurrentCamera(), Camera("default"));
    EXPECT_EQ(Frame(), 0);
}

TEST_F(ScriptCameraTest, GettersReturnVectorsOrNothing) {
    Camera("camera_etc")->m_vPosition = math::Vector3(1, 2, 3);
    Camera("camera_etc")->m_vDirection = math::Vector3(0, 0, 1);
    // Everything runs as one text: the getters that fail return nothing, their variables become
    // nil, and the script carries on to the next statement.
    Exec("p = yfCameraGetPos('camera_etc') px, py, pz = p.x, p.y, p.z "
         "d = yfCameraGetDir('camera_etc') dz = d.z "
         "q = yfCameraGetPos('nobody') r = yfCameraGetDir(5, 6)");
    EXPECT_EQ(Global("px"), 1.0);
    EXPECT_EQ(Global("py"), 2.0);
    EXPECT_EQ(Global("pz"), 3.0);
    EXPECT_EQ(Global("dz"), 1.0);
    EXPECT_TRUE(IsNil("q"));
    EXPECT_TRUE(IsNil("r"));
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{
                               "Script Err at camera_get_pos : " + Sjis("カメラ<nobody>がありません\n"),
                               "Script Err at camera_get_dir : bad arguments num = 2",
                           }));
}

// A field of view of 30 degrees with height 50 and offset 50: distance 25 / tan(15) - 50 at once.
TEST_F(ScriptCameraTest, FieldOfViewAndEqualScaleValues) {
    YFCamera* camera = Camera("camera_battle");
    // Looking straight along z puts the eye directly behind the position, so the distance can be
    // read from the eye's z alone.
    camera->m_vDirection = math::Vector3(0, 0, 1);
    camera->m_fFieldOfView = 1.0f;
    Exec("yfCameraSetSetRealCameraFovH('camera_battle', 30)");
    // The script passes degrees and the camera keeps radians, so 30 becomes about 0.5236.
    EXPECT_FLOAT_EQ(camera->m_fFieldOfView, 30.0f * 0.01745328f);
    EXPECT_NEAR(camera->m_fEqualScaleDistance, 43.30127f, 1e-3f);
    // The camera stands at z -150 and the eye is pulled back by the distance, to about -193.3.
    EXPECT_NEAR(camera->m_vEye.z, -150.0f - 43.30127f, 1e-3f);

    Exec("yfCameraSetEqualScaleParams('camera_battle', 10, 100)");
    EXPECT_EQ(camera->m_fEqualScaleOffset, 10.0f);
    EXPECT_EQ(camera->m_fEqualScaleHeight, 100.0f);
    // Unlike the field of view call, this one only stores offset and height. The distance is
    // derived from them again when the camera updates.
    EXPECT_NEAR(camera->m_fEqualScaleDistance, 43.30127f, 1e-3f); // follows at the next step
    camera->Update(m_engine->GetMotionTime() + 0.05);
    // Half the height over tan(15) is about 186.6, less the offset of 10 gives about 176.6.
    EXPECT_NEAR(camera->m_fEqualScaleDistance, 50.0f / std::tan(15.0f * 0.01745328f) - 10.0f, 1e-3f);

    Exec("yfCameraSetSetRealCameraFovH('nobody', 30) yfCameraSetEqualScaleParams('camera_battle', 'x', 1)");
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{
                               "Script Err at camerasetfov : " + Sjis("カメラ<nobody>がありません\n"),
                               "Script Err at camerasetequalscaleparams : bad arg(2) type : not number",
                           }));
}

// A move one second from now for two seconds: then exactly on the point, and stopped.
TEST_F(ScriptCameraTest, GotoPosMovesThenLandsAndStops) {
    ASSERT_EQ(m_engine->SetCurrentCamera("camera_etc"), 1);
    YFCamera* camera = Camera("camera_etc");
    Exec("yfCameraTimingGotoPos(1.0, 'camera_etc', 10, 100, -150, 2.0)");
    // One call queues three items: the move, the exact end position and the stop. Only the first
    // is due after one second, the others wait for the end of the move.
    EXPECT_EQ(m_engine->m_timeline.Size(), 3u);
    const double start = m_engine->GetMotionTime();
    EXPECT_NEAR(m_engine->m_timeline.Front()->m_dTime, start + 1.0, 1e-5);
    RunFor(0.9);
    // At 0.9 seconds the move is not yet due, so this is still the starting point.
    EXPECT_EQ(camera->m_vPosition, math::Vector3(-90, 100, -150));
    RunFor(1.0);
    EXPECT_GT(camera->m_vPosition.x, -90.0f);
    EXPECT_LT(camera->m_vPosition.x, 10.0f);
    // From x -90 to 10 is 100 units in two seconds, hence 50 a second. About 0.9 seconds into the
    // move x is near -45.
    EXPECT_NEAR(camera->m_vVelocity.x, 50.0f, 1e-2f);
    RunFor(1.2);
    // Compared exactly, because the landing item sets the point itself. A position summed up frame
    // by frame would only come close.
    EXPECT_EQ(camera->m_vPosition, math::Vector3(10, 100, -150));
    EXPECT_EQ(camera->m_vVelocity, math::Vector3());
    EXPECT_TRUE(m_engine->m_timeline.Empty());
}

// With duration 0 the look switch, the target move, the exact target and the stop share one time.
TEST_F(ScriptCameraTest, TargetItemsAndClearing) {
    YFCamera* camera = Camera("camera_arrange");
    Exec("yfCameraTimingSetTargetGotoPos(0, 'camera_arrange', 5, 6, 7, 0)");
    EXPECT_EQ(m_engine->m_timeline.Size(), 4u);
    // One frame runs all four items, and their order at equal times matters: if the stop ran
    // before the move, the target would keep a velocity.
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(camera->m_vTarget, math::Vector3(5, 6, 7));
    EXPECT_EQ(camera->m_vTargetVelocity, math::Vector3());

    // The first three numbers after the name are the target, the last three its velocity.
    Exec("yfCameraTimingSetTargetAll(0, 'camera_arrange', 1, 1, 1, 0, 2, 0)");
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(camera->m_vTargetVelocity, math::Vector3(0, 2, 0));
    EXPECT_GT(camera->m_vTarget.y, 1.0f); // moving since the items ran

    Exec("yfCameraTimingSetPos(5, 'camera_arrange', 0, 0, 0) yfCameraTimingSetMovement(5, 'camera_arrange', "
         "1, 0, 0) "
         "yfCameraTimingSetTargetPos(5, 'camera_arrange', 0, 0, 0) "
         "yfCameraTimingSetTargetMovement(5, 'camera_arrange', 0, 0, 0) "
         "yfCameraTimingSetLookingTarget(5, 'camera_arrange')");
    // Each of the five calls adds one item, due in five seconds. No frame runs before the
    // clearing, so all of them are still waiting.
    EXPECT_EQ(m_engine->m_timeline.Size(), 5u);
    Exec("yfCameraClearTimingItems('camera_arrange')");
    EXPECT_TRUE(m_engine->m_timeline.Empty());

    Exec("yfCameraTimingSetPos('soon', 'camera_arrange', 0, 0, 0) yfCameraTimingSetTargetPos(0, 'nobody', 0, "
         "0, 0) "
         "yfCameraClearTimingItems('nobody')");
    EXPECT_EQ(TakeBoxes(),
              (std::vector<std::string>{
                  "Script Err at camerasetpos : bad arg(1) type : not number",
                  "Script Err at camerasettargetpos : " + Sjis("カメラ<nobody>がありません\n"),
                  "Script Err at yfCameraClearTimingItems : " + Sjis("カメラ<nobody>がありません\n"),
              }));
    // A call rejected for its arguments or its camera leaves no item behind.
    EXPECT_TRUE(m_engine->m_timeline.Empty());
}

// A horizontal loop keeps the camera on its circle until the stop.
TEST_F(ScriptCameraTest, HorizontalLoopCirclesUntilStopped) {
    YFCamera* camera = Camera("camera_etc");
    // The start (100, 50, 0) and the centre (0, 50, 0) are 100 apart in x and z, which gives the
    // radius checked below.
    Exec("yfCameraTimingSetHorizontalLoop(0, 'camera_etc', 100, 50, 0, 0, 50, 0, 40)");
    RunFor(2.0);
    const float r = std::hypot(camera->m_vPosition.x, camera->m_vPosition.z);
    EXPECT_NEAR(r, 100.0f, 2.0f);
    EXPECT_GT(std::fabs(camera->m_vPosition.z), 10.0f); // it has gone round part of the circle
    Exec("yfCameraTimingSetStopCamera(0, 'camera_etc')");
    ASSERT_EQ(Frame(), 0);
    // The stop has to reset the loop as well as the velocity. The half second that follows shows
    // that nothing moves the camera any more.
    EXPECT_EQ(camera->m_vVelocity, math::Vector3());
    EXPECT_EQ(camera->m_vLoop, math::Vector3());
    const math::Vector3 stopped = camera->m_vPosition;
    RunFor(0.5);
    EXPECT_EQ(camera->m_vPosition, stopped);
    EXPECT_TRUE(TakeBoxes().empty());

    // A start straight above the centre has no circle: the box names the function, nothing moves.
    Exec("yfCameraTimingSetHorizontalLoop(0, 'camera_etc', 0, 80, 0, 0, 50, 0, 40) went = 1");
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::string>{"Script Err at camerasethorizontalloop : loop radius is zero"});
    // The variable is set after the failed call in the same text, so the script was not broken
    // off.
    EXPECT_EQ(Global("went"), 1.0);
    // Start and centre differ only in height, so the radius is zero and the call ends before it
    // queues anything.
    EXPECT_TRUE(m_engine->m_timeline.Empty());
    RunFor(0.5);
    EXPECT_EQ(camera->m_vPosition, stopped);
}

TEST_F(ScriptCameraTest, WithoutEngineEveryFunctionSaysSo) {
    DropEngine();
    Exec("yfCameraCreateNew('a') yfCameraDelete('a') yfCameraSetCurrent('a') yfCameraGetPos('a') "
         "yfCameraClearTimingItems('a') yfCameraTimingSetStopCamera(0, 'a')");
    // No camera is called 'a', yet each box names the engine: its absence is reported ahead of the
    // missing camera.
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{
                               "Script Err at yfCameraCreateNew : null 3d engine",
                               "Script Err at yfCameraDelete : null 3d engine",
                               "Script Err at camera_set_current : null 3d engine",
                               "Script Err at camera_get_pos : null 3d engine",
                               "Script Err at yfCameraClearTimingItems : null 3d engine",
                               "Script Err at camerastopcamera : null 3d engine",
                           }));
}

} // namespace
} // namespace roottest
