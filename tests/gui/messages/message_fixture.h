#pragma once
// The widget fixture with an engine whose game clock the test sets, the message manager
// "mesmgr" under the desktop with a face configuration built in memory, a fake voice channel,
// a script state with the message functions and a sink that records the boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "engine/root/engine.h"
#include "gui/message/face_config.h"
#include "gui/message/face_window.h"
#include "gui/message/message_manager.h"
#include "gui/message/message_voice.h"
#include "gui/message/message_window.h"
#include "gui/script/message_script_functions.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "runtime/lua_adapter.h"
#include "widget_fixture.h"

namespace yf::test {

// The voice channel as the runner sees it: what was asked of it, and what it answers.
class FakeVoice : public YFMessageVoicePort {
public:
    void Stop() override {
        calls.push_back("stop");
        playing = false;
    }
    void SetPosition(float x, float y, float z, bool headRelative) override {
        calls.push_back("position " + std::to_string(static_cast<int>(x)) + " " +
                        std::to_string(static_cast<int>(y)) + " " + std::to_string(static_cast<int>(z)) +
                        (headRelative ? " relative" : ""));
    }
    void Play(float volume, const std::string& folder, const std::string& fileName) override {
        calls.push_back("play " + std::to_string(static_cast<int>(volume)) + " " + folder + "/" + fileName);
        playing = playable;
    }
    bool IsPlaying() override { return playing; }
    int32_t GetLevel(float) override { return level; }
    float GetLength() override { return length; }

    std::vector<std::string> calls;
    bool playable = true; // false: the voice record cannot be read, nothing plays
    bool playing = false;
    int32_t level = 60;
    float length = 0.0f;
};

// A face record: base 96 x 128 of "face.pic", the given eye and mouth durations.
inline std::unique_ptr<YFFaceEmotion> MakeFace(std::vector<float> eyes, std::vector<float> mouths,
                                               float blink = 4.0f, bool base = true) {
    auto face = std::make_unique<YFFaceEmotion>();
    face->m_strTextureGroup = "face";
    face->m_strPictureFile = "face.pic";
    face->m_fBlinkInterval = blink;
    for (float d : eyes) {
        auto chip = std::make_unique<YFFaceChip>();
        chip->m_fDuration = d;
        face->m_eyeChips.push_back(std::move(chip));
    }
    for (float d : mouths) {
        auto chip = std::make_unique<YFFaceChip>();
        chip->m_fDuration = d;
        face->m_mouthChips.push_back(std::move(chip));
    }
    if (base) {
        face->m_pBaseChip = std::make_unique<YFFaceChip>();
        face->m_pBaseChip->m_fWidth = 96.0f;
        face->m_pBaseChip->m_fHeight = 128.0f;
    }
    return face;
}

class MessageTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        previousSink = yf::platform::GetMessageBoxSink();
        yf::platform::SetMessageBoxSink(&sink);
        Set3DEngine(std::make_unique<YF3DEngine>());
        engine = Get3DEngine();
        // The engine's own sprite layer stays out: the fixture's is the window manager's.
        wm.m_pSprites = &sprites;
        wm.m_nDefaultFontId = fontId;
        manager = Attach(std::make_unique<YFMessageManager>(), root, 0.0f, 0.0f, "mesmgr");
        engine->m_pMessageManager = manager;
        manager->SetVoicePort(&voice);
        YFFaceConfig& faces = *manager->GetFaceConfig();
        faces.AddFace(MakeFace({0.05f, 0.05f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.1f}), "tam_normal");
        faces.AddFace(MakeFace({}, {}), "still");
        faces.AddFace(MakeFace({0.05f}, {0.1f}, 4.0f, false), "no_base");
        yf::SeedRandomUnitFloat(0x13579BDFu);
        L = yf::lua::Open(1024);
        ASSERT_NE(L, nullptr);
        yf::lua::OpenBaseLib(L);
        RegisterScriptMessageFunctions(L);
    }
    void TearDown() override {
        yf::lua::Close(L);
        Set3DEngine(nullptr); // destroys every window
        yf::platform::SetMessageBoxSink(previousSink);
        WidgetTest::TearDown();
    }

    // Runs script text; the chunk must run.
    void Run(const std::string& text) {
        ASSERT_EQ(yf::lua::DoString(L, yf::platform::Sjis(text).c_str()), yf::lua::kOk) << text;
    }
    // Runs script text that must raise; the error's text.
    std::string Raise(const std::string& text) {
        EXPECT_NE(yf::lua::DoString(L, text.c_str()), yf::lua::kOk) << text;
        return yf::lua::LastError(L);
    }
    // The texts of the boxes shown since the last call, as UTF-8.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& record : sink.Records())
            texts.push_back(yf::platform::SjisToUtf8(record.text));
        sink.Clear();
        return texts;
    }

    // One frame at game time t: the runner first, then the windows, as the frame move does.
    void FrameAt(float t) {
        engine->m_gameClock.m_dElapsed = t;
        engine->m_motionClock.m_dElapsed = t;
        wm.m_fGuiTime = t;
        manager->Update();
        wm.DispatchEvents();
        wm.UpdateWindows();
    }

    YFMessageWindow* Window(const std::string& name) const {
        return manager->FindMessageWindow(manager->FindWindowId(name));
    }
    static std::u16string Codes(const std::string& utf8) { return SjisToCodes(yf::platform::Sjis(utf8)); }
    std::u16string TypedText(const YFMessageWindow* window) const {
        return Text(window->m_nTypingPart)->m_codes;
    }
    bool Shown(int32_t spriteId) const { return Sprite(spriteId) && Sprite(spriteId)->m_bVisible; }

    yf::platform::RecordingMessageBoxSink sink;
    yf::platform::MessageBoxSink* previousSink = nullptr;
    YF3DEngine* engine = nullptr;
    YFMessageManager* manager = nullptr;
    FakeVoice voice;
    lua_State* L = nullptr;
};

} // namespace yf::test
