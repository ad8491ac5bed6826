// The script functions of each block played by a driver script in the real program on the demo's
// data, headless on the fixed clock: what they change is read back through the script functions
// that query it, the run log's character, message and particle lines, or the boxes of the calls
// that then fail; calls with bad arguments show their boxes and the script goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "script_blocks_fixture.h"

namespace {

using scriptblocks::Has;
using scriptblocks::RunResult;
using scriptblocks::ScriptBlocksScenario;
using scriptblocks::Texts;

// One driver walks through the map, camera and character calls in a single run, mixing good calls
// with ones meant to fail. A good call shows itself by raising no box, by a value read back in an
// alert, or by the hero's lines in the log. Creating or deleting cam2 twice is deliberate: the
// first call must pass silently and the second must raise a box.
TEST_F(ScriptBlocksScenario, MapBackgroundCamerasAndTimedCharacters) {
    // The local v rounds each coordinate to one decimal, so the alerts do not depend on the exact
    // frame at which a wait returns. The timed calls take their delay in seconds as first
    // argument, and it is the yfWait after them that lets them run: a query placed before the wait
    // would read the state from before the movement.
    const RunResult r = Run(R"lua(
  local function v(p) return format("%.1f,%.1f,%.1f", p.x, p.y, p.z) end
  yfMapLoad("btl01")
  yfAlert(format("height %.2f %.2f", yfMapGetHeight(-60, 40), yfMapGetHeight(5000, 5000)))
  yfMapSetGridColorS("80FF0000")
  yfMapSetGridColor(0, 255, 0, 128)
  yfMapSetGridColorS("red")
  yfCreateGridEx()
  yfEnableGridEx(1)
  yfBGSetSky("", "grass.pic", 10, 40, 2)
  yfBGHideSky()
  yfBGSetSky("", "nothing.pic", 10, 40, 2)
  yfBGSetLenzFlare("", "title.pic", 30, 60)
  yfBGHideLenzFlare()
  yfWaterSetParam(3, "uv", "add", 0.1, 0.2)
  yfWaterSetParam(1, "lava", "add", 0.1, 0.2)
  yfFogEnable()
  yfFogDisable()

  -- A camera of its own: it starts at a point, drifts 10 units a second along x for one
  -- second, and looks at a target that drifts along z.
  yfCameraCreateNew("cam2")
  yfCameraCreateNew("cam2")
  yfCameraSetCurrent("cam2")
  yfCameraSetSetRealCameraFovH("cam2", 60)
  yfCameraSetEqualScaleParams("cam2", 10, 300)
  yfCameraTimingSetPos(0, "cam2", 0, 100, -200)
  yfCameraTimingSetMovement(0, "cam2", 10, 0, 0)
  yfCameraTimingSetStopCamera(1, "cam2")
  yfCameraTimingSetLookingTarget(0, "cam2")
  yfCameraTimingSetTargetPos(0, "cam2", 0, 0, 0)
  yfCameraTimingSetTargetMovement(0, "cam2", 0, 0, 5)
  yfWait(2)
  yfAlert("cam pos " .. v(yfCameraGetPos("cam2")) .. " dir " .. v(yfCameraGetDir("cam2")))
  -- Circling leaves the height of the start; cleared items do not run.
  yfCameraTimingSetHorizontalLoop(0, "cam2", 0, 0, 0, 0, 100, -100, 90)
  yfWait(1)
  local p = yfCameraGetPos("cam2")
  yfCameraTimingSetPos(1, "cam2", 5, 5, 5)
  yfCameraClearTimingItems("cam2")
  yfWait(2)
  local q = yfCameraGetPos("cam2")
  yfAlert(format("circling y %.1f moved %d landed %d", p.y, (p.x ~= q.x or p.z ~= q.z) and 1 or 0,
    (q.x == 5 and q.y == 5 and q.z == 5) and 1 or 0))
  yfCameraSetCurrent("camera_etc")
  yfCameraDelete("cam2")
  yfCameraDelete("cam2")
  yfCameraGetPos("cam2")

  -- The hero's model with a saved and restored reference state; an unknown animation is said.
  yfCharLoad("tam")
  yfCharPushRefState()
  yfCharUnuseAnim("tam", "walk")
  yfCharUseAnim("tam", "walk", "dance")
  yfCharPopRefState(1)
  yfCharNew("tam")
  yfCharTimingSetPos(0, "tam", -60, 0, 40)
  yfCharFollowMapHeight("tam", 1)
  yfCharTimingShow(0, "tam")
  yfCharTimingSetMovement(0, "tam", 10, 0, 0)
  yfCharTimingSetDirSpeed(0, "tam", 90)
  yfWait(1)
  yfCharClearTimingItems("tam")
  yfCharTimingSetMovement(0, "tam", 0, 0, 0)
  yfCharTimingSetDirSpeed(0, "tam", 0)
  yfCharTimingChangeDirTo(0, "tam", 180, 0.5)
  yfCharTimingSetScale(0, "tam", 2, 2, 2)
  yfCharTimingChangeScaleTo(0, "tam", 1, 1, 1, 0.5)
  yfCharTimingHideShadow(0, "tam")
  yfCharTimingSetShadowSize(0, "tam", 3)
  yfCharTimingShowShadow(0.2, "tam")
  yfCharSetWaveY("tam", 1, 2, 0)
  yfCharSetWeaponEffectColorsS("tam", "FFFF0000", "0000FF00")
  yfWait(1)
  yfCharSetWaveY("tam", 0, 0, 0)
  yfCharFollowMapHeight("tam", 0)
  yfCharEmbedToMap("tam", "top")
  yfCharReleaseEmbedToMap("tam")
  yfCharTimingHide(0, "tam")
  yfWait(0.1)
  yfCharEmbedToMap("ghost", "top")
  yfCharTimingSetPos(0, "ghost", 0, 0, 0)
  yfTimeDisableSpeedUpMotion()
  yfAppQuit()
)lua");
    // The driver's yfAppQuit gives exit code 0. Any other code stops the test here, since the
    // boxes and log of a broken run would only add misleading failures.
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // The boxes are compared as a whole and in call order, so a call added to the driver that
    // raises a box needs its entry at the same place here. The camera goes from x=0 at 10 units a
    // second and is stopped after one, hence 10.0 after the two-second wait. It looks along about
    // (-10, -100, 210), which normalises to (-0.04, -0.43, 0.90); the small negative x is printed
    // as -0.0. In "landed 0" the item due after one second was cleared before the wait that would
    // have reached it.
    EXPECT_EQ(r.Boxes(), (Texts{
                             "LUA Alert: height 13.51 0.00",
                             "Script Err at setgridcolors : invalid color format",
                             "Script Err at BGSetSky : YF3DEngine::SetBGSky() error",
                             "Script Err at water_set_param : bad water type<lava>",
                             "Script Err at yfCameraCreateNew : create new camera failed <cam2>",
                             "LUA Alert: cam pos 10.0,100.0,-200.0 dir -0.0,-0.4,0.9",
                             "LUA Alert: circling y 0.0 moved 1 landed 0",
                             "Script Err at yfCameraDelete : delete camera failed <cam2>",
                             "Script Err at camera_get_pos : カメラ<cam2>がありません\\n",
                             "Warning: CharUseAnim アニメ<tam, dance>はありません\\n",
                             "Script Err at char_embed_to_map : no char : ghost",
                             "Script Err at charsetpos : char<ghost> does not exist ",
                         }))
        << r.stderrText;
    // Set down on the slope, following the ground while it walks east and turns; then turning
    // to face the other way, and the wave lifting it above the ground.
    EXPECT_TRUE(Has(r, "char tam x=-60.00 y=14.33 z=40.00 dir=0.00 anim="));
    // Both speeds ran for the same time, just under the one second waited: 9.87 units at 10 a
    // second is 0.987 s, and 0.987 s at 90 degrees a second is about 88.8 degrees. A positive
    // turning speed makes the logged direction go down. The prefix stops after "-88." and leaves
    // the decimals open.
    EXPECT_FALSE(r.Lines("char tam x=-50.13 y=12.42 z=40.00 dir=-88.").empty());
    EXPECT_FALSE(r.Lines("char tam x=-50.13 y=1").empty());
    // The driver sets the movement to zero after the first second, so the lines of the turn and
    // the wave share this x and can be picked out by it.
    const Texts turned = r.Lines("char tam x=-50.13 ");
    // The turn to 180 takes half a second, so the earlier lines here carry other directions and
    // one line at the final angle is enough.
    EXPECT_TRUE(std::any_of(turned.begin(), turned.end(),
                            [](const std::string& l) { return l.find("dir=180.00") != std::string::npos; }));
    // Facing the other way, the wave of amplitude 2 moves it up and down by more than 2 units.
    double low = 1e9, high = -1e9;
    // Just the lines at the final angle count, which leaves out the walk's last line and the turn.
    // The limits start reversed, so the first matching line sets both; with no match the
    // difference stays hugely negative and the check below fails.
    for (const std::string& line : turned)
        if (line.find("dir=180.00") != std::string::npos) {
            // The 3 skips " y=" itself, and atof stops at the space after the number: " y=12.42
            // z=" gives 12.42.
            const double y = std::atof(line.c_str() + line.find(" y=") + 3);
            low = std::min(low, y);
            high = std::max(high, y);
        }
    // The swing is compared and not the heights themselves, so the check does not need to know how
    // high the ground is under the hero.
    EXPECT_GT(high - low, 2.0);
}

// Sound, messages, images and flags share one run. It has no yfAppQuit: the script ends by
// returning after yfQmGameOver, and the alerts placed after yfQmEnding and yfQmGameOver show that
// both calls come back to the script.
TEST_F(ScriptBlocksScenario, EngineSoundMessageDecorationAndFlagFunctions) {
    // Control held: the texts are skipped to their ends.
    std::string play = "frame 0 move 400 300\nframe 1 keydown LeftControl\n";
    // The wait for the sound loop is bounded: 2000 rounds of 0.05 s are 100 s of game time. If the
    // fade never ended the loop, the alert after it would say 1 and the box list would differ,
    // instead of the run hanging. The key in the play text is pressed and never released, so
    // Control is down for the whole message part.
    const RunResult r = Run(R"lua(
  YFTestMessage("a") YFTestIntMessage(1) YFTest2DMessage("two d")
  yfAlert("loop " .. YFTestLoop(10))
  _ERRORMESSAGE("hook text")

  yfSEPlayNormal(0, "qmse01", 0, 0, 0, 0)
  yfSEPlayRelative(0, "qmse01", 0, 0, 0, 0)
  yfSEStopAll(0)
  yfLoopSEPlay(0, "qmse02", 0.5, -2000, 0)
  yfWait(0.2)
  yfAlert("loop se " .. yfLoopSEIsPlaying())
  yfLoopSESetVolume(0, -500)
  yfLoopSEStop(0, 0.2, -3000)
  -- The sound clock runs on real time: wait until the fade has stopped the loop.
  local n = 0
  while yfLoopSEIsPlaying() == 1 and n < 2000 do
    yfWait(0.05)
    n = n + 1
  end
  yfAlert("loop se after stop " .. yfLoopSEIsPlaying())
  yfBGMSetVolume(0, -300) yfBGMFade(0, 1, -1000) yfBGMStop(0, 0.5, -5000)
  yfAlert("bgm " .. yfBGMIsPlaying())
  yfVoicePlayNormal(0, "opening", "tam_03", 0, 0, 0, 0)
  yfVoicePlayRelative(0, "opening", "tam_03", -100, 0, 0, 1)
  yfSoundAdjustVolume("voice", -100)
  yfSoundAdjustVolume("noise", -100)

  yfMesEnableSkip()
  yfMesOpenWinLeftFace("free", 100, 100, 300, 100)
  yfMesOpenWinFreePosNoFace("free2", 100, 300, 300, 100)
  yfMesOpenWinUpperNoFace("up", 448, 128)
  yfMesWinAddFaceImageEx("up", "nothing.pic", 0, 0, 64, 64, 0, 0, 64, 64)
  yfMesWinHide("up")
  yfMesWinShow("up")
  yfMesAddVoiceVolume("up", -200)
  yfMesSetVoicePosNormal("up", 1, 2, 3)
  yfMesSetVoicePosRelative("up", 0, 0, 1)
  yfMesText("up", "upper")
  yfMesVoiceEx(0, -100, "opening", "tam_03")
  yfMesAddWait(0.5)
  yfMesText("free", "left")
  yfAlert("waitmes " .. yfWaitMes())
  yfMesDisableSkip()
  yfMesText("free2", "wait")
  yfAlert("waitmesorclick " .. yfWaitMesOrClick())
  yfMesWinClose("up") yfMesWinClose("free") yfMesWinClose("free2")
  yfMesWinHide("up")

  -- An image changed and deleted: a second delete finds nothing; after deleting all, neither.
  yfDecoCreateRectImage("img", "deco", "memories.pic", 10, 10, 64, 48, 0, 0, 0, 128, 96, 0, 0)
  yfDecoImageChangeColor("img", 255, 0, 0, 128)
  yfDecoImageChangeColorS("img", "80FF0000")
  yfDecoImageChangeColorS("img", "red")
  yfDecoImageChangePos("img", 20, 30)
  yfDecoImageChangeSize("img", 32, 24)
  yfDecoDeleteImage("img")
  yfDecoDeleteImage("img")
  yfDecoCreateRectImage("img2", "deco", "memories.pic", 10, 10, 64, 48, 0, 0, 0, 128, 96, 0, 0)
  yfDecoDeleteAllItems()
  yfDecoImageChangePos("img2", 1, 1)
  yfDecoAddTexture() yfDecoDeleteTexture() yfDecoNewRectImageEx()

  yfQmFlagInitInt("a", 1)
  yfAlert(format("flags %d %d %d %d", yfQmFlagIsIntExist("a"), yfQmFlagIsIntExist("b"), yfQmFlagIsStrExist("a"),
    yfQmFlagIsStrExist("b")))
  yfQmSystemFlagInitStr("s", "x")
  yfQmSystemFlagSetStr("s", "y")
  yfAlert(format("sys %s %d %d", yfQmSystemFlagGetStr("s"), yfQmSystemFlagIsStrExist("s"), yfQmSystemFlagIsStrExist("t")))
  yfQmSystemFlagClearAll()
  yfAlert(format("sys cleared %d", yfQmSystemFlagIsStrExist("s")))
  yfQmEnding()
  yfAlert("after ending")
  -- The game ends once the script returns.
  yfQmGameOver()
  yfAlert("game over")
)lua",
                            play);
    // Reaching 0 here also shows that the game over ended the program by itself.
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // Silence matters as much as the texts: the first delete of img raises nothing and the second
    // its box. The flags line reads 1 0 0 0 because integer and string flags are looked up apart,
    // so an integer "a" does not exist as a string. The system flag reads y, the value set after
    // its first x, and is gone after the clearing.
    EXPECT_EQ(r.Boxes(), (Texts{
                             "LUA Alert: loop 0",
                             "LUA Alert: hook text",
                             "LUA Alert: loop se 1",
                             "LUA Alert: loop se after stop 0",
                             "LUA Alert: bgm 0",
                             "Script Err at sound_adjustvolume : bad sound type<noise>",
                             "Script Err at meswinaddfaceimageex : テクスチャ<nothing.pic>がありません\\n",
                             "LUA Alert: waitmes 0",
                             "LUA Alert: waitmesorclick mes",
                             "Script Err at meswinhide : ウィンドウ<up>がありません\\n",
                             "Script Err at decoimage_changecolor_s : invalid color format<red>",
                             "Script Err at decodeleteimage : アイテム<img>がありません\\n",
                             "Script Err at decoitemchangepos : アイテム<img2>がありません\\n",
                             "Script Err : yfDecoAddTexture was deprecated.",
                             "Script Err : yfDecoDeleteTexture was deprecated.",
                             "Script Err : yfDecoNewRectImageEx was deprecated.",
                             "LUA Alert: flags 1 0 0 0",
                             "LUA Alert: sys y 1 0",
                             "LUA Alert: sys cleared 0",
                             "LUA Alert: after ending",
                             "LUA Alert: game over",
                         }))
        << r.stderrText;
    // The upper window's text with its voice, skipped; the others typed in turn.
    EXPECT_FALSE(r.Lines("message text up \"upper\" voice=opening/tam_03 ").empty());
    // This line is logged when a text is cut short, so it proves that the held Control took effect
    // and the text did not just run to its end.
    EXPECT_FALSE(r.Lines("message skip up line=0 ").empty());
    EXPECT_FALSE(r.Lines("message text free \"left\" ").empty());
    // This text was added after yfMesDisableSkip with Control still down; its line must be done
    // for yfWaitMesOrClick to answer "mes" as it does above.
    EXPECT_FALSE(r.Lines("message line free2 line=0 done ").empty());
}

// The effects are numbered in the order they start: 1 and 2 belong to tam, 3 and 4 to the map.
// Deleting one owner's effects must leave the other's running, which is why effect 3 is started
// before tam's are deleted and ends with effect 4.
TEST_F(ScriptBlocksScenario, ParticleEffectsGoWithTheirCharacterAndTheMap) {
    // Default texts: bursts of 16 every 0.1 s, 160 in all; each deleted before it has emitted all.
    const RunResult r = Run(R"lua(
  yfMapLoad("btl01")
  yfCharLoad("tam")
  yfCharNew("tam")
  yfCharTimingSetPos(0, "tam", -60, 0, 40)
  yfWait(0.1)
  yfCharAddParticle("tam", 0, 10, 0, 0, "")
  yfCharEmbedParticle("tam", "top", 0, 0, 0, 0, "")
  yfMapEmbedParticle("top", 0, 0, 0, 0, "")
  yfCharAddParticle("ghost", 0, 0, 0, 0, "")
  yfWait(0.3)
  yfCharDeleteParticles("tam")
  yfAlert("char deleted")
  yfMapAddParticle(0, 0, 0, 0, "")
  yfWait(0.3)
  yfMapDeleteParticles()
  yfAlert("map deleted")
  yfCharDeleteParticles("ghost")
  yfAppQuit()
)lua");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // Both calls on the unknown character raise a box and the script goes on.
    EXPECT_EQ(r.Boxes(),
              (Texts{"Script Err at char_add_particle : no char : ghost", "LUA Alert: char deleted",
                     "LUA Alert: map deleted", "Script Err at char_del_particles : no char : ghost"}))
        << r.stderrText;
    // Particle lines and alerts are kept in the order of the log, so that each end can be placed
    // before or after the alert that follows its delete. The boxes of failed calls begin
    // differently and drop out.
    Texts lines;
    for (const std::string& line : r.log)
        if (line.rfind("particle ", 0) == 0 || line.rfind("box: LUA Alert", 0) == 0)
            lines.push_back(line);
    // The first burst comes at once, so 0.3 s holds four bursts, at 0, 0.1, 0.2 and 0.3 s: 4 * 16
    // = 64. Effect 3 lives through both waits, 0.6 s, for seven bursts: 7 * 16 = 112. The failed
    // call on ghost uses up no number, as the next effect is linear-4. The end lines stand before
    // their alert because the delete takes effect within the call.
    EXPECT_EQ(lines, (Texts{"particle start linear-1 total 160", "particle start linear-2 total 160",
                            "particle start linear-3 total 160", "particle end linear-1 emitted 64",
                            "particle end linear-2 emitted 64", "box: LUA Alert: char deleted",
                            "particle start linear-4 total 160", "particle end linear-3 emitted 112",
                            "particle end linear-4 emitted 64", "box: LUA Alert: map deleted"}));
}

// Unlike a call with bad arguments, which shows its box and lets the script go on, the forced
// error ends the script and gives the program exit code 1.
TEST_F(ScriptBlocksScenario, ForcedScriptErrorEndsTheRun) {
    const RunResult r = Run("yfAlert('before')\nyfForceException()\nyfAlert('not reached')");
    EXPECT_EQ(r.exitCode, 1) << r.stderrText;
    const Texts boxes = r.Boxes();
    // Guards the two indexes below. Further boxes may follow, so the count is a lower bound and
    // the last check searches them all.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "LUA Alert: before");
    // Searched for within the box, so text around the message does not matter.
    EXPECT_NE(boxes[1].find("yfForceException: forced script error"), std::string::npos) << boxes[1];
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "LUA Alert: not reached"), 0);
}

// A headless run without the test switch offers its scripts no battle probe; with it, it does.
TEST_F(ScriptBlocksScenario, BattleProbesOnlyWithTheTestSwitch) {
    // In Lua, type of a global that was never set gives "nil" and raises no error, so the same
    // driver serves both runs.
    const std::string init = "yfAlert(type(yfTestBattleState) .. ' ' .. type(yfTestBattlePlay))\nyfAppQuit()";
    // The empty play text is passed just to reach the third argument, which leaves --test-probes
    // out of the command line.
    const RunResult plain = Run(init, std::string(), false);
    ASSERT_EQ(plain.exitCode, 0) << plain.stderrText;
    EXPECT_EQ(plain.Boxes(), Texts{"LUA Alert: nil nil"}) << plain.stderrText;
    // The second run uses the same game folder; Run writes init.lua anew, and the switch is on by
    // default.
    const RunResult probed = Run(init);
    ASSERT_EQ(probed.exitCode, 0) << probed.stderrText;
    EXPECT_EQ(probed.Boxes(), Texts{"LUA Alert: function function"}) << probed.stderrText;
}

} // namespace
