// The sound script functions through a real script state: the commands they post, the queries
// and adjustments, and the error boxes of bad calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/script/sound_script_functions.h"
#include "audio/sound_command.h"
#include "audio/sound_controller.h"
#include "audio/sound_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/sound/sound_system.h"
#include "runtime/lua_adapter.h"
#include "script_probes.h"
#include "sound_fixtures.h"

namespace lua = yf::lua;

namespace {

// Holds its own copy of a command's fields, strings included, so a test can still check them after
// TakePosted has emptied the controller.
struct Posted {
    int32_t channel, op;
    std::string folder, file;
    int32_t integer;
    float value, second, fade, x, y, z;
    bool flag;
    double time;
};

// The global controller (its thread not started, so posted commands wait to be read) and a
// script state with the sound functions.
class SoundScript : public testing::Test {
protected:
    void SetUp() override {
        Sound().StopThread(); // clears what another test left
        yf::platform::SetMessageBoxSink(&m_boxes);
        L = lua::Open(200);
        ASSERT_NE(L, nullptr);
        lua::OpenBaseLib(L);
        RegisterScriptSoundFunctions(L);
    }
    // The sink is a member of this fixture, so it must be unhooked before the fixture is
    // destroyed; otherwise a later message box would go to a dead object.
    void TearDown() override {
        lua::Close(L);
        yf::platform::SetMessageBoxSink(nullptr);
        Sound().StopThread();
    }
    // One controller serves the whole process, so commands and volume adjustments outlive a test
    // unless they are cleared or set back.
    static YFSoundController& Sound() { return YFSoundController::Instance(); }

    // Expects the chunk itself to succeed even for bad calls: the sound functions report a wrong
    // argument through a message box, not as a Lua error. Clearing the stack keeps results of one
    // chunk away from the next.
    void Run(const std::string& code) {
        EXPECT_EQ(lua::DoString(L, code.c_str()), lua::kOk) << code << ": " << lua::LastError(L);
        lua_settop(L, 0);
    }
    // Gives type and value as one text, such as "number 0", or just "nil".
    std::string Eval(const std::string& expression) { return yf::test::EvalAsText(L, expression); }
    // Each read has to return only the boxes shown since the previous one; the loop over bad calls
    // depends on this when it compares against a single text.
    std::vector<std::string> Boxes() { return yf::test::BoxTexts(m_boxes, true); }
    // Copies the waiting commands first and then stops the controller, which drops them, so the
    // next call starts from nothing. The order is that of posting, not of due time: a command due
    // at 0.5 stays ahead of a later one due at 0.
    std::vector<Posted> TakePosted() {
        std::vector<Posted> posted;
        Sound().VisitPostedCommands([&](const YFSoundCommand& c) {
            // The values are matched to Posted by position. Neighbours of the same type, such as
            // the floats, would swap silently if either list were reordered alone.
            posted.push_back({c.m_nChannel, c.m_nOperation, c.m_strFolder, c.m_strFileName, c.m_nInteger,
                              c.m_fValue, c.m_fSecondValue, c.m_fFadeTime, c.m_fX, c.m_fY, c.m_fZ,
                              c.m_bPositionFlag, c.m_dTime});
        });
        Sound().StopThread();
        return posted;
    }

    lua_State* L = nullptr;
    yf::platform::RecordingMessageBoxSink m_boxes;
};

} // namespace

TEST_F(SoundScript, AllFifteenAreRegistered) {
    // Lua's type() returns a string, hence "string function"; a name that was not registered would
    // give "string nil".
    for (const char* name :
         {"yfBGMPlay", "yfBGMSetVolume", "yfBGMStop", "yfBGMIsPlaying", "yfBGMFade", "yfVoicePlayNormal",
          "yfVoicePlayRelative", "yfSEPlayNormal", "yfSEPlayRelative", "yfSEStopAll", "yfLoopSEPlay",
          "yfLoopSESetVolume", "yfLoopSEStop", "yfLoopSEIsPlaying", "yfSoundAdjustVolume"})
        EXPECT_EQ("string function", Eval(std::string("type(") + name + ")")) << name;
}

TEST_F(SoundScript, BadCallsShowTheirBoxAndPostNothing) {
    // Music numbers run from 1 to 25, so 0 and 26 test both edges. A missing argument is reported
    // as a wrong type at its position, while one too many is reported by count. Sound type names
    // must match exactly: 'Voice' and 'bgm ' with a trailing space are both refused.
    const struct {
        const char* call;
        const char* box;
    } cases[] = {
        {"yfBGMPlay(0, 0, 0)", "Script Err at bgmplay : bad bgm number (0)"},
        {"yfBGMPlay(0, 26, 0)", "Script Err at bgmplay : bad bgm number (26)"},
        {"yfBGMPlay(0, -1, 0)", "Script Err at bgmplay : bad bgm number (-1)"},
        {"yfBGMPlay(0, 'x', 0)", "Script Err at bgmplay : bad arg(2) type : not number"},
        {"yfBGMPlay(0, 1, 0, 4)", "Script Err at bgmplay : bad arguments num = 4"},
        {"yfBGMSetVolume(1)", "Script Err at bgm_setvolume : bad arg(2) type : not number"},
        {"yfBGMStop(0, 1)", "Script Err at bgm_stop : bad arg(3) type : not number"},
        {"yfBGMFade({}, 1, 2)", "Script Err at bgm_fade : bad arg(1) type : not number"},
        {"yfVoicePlayNormal(0, 'a', nil, 1, 0, 0, 0)",
         "Script Err at voice_play_norm : bad arg(3) type : not string"},
        {"yfVoicePlayRelative(0, 'a', 'b', 1, 0, 0)",
         "Script Err at voice_play_rel : bad arg(7) type : not number"},
        {"yfSEPlayNormal(0, 'a', 1, 0, 0)", "Script Err at se_play_norm : bad arg(6) type : not number"},
        {"yfSEPlayRelative(0, {}, 1, 0, 0, 0)",
         "Script Err at se_play_relative : bad arg(2) type : not string"},
        {"yfSEStopAll()", "Script Err at SE_stop : bad arg(1) type : not number"},
        {"yfLoopSEPlay(0, 'a', 1, 2)", "Script Err at loopse_play : bad arg(5) type : not number"},
        {"yfLoopSESetVolume(0, 1, 2)", "Script Err at loopSE_setvolume : bad arguments num = 3"},
        {"yfLoopSEStop(0)", "Script Err at loopSE_stop : bad arg(2) type : not number"},
        {"yfSoundAdjustVolume('Voice', -10)", "Script Err at sound_adjustvolume : bad sound type<Voice>"},
        {"yfSoundAdjustVolume('bgm ', -10)", "Script Err at sound_adjustvolume : bad sound type<bgm >"},
        {"yfSoundAdjustVolume('bgm')", "Script Err at sound_adjustvolume : bad arg(2) type : not number"},
        {"yfBGMIsPlaying(1)", "Script Err at bgm_isplaying : bad argument number"},
        {"yfLoopSEIsPlaying(0)", "Script Err at loopSE_isplaying : bad argument number"},
    };
    for (const auto& c : cases) {
        Run(c.call);
        EXPECT_EQ(std::vector<std::string>{c.box}, Boxes()) << c.call;
    }
    EXPECT_TRUE(TakePosted().empty());
    // The refused adjustment of 'Voice' by -10 must not have reached the voice channel.
    EXPECT_FLOAT_EQ(0.0f, Sound().GetVoiceVolume());
    // A query called wrongly answers nil, which a script can tell from the 0 of a channel that is
    // not playing.
    EXPECT_EQ("nil", Eval("yfBGMIsPlaying(1)"));
    // Takes the box that the query above has just shown.
    Boxes();
}

// Each music call posts exactly one command. The first argument becomes the command's time, and
// the last one of yfBGMPlay is passed on as its integer.
TEST_F(SoundScript, MusicCallsPostTheirCommands) {
    Run("yfBGMPlay(0.5, 25.7, 1)");
    Run("yfBGMPlay(0, 1, 0)");
    Run("yfBGMSetVolume(0.25, 70)");
    Run("yfBGMStop(0, 2, 0)");
    Run("yfBGMFade(1, 3, 40)");
    EXPECT_TRUE(Boxes().empty());
    const std::vector<Posted> p = TakePosted();
    // Fatal on purpose: the checks below index the vector and would read past its end if a command
    // were missing.
    ASSERT_EQ(5u, p.size());
    EXPECT_EQ("bgm", p[0].folder);
    // The fraction is dropped, 25.7 giving 25, and the number is padded to two digits, as 1 gives
    // BGM01.
    EXPECT_EQ("BGM25.wma", p[0].file);
    EXPECT_EQ(1, p[0].integer);
    EXPECT_DOUBLE_EQ(0.5, p[0].time);
    EXPECT_EQ("BGM01.wma", p[1].file);
    EXPECT_EQ(0, p[1].integer);
    EXPECT_EQ(kSoundOpVolume, p[2].op);
    // A plain volume is passed on as given, unlike the fade targets below.
    EXPECT_FLOAT_EQ(70.0f, p[2].value);
    EXPECT_DOUBLE_EQ(0.25, p[2].time);
    // Stop and fade: the script's fade time comes first, the target second.
    EXPECT_EQ(kSoundOpFadeStop, p[3].op);
    // Fade targets are posted as offsets from full level, target minus 100: 0 becomes -100 here,
    // and 40 becomes -60 for the fade below.
    EXPECT_FLOAT_EQ(-100.0f, p[3].value);
    EXPECT_FLOAT_EQ(2.0f, p[3].fade);
    EXPECT_EQ(kSoundOpFade, p[4].op);
    EXPECT_FLOAT_EQ(-60.0f, p[4].value);
    EXPECT_FLOAT_EQ(3.0f, p[4].fade);
    for (const Posted& c : p)
        EXPECT_EQ(kSoundChannelBGM, c.channel);
}

TEST_F(SoundScript, VoiceEffectAndLoopCallsPostTheirCommands) {
    Run("yfVoicePlayNormal(0, 'hero', 'v1', 40, 1, 2, 3)");
    Run("yfVoicePlayRelative(0, 'hero', 'v2.wvc', 40, 1, 2, 3)");
    Run("yfSEPlayRelative(0, 'boom', 50, 4, 5, 6)");
    Run("yfSEStopAll(2)");
    Run("yfLoopSEPlay(0, 'rain', 2, 0, 100)");
    Run("yfLoopSESetVolume(0, 30)");
    Run("yfLoopSEStop(0, 1, 20)");
    EXPECT_TRUE(Boxes().empty());
    const std::vector<Posted> p = TakePosted();
    // Each voice call posts three commands and the loop start two, the other four calls one each:
    // 3 + 3 + 1 + 1 + 2 + 1 + 1 = 12.
    ASSERT_EQ(12u, p.size());
    // Position, volume, play, in that order.
    EXPECT_EQ(kSoundOpPosition, p[0].op);
    // The flag separates the two voice calls: false for the normal one, true for the relative one
    // at index 3.
    EXPECT_FALSE(p[0].flag);
    EXPECT_FLOAT_EQ(3.0f, p[0].z);
    EXPECT_EQ(kSoundOpVolume, p[1].op);
    EXPECT_FLOAT_EQ(40.0f, p[1].value);
    EXPECT_EQ(kSoundOpPlay, p[2].op);
    EXPECT_EQ("hero", p[2].folder);
    EXPECT_EQ("v1.wvc", p[2].file);
    EXPECT_TRUE(p[3].flag);
    // The extension is appended without looking at the name, so a script that already gives it
    // ends up with it twice.
    EXPECT_EQ("v2.wvc.wvc", p[5].file);
    // Effects always come from "se".
    EXPECT_EQ(kSoundChannelSE, p[6].channel);
    EXPECT_EQ("se", p[6].folder);
    EXPECT_EQ("boom.wvc", p[6].file);
    // Unlike a voice, an effect carries its volume, position and flag in a single command.
    EXPECT_FLOAT_EQ(50.0f, p[6].value);
    EXPECT_TRUE(p[6].flag);
    EXPECT_FLOAT_EQ(5.0f, p[6].y);
    EXPECT_EQ(kSoundOpStopAll, p[7].op);
    EXPECT_DOUBLE_EQ(2.0, p[7].time);
    // The loop playing stops first, at the same time.
    EXPECT_EQ(kSoundChannelLoopSE, p[8].channel);
    EXPECT_EQ(kSoundOpStop, p[8].op);
    EXPECT_EQ(kSoundOpPlay, p[9].op);
    EXPECT_EQ("rain.wvc", p[9].file);
    // The script's start level 0 and end level 100 are both shifted by -100: the loop fades from
    // -100 in the second value to 0 in the first, over 2 seconds.
    EXPECT_FLOAT_EQ(-100.0f, p[9].second);
    EXPECT_FLOAT_EQ(0.0f, p[9].value);
    EXPECT_FLOAT_EQ(2.0f, p[9].fade);
    EXPECT_EQ(kSoundOpVolume, p[10].op);
    EXPECT_EQ(kSoundOpFadeStop, p[11].op);
    // The stop level 20 is shifted the same way, 20 - 100 = -80.
    EXPECT_FLOAT_EQ(-80.0f, p[11].value);
    EXPECT_FLOAT_EQ(1.0f, p[11].fade);
}

// These calls act on the controller or manager directly, so their effect can be read without its
// thread running.
TEST_F(SoundScript, AdjustmentsAndQueriesAnswerAtOnce) {
    EXPECT_EQ("number 0", Eval("yfBGMIsPlaying()"));
    EXPECT_EQ("number 0", Eval("yfLoopSEIsPlaying()"));
    // The accepted spellings include 'BGM' and 'bgm', 'SE' and 'se', 'loopSE' and 'loopse'.
    Run("yfSoundAdjustVolume('voice', -10)");
    Run("yfSoundAdjustVolume('BGM', -4)");
    Run("yfSoundAdjustVolume('SE', -5)");
    Run("yfSoundAdjustVolume('loopSE', -6)");
    Run("yfSoundAdjustVolume('movie', -7)");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FLOAT_EQ(-10.0f, Sound().GetVoiceVolume());
    EXPECT_FLOAT_EQ(-4.0f, Sound().GetBGMVolume());
    EXPECT_FLOAT_EQ(-5.0f, Sound().GetSEVolume());
    // The loop sound's adjustment is read from the shared manager, the others from the controller.
    EXPECT_FLOAT_EQ(-6.0f, YFSoundManager::Instance().m_fLoopSEAdjust);
    EXPECT_FLOAT_EQ(-7.0f, Sound().m_fMovieVolumeAdjust);
    EXPECT_TRUE(TakePosted().empty()); // none of it was delayed
    // Puts the shared adjustments back to 0, since later tests use the same objects; the bad-call
    // test, for one, expects a voice adjustment of 0.
    Run("yfSoundAdjustVolume('voice', 0) yfSoundAdjustVolume('bgm', 0) yfSoundAdjustVolume('se', 0)"
        " yfSoundAdjustVolume('loopse', 0) yfSoundAdjustVolume('movie', 0)");
    EXPECT_FLOAT_EQ(0.0f, Sound().GetVoiceVolume());
    EXPECT_FLOAT_EQ(0.0f, Sound().m_fMovieVolumeAdjust);
}
