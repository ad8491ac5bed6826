// The message script functions on the whole shell: the table of bad calls in both error styles,
// opening and replacing windows, the waits for the messages and for a choice, and quit.
#include <functional>

#include "gui/message/face_config.h"
#include "gui/message/face_window.h"
#include "gui/message/message_manager.h"
#include "gui/message/message_window.h"
#include "gui/script/message_script_functions.h"
#include "gui/windows/window_manager.h"
#include "platform/input/key.h"
#include "runtime/lua_adapter.h"
#include "shell_fixture.h"

namespace {

// An engine root that runs a step of the test at the start of every frame move.
class SteppedEngine : public HookLogEngine {
public:
    explicit SteppedEngine(std::vector<std::string>* log) : HookLogEngine(log) {}
    int32_t FrameMove() override {
        ++m_frames;
        if (m_onFrame)
            m_onFrame();
        return HookLogEngine::FrameMove();
    }
    std::function<void()> m_onFrame;
    int m_frames = 0;
};

std::unique_ptr<YFFaceEmotion> Face() {
    auto face = std::make_unique<YFFaceEmotion>();
    face->m_strPictureFile = "face.pic";
    face->m_pBaseChip = std::make_unique<YFFaceChip>();
    return face;
}

class MessageScriptTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        CreateEventEngine(RegisterScriptFunctions);
        L = GetEventEngine()->m_pLuaState;
        auto engine = std::make_unique<SteppedEngine>(&m_hooks);
        m_engine = engine.get();
        Set3DEngine(std::move(engine));
        std::string error;
        ASSERT_TRUE(GetApp()->CreateMainFrame(&error)) << error;
        ASSERT_NE(Manager(), nullptr);
        Manager()->GetFaceConfig()->AddFace(Face(), "tam_normal");
        Manager()->GetFaceConfig()->AddFace(Face(), "tam_smile");
        GetApp()->RenderOneFrame(); // the first step after start-up draws nothing
    }
    YFMessageManager* Manager() const { return Get3DEngine() ? Get3DEngine()->m_pMessageManager : nullptr; }
    YFMessageWindow* Window(const std::string& name) const {
        return Manager()->FindMessageWindow(Manager()->FindWindowId(name));
    }
    // Runs UTF-8 script text as an event (Shift-JIS inside): 1, or -1 when a script error ended it.
    int Do(const std::string& text) { return Exec(Sjis(text.c_str())); }
    std::string Global(const char* name) {
        lua_getglobal(L, name);
        const char* s = lua_tostring(L, -1);
        std::string text = s ? s : (lua_isnil(L, -1) ? "nil" : "?");
        lua_pop(L, 1);
        return text;
    }
    // The boxes since the last call, as UTF-8.
    std::vector<std::string> TakeBoxes() {
        std::vector<std::string> texts;
        for (const auto& record : m_sink.Records())
            texts.push_back(yf::platform::SjisToUtf8(record.text));
        m_sink.Clear();
        return texts;
    }
    // A click at a screen point in the coming frame: press and release arrive together.
    static void QueueClick(float x, float y) {
        YFInputDevice& input = GetInputDevice();
        input.m_fPointerX = x;
        input.m_fPointerY = y;
        input.QueueMouseEvent(YFInputEvent::kLButtonDown, YFInputDevice::kLeftButtonFlag, x, y);
        input.QueueMouseEvent(YFInputEvent::kLButtonUp, 0, x, y);
    }

    SteppedEngine* m_engine = nullptr;
};

using Texts = std::vector<std::string>;

// Every bad call and the exact text it gives: a box for the box style (the script goes on),
// the runner's alert of the script error for the raising style (the script ends there).
TEST_F(MessageScriptTest, BadCallsGiveTheirExactTexts) {
    ASSERT_EQ(Do("yfMesOpenWinLowerLeftFace('tam', 'tam_normal', 448, 128)"), 1);
    struct Case {
        const char* call;
        const char* text;
        bool raised;
    };
    const Case cases[] = {
        // Raised: argument count and kinds, missing windows shown without the prefix.
        {"yfMesOpenWinLeftFace()", "mescreatewinleft: bad argument number", true},
        {"yfMesOpenWinLeftFace({}, 1, 2, 3, 4)", "mescreatewinleft: bad argument type 1", true},
        {"yfMesOpenWinLeftFace('w', 'x', 2, 3, 4)", "mescreatewinleft: bad argument type 2", true},
        {"yfMesOpenWinLeftFace('w', 1, {}, 3, 4)", "mescreatewinleft: bad argument type 3", true},
        {"yfMesOpenWinLeftFace('w', 1, 2, nil, 4)", "mescreatewinleft: bad argument type 4", true},
        {"yfMesOpenWinLeftFace('w', 1, 2, 3, 'y')", "mescreatewinleft: bad argument type 5", true},
        {"yfMesWinShow()", "meswinshow: bad argument number", true},
        {"yfMesWinShow({})", "meswinshow: bad argument type 1", true},
        {"yfMesWinShow('nowin')", "meswinshow: ウィンドウ<nowin>がありません\n", false},
        {"yfMesText('tam')", "mestext: bad argument number", true},
        {"yfMesText({}, 'x')", "mestext: bad argument type 1", true},
        {"yfMesText('tam', {})", "mestext: bad argument type 2", true},
        {"yfMesText('nowin', 'x')", "ウィンドウ<nowin>がありません\n", false},
        // Box style: the argument check's reasons and the missing window, face and texture.
        {"yfMesOpenWinLowerLeftFace()",
         "Script Err at mes_openwin_lowerleftface : bad arg(1) type : not string", false},
        {"yfMesOpenWinLowerLeftFace('w', 'f', 448)",
         "Script Err at mes_openwin_lowerleftface : bad arg(4) type : not number", false},
        {"yfMesOpenWinLowerLeftFace('w', 'f', 448, 128, 1)",
         "Script Err at mes_openwin_lowerleftface : bad arguments num = 5", false},
        {"yfMesOpenWinUpperRightFace('w', {}, 448, 128)",
         "Script Err at mes_openwin_upperrightface : bad arg(2) type : not string", false},
        {"yfMesOpenWinFreePosNoFace('w', 'x', 1, 2, 3)",
         "Script Err at mes_openwin_freepos_noface : bad arg(2) type : not number", false},
        {"yfMesOpenWinLowerNoFace('w', 1)",
         "Script Err at mes_openwin_noface_sub : bad arg(3) type : not number", false},
        {"yfMesOpenWinUpperNoFace('w', 1, 2, 3)",
         "Script Err at mes_openwin_noface_sub : bad arguments num = 4", false},
        {"yfMesWinChangeFace('nowin', 'tam_normal')",
         "Script Err at meswin_changeface : ウィンドウ<nowin>がありません\n", false},
        {"yfMesWinChangeFace('tam', 'nobody')",
         "Script Err at meswin_changeface : 顔イメージの変更に失敗しました win=tam face=nobody\n", false},
        {"yfMesWinHide()", "Script Err at meswinhide : bad argument number", false},
        {"yfMesWinHide({})", "Script Err at meswinhide : bad argument type 1", false},
        {"yfMesWinHide('nowin')", "Script Err at meswinhide : ウィンドウ<nowin>がありません\n", false},
        {"yfMesWinClose('a', 'b')", "Script Err at meswindelete : bad argument number", false},
        {"yfMesWinClose(nil)", "Script Err at meswindelete : bad argument type 1", false},
        {"yfMesWinAddFaceImageEx('tam', 'tex', 1, 2, 3, 4, 5, 6, 7)",
         "Script Err at meswinaddfaceimageex : bad arg(10) type : not number", false},
        {"yfMesWinAddFaceImageEx('tam', 'tex', 1, 2, 3, 4, 5, 6, 7, 8)",
         "Script Err at meswinaddfaceimageex : テクスチャ<tex>がありません\n", false},
        {"r = yfMesSelection('tam', 'q', 'a')",
         "Script Err at mes_add_selection : bad arg(4) type : not string", false},
        {"r = yfMesSelection('nowin', 'q', 'a', 'b')",
         "Script Err at mes_add_selection : ウィンドウ<nowin>がありません\n", false},
        {"yfMesVoice('f')", "Script Err at mesaddvoice : bad arg(2) type : not string", false},
        {"yfMesVoiceEx(1, 2, 'f')", "Script Err at mesaddvoiceex : bad arg(4) type : not string", false},
        {"yfMesSetVoicePosNormal('nowin', 1, 2, 3)",
         "Script Err at messetpos_norm : ウィンドウ<nowin>がありません\n", false},
        {"yfMesSetVoicePosRelative('tam', 1, 2)",
         "Script Err at messetpos_relative : bad arg(4) type : not number", false},
        {"yfMesAddWait()", "Script Err at mesaddwait : bad arg(1) type : not number", false},
        {"yfMesAddMessageSpeed('nowin', 5)",
         "Script Err at mesaddmessagespeed : ウィンドウ<nowin>がありません\n", false},
        {"yfMesAddVoiceVolume('tam')", "Script Err at mesadd_voicevolume : bad arg(2) type : not number",
         false},
        {"r = yfWaitMes(1, 2, 3)", "Script Err at waitmes : bad argument number", false},
        {"yfMesEnableSkip(1)", "Script Err at mes_enable_skip : bad arguments num = 1", false},
        {"yfMesDisableSkip('x')", "Script Err at mes_disable_skip : bad arguments num = 1", false},
    };
    for (const Case& c : cases) {
        const int result = Do(std::string(c.call) + " done = 1");
        const Texts expected{c.raised ? std::string("LUA Alert: ") + c.text : std::string(c.text)};
        EXPECT_EQ(TakeBoxes(), expected) << c.call;
        EXPECT_EQ(result, c.raised ? -1 : 1) << c.call;
        // A box lets the script go on; a raised error ends it before "done".
        EXPECT_EQ(Global("done"), c.raised ? "nil" : "1") << c.call;
        Do("done = nil");
    }
    // The failed selection returned nothing, the failed wait 0; nothing was queued by any call.
    Do("r = yfMesSelection('tam', 'q', 'a') s = r");
    EXPECT_EQ(Global("s"), "nil");
    TakeBoxes();
    EXPECT_TRUE(Manager()->m_commands.empty());
}

TEST_F(MessageScriptTest, WithoutEngineOrManagerEveryFunctionSaysSo) {
    YFMessageManager* manager = Manager();
    Get3DEngine()->m_pMessageManager = nullptr;
    Do("yfMesAddWait(1)");
    Do("r = yfWaitMes()");
    EXPECT_EQ(TakeBoxes(), (Texts{"Script Err at mesaddwait : null gui mes mgr",
                                  "Script Err at waitmes : null gui mes mgr"}));
    EXPECT_EQ(Global("r"), "0");
    EXPECT_EQ(Do("yfMesText('tam', 'x')"), -1);
    EXPECT_EQ(TakeBoxes(), Texts{"LUA Alert: mestext: null gui mes mgr"});
    Get3DEngine()->m_pMessageManager = manager;
}

// Without an engine root (before the start-up made one) the box style says so and the raising
// style raises it.
TEST(MessageScriptWithoutEngineTest, TheNullEngineTexts) {
    ASSERT_EQ(Get3DEngine(), nullptr);
    yf::platform::RecordingMessageBoxSink sink;
    yf::platform::SetMessageBoxSink(&sink);
    lua_State* L = yf::lua::Open(1024);
    yf::lua::OpenBaseLib(L);
    RegisterScriptMessageFunctions(L);
    EXPECT_EQ(yf::lua::DoString(L, "yfMesWinHide('tam') yfMesEnableSkip() r = yfWaitMes()"), yf::lua::kOk);
    std::vector<std::string> boxes;
    for (const auto& record : sink.Records())
        boxes.push_back(record.text);
    EXPECT_EQ(boxes, (Texts{"Script Err at meswinhide : null 3d engine",
                            "Script Err at mes_enable_skip : null 3d engine",
                            "Script Err at waitmes : null 3d engine"}));
    for (const char* call :
         {"yfMesWinShow('tam')", "yfMesText('tam', 'x')", "yfMesOpenWinLeftFace('w', 1, 2, 3, 4)"}) {
        EXPECT_NE(yf::lua::DoString(L, call), yf::lua::kOk) << call;
        const std::string error = yf::lua::LastError(L);
        EXPECT_NE(error.find("null 3d engine"), std::string::npos) << error;
    }
    yf::lua::Close(L);
    yf::platform::SetMessageBoxSink(nullptr);
}

TEST_F(MessageScriptTest, OpeningReplacesAWindowOfTheSameNameAndReportsAnUnknownFace) {
    ASSERT_EQ(Do("yfMesOpenWinLowerLeftFace('tam', 'tam_normal', 448, 128)"), 1);
    YFMessageWindow* first = Window("tam");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nKind, MWK_LOWER_LEFT_FACE);
    EXPECT_FLOAT_EQ(first->m_fLocalX, 400.0f);
    EXPECT_FLOAT_EQ(first->m_fLocalY, 576.0f);
    const int32_t firstId = first->m_nId;
    Do("yfMesText('tam', 'A\\nBBBBBBBBBBBB')");
    GetApp()->RenderOneFrame();
    EXPECT_EQ(Manager()->m_nRunnerState, MR_TYPING);
    // Reopened under the same name as another kind, even while it types: that text ends.
    ASSERT_EQ(Do("yfMesOpenWinUpperNoFace('tam', 300, 80)"), 1);
    EXPECT_EQ(YFWindowManager::Instance().FindWindow(firstId), nullptr);
    EXPECT_EQ(Window("tam")->m_nKind, MWK_UPPER);
    EXPECT_FLOAT_EQ(Window("tam")->m_fLocalY, 52.0f);
    GetApp()->RenderOneFrame();
    EXPECT_TRUE(Manager()->IsIdle());
    // With a face the configuration lacks the window opens without it, and no box stops the story.
    ASSERT_EQ(Do("yfMesOpenWinUpperRightFace('ren', 'nobody', 448, 128)"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    ASSERT_NE(Window("ren"), nullptr);
    EXPECT_EQ(Window("ren")->GetFaceWindow()->m_nFacePart, 0);
    // Hide, show, close.
    Do("yfMesWinHide('ren')");
    EXPECT_FALSE(Window("ren")->IsShown());
    Do("yfMesWinShow('ren')");
    EXPECT_TRUE(Window("ren")->IsShown());
    Do("yfMesWinClose('ren')");
    EXPECT_EQ(Manager()->FindWindowId("ren"), 0);
    Do("yfMesOpenWinFreePosNoFace('free', 300.7, 200.2, 200, 60)");
    EXPECT_FLOAT_EQ(Window("free")->m_fLocalX, 300.0f); // truncated
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(MessageScriptTest, TheQueueingFunctionsQueueOnTheirWindow) {
    Do("yfMesOpenWinLowerLeftFace('tam', 'tam_normal', 448, 128)");
    Do("yfMesAddMessageSpeed('tam', 12) yfMesAddVoiceVolume('tam', 80) "
       "yfMesSetVoicePosNormal('tam', 1, 2, 3) yfMesSetVoicePosRelative('tam', 4, 5, 6) "
       "yfMesVoice('opening', 'none') yfMesText('tam', 'あいう') yfMesVoiceEx(7, -3, 'opening', 'tam_01') "
       "yfMesAddWait(1.5)");
    EXPECT_TRUE(TakeBoxes().empty()); // the voice before any text is dropped without a word
    const auto& q = Manager()->m_commands;
    ASSERT_EQ(q.size(), 6u);
    const int32_t id = Window("tam")->m_nId;
    EXPECT_EQ(q[0]->m_nKind, MC_MESSAGE_SPEED);
    EXPECT_FLOAT_EQ(q[0]->m_fValue, 12.0f);
    EXPECT_EQ(q[2]->m_nKind, MC_VOICE_POSITION);
    EXPECT_EQ(q[2]->m_nFlag, 0);
    EXPECT_EQ(q[3]->m_nFlag, 1);
    EXPECT_EQ(q[4]->m_nKind, MC_TEXT);
    EXPECT_EQ(q[4]->m_nWindowId, id);
    EXPECT_EQ(q[4]->m_text, (std::u16string{char16_t(0x82A0), char16_t(0x82A2), char16_t(0x82A4)}));
    EXPECT_EQ(q[4]->m_strVoiceFolder, "opening");
    EXPECT_EQ(q[4]->m_strVoiceFile, "tam_01");
    EXPECT_FLOAT_EQ(q[4]->m_fValue, -3.0f);
    EXPECT_EQ(q[5]->m_nKind, MC_WAIT);
    EXPECT_EQ(q[5]->m_nWindowId, 0);
}

TEST_F(MessageScriptTest, WaitMesRunsTheQueueOutAndItsTimes) {
    Do("yfMesOpenWinLowerLeftFace('tam', 'tam_normal', 448, 128)");
    // Nothing queued: one frame.
    int frames = m_engine->m_frames;
    Do("r = yfWaitMes()");
    EXPECT_EQ(Global("r"), "0");
    EXPECT_EQ(m_engine->m_frames, frames + 1);
    // At least the motion time given, with nothing queued.
    const double start = Get3DEngine()->GetMotionTime();
    Do("r = yfWaitMes(2.0)");
    EXPECT_GE(Get3DEngine()->GetMotionTime(), start + 2.0);
    EXPECT_LT(Get3DEngine()->GetMotionTime(), start + 2.1);
    // A text typed at 5 a second without voice (2.5 a second): 5 characters of its second line.
    const double typing = Get3DEngine()->GetGameTime();
    Do("yfMesText('tam', 'A\\nBCDEF') yfMesAddWait(1) r = yfWaitMes()");
    EXPECT_EQ(Global("r"), "0");
    EXPECT_TRUE(Manager()->IsIdle());
    EXPECT_GE(Get3DEngine()->GetGameTime(), typing + 3.0);
    EXPECT_LT(Get3DEngine()->GetGameTime(), typing + 3.1);
}

TEST_F(MessageScriptTest, TheSelectionReturnsTheClickedChoice) {
    Do("yfMesOpenWinLowerLeftFace('tam', 'tam_normal', 448, 128)");
    bool clicked = false;
    m_engine->m_onFrame = [&] {
        YFMessageWindow* w = Window("tam");
        if (!clicked && w && w->m_choiceButtonIds.size() == 2) {
            QueueClick(400.0f, 540.0f); // the second button
            clicked = true;
        }
    };
    Do("r = yfMesSelection('tam', '進む？', 'はい', 'いいえ')");
    EXPECT_EQ(Global("r"), "2");
    EXPECT_EQ(Manager()->m_nChoiceResult, 1);
    EXPECT_EQ(Window("tam")->m_nChoiceMode, 1); // the buttons stay until the next text
    EXPECT_TRUE(TakeBoxes().empty());
}

// A selection started while another one runs (here from inside its wait) answers with its own
// choice, and so does the one that was waiting.
TEST_F(MessageScriptTest, ASelectionStartedWhileAnotherRunsKeepsItsOwnAnswer) {
    Do("yfMesOpenWinLowerLeftFace('tam', 'tam_normal', 448, 128) yfMesOpenWinUpperRightFace('ren', "
       "'tam_normal', 448, 128)");
    bool nested = false;
    m_engine->m_onFrame = [&] {
        YFMessageWindow* tam = Window("tam");
        YFMessageWindow* ren = Window("ren");
        if (!nested && tam->m_choiceButtonIds.size() == 2) {
            nested = true;
            Do("inner = yfMesSelection('ren', 'Q2', 'c', 'd')");
            return;
        }
        // Tam's first button first, then Ren's second.
        if (tam->m_nChoiceMode && !tam->m_bChosen && !tam->m_choiceButtonIds.empty())
            QueueClick(400.0f, 504.0f);
        else if (ren->m_nChoiceMode && !ren->m_bChosen && !ren->m_choiceButtonIds.empty())
            QueueClick(400.0f, 116.0f);
    };
    Do("outer = yfMesSelection('tam', 'Q1', 'a', 'b')");
    EXPECT_EQ(Global("inner"), "2");
    EXPECT_EQ(Global("outer"), "1");
}

TEST_F(MessageScriptTest, ReturnOrAHeldControlSkipsTheTypingUnlessDisabled) {
    Do("yfMesOpenWinLowerLeftFace('tam', 'tam_normal', 448, 128)");
    const std::string text = "yfMesText('tam', 'A\\nBBBBBBBBBBBBBBBBBBBBBBBB')";
    // Return pressed in the text's second frame completes it; the queue then runs out.
    int frame = 0;
    m_engine->m_onFrame = [&] {
        if (++frame == 2) {
            GetInputDevice().OnKeyDown(static_cast<uint8_t>(yf::platform::Key::Return));
            GetInputDevice().OnKeyUp(static_cast<uint8_t>(yf::platform::Key::Return));
        }
    };
    double start = Get3DEngine()->GetGameTime();
    Do(text + " yfWaitMes()");
    EXPECT_LT(Get3DEngine()->GetGameTime(), start + 0.2);
    // Disabled, the same key does nothing: 24 characters at 2.5 a second.
    frame = 0;
    Do("yfMesDisableSkip()");
    EXPECT_FALSE(Get3DEngine()->m_bMesSkipEnabled);
    start = Get3DEngine()->GetGameTime();
    Do(text + " yfWaitMes()");
    EXPECT_GE(Get3DEngine()->GetGameTime(), start + 9.6);
    Do("yfMesEnableSkip()");
    EXPECT_TRUE(Get3DEngine()->m_bMesSkipEnabled);
    // A held Control skips as well.
    m_engine->m_onFrame = nullptr;
    GetInputDevice().OnKeyDown(static_cast<uint8_t>(yf::platform::Key::LeftControl));
    start = Get3DEngine()->GetGameTime();
    Do(text + " yfWaitMes()");
    GetInputDevice().OnKeyUp(static_cast<uint8_t>(yf::platform::Key::LeftControl));
    EXPECT_LT(Get3DEngine()->GetGameTime(), start + 0.2);
}

TEST_F(MessageScriptTest, QuitEndsTheWaitsAtOnce) {
    Do("yfMesOpenWinLowerLeftFace('tam', 'tam_normal', 448, 128)");
    // Quit during the waits: the selection says "quit", the wait -1.
    int frame = 0;
    m_engine->m_onFrame = [&] {
        if (++frame == 3)
            GetMainFrame()->PostCloseCommand();
    };
    Do("r = yfMesSelection('tam', 'q', 'a', 'b') w = yfWaitMes()");
    EXPECT_EQ(Global("r"), "quit");
    EXPECT_EQ(Global("w"), "-1");
    EXPECT_TRUE(GetApp()->m_bQuit);
    // Started after quit (the windows are gone): at once, without a box or a frame.
    frame = m_engine ? m_engine->m_frames : 0;
    Do("r = yfMesSelection('tam', 'q', 'a', 'b') w = yfWaitMes(100)");
    EXPECT_EQ(Global("r"), "quit");
    EXPECT_EQ(Global("w"), "-1");
    EXPECT_TRUE(TakeBoxes().empty());
}

} // namespace
