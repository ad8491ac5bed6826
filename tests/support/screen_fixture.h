#pragma once
// The application started headless as in shell_fixture.h, with an engine root that plays pointer
// messages at given frames (through the message pump, as a player's), for tests of the screens
// and their waits. The sounds the screens ask for are collected from the sound controller.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_command.h"
#include "audio/sound_controller.h"
#include "battle/battle_state.h"
#include "engine/model/render_object_reference_manager.h"
#include "gui/sprites/font.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/window_manager.h"
#include "platform/input/key.h"
#include "shell_fixture.h"

namespace yf::test {

// An engine root that runs the actions due at each frame move before the frame's input is read.
class ScriptedFrameEngine : public HookLogEngine {
public:
    explicit ScriptedFrameEngine(std::vector<std::string>* log) : HookLogEngine(log) {}
    int32_t FrameMove() override {
        ++m_frames;
        for (auto it = m_actions.begin(); it != m_actions.end();) {
            if (it->first <= m_frames) {
                auto action = std::move(it->second);
                it = m_actions.erase(it);
                action();
            } else {
                ++it;
            }
        }
        return HookLogEngine::FrameMove();
    }
    int m_frames = 0;
    std::vector<std::pair<int, std::function<void()>>> m_actions;
};

class ScreenFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The battle objects exist from start-up on in the program: the screens save, load and
        // reset their game data.
        if (!YFQmBattleState::Instance().IsCreated()) {
            ASSERT_EQ(YFQmBattleState::Instance().CreateBattleObjects(), 1);
        }
        CreateEventEngine(RegisterScriptFunctions);
        L = GetEventEngine()->m_pLuaState;
        auto engine = std::make_unique<ScriptedFrameEngine>(&m_hooks);
        m_engine = engine.get();
        Set3DEngine(std::move(engine));
        std::string error;
        ASSERT_TRUE(GetApp()->CreateMainFrame(&error)) << error;
        GetApp()->RenderOneFrame();
        TakeSounds();
    }
    void TearDown() override {
        TakeSounds();
        ShellFixture::TearDown();
    }

    // Runs the action at the frame `frames` frames from now.
    void At(int frames, std::function<void()> action) {
        m_engine->m_actions.emplace_back(m_engine->m_frames + frames, std::move(action));
    }
    // A left (or right) press and release at the design point, played by the message pump.
    static void PostClick(float x, float y, bool right = false) {
        using namespace yf::platform;
        const MouseButton button = right ? MouseButton::Right : MouseButton::Left;
        const uint32_t held = right ? ButtonRightHeld : ButtonLeftHeld;
        GetMessagePump().Post(Message::Mouse(MessageKind::MouseMove, MouseButton::None, x, y, 0));
        GetMessagePump().Post(Message::Mouse(MessageKind::MouseButtonDown, button, x, y, held));
        GetMessagePump().Post(Message::Mouse(MessageKind::MouseButtonUp, button, x, y, 0));
    }
    void ClickAt(int frames, float x, float y, bool right = false) {
        At(frames, [x, y, right] { PostClick(x, y, right); });
    }
    // Runs frames until the condition holds (at most `limit`): whether it held.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            GetApp()->RenderOneFrame();
            GetApp()->PumpMessages(100);
        }
        return done();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            GetApp()->RenderOneFrame();
            GetApp()->PumpMessages(100);
        }
    }

    // The sound files asked for since the last call, in order.
    static std::vector<std::string> TakeSounds() {
        std::vector<std::string> files;
        YFSoundController& sound = YFSoundController::Instance();
        sound.VisitPostedCommands([&](const YFSoundCommand& c) { files.push_back(c.m_strFileName); });
        sound.StopThread();
        return files;
    }
    std::string Global(const char* name) {
        lua_getglobal(L, name);
        const char* s = lua_tostring(L, -1);
        std::string text = s ? s : "nil";
        lua_pop(L, 1);
        return text;
    }
    // Every registered window with that own name, oldest first.
    static std::vector<YFGuiWindow*> AllNamed(const std::string& name) {
        const YFWindowManager& wm = YFWindowManager::Instance();
        const std::string suffix = ":" + name;
        std::vector<YFGuiWindow*> found;
        // Ids run on through the process: every registered window is looked at, however high its id.
        const int32_t count = wm.GetWindowCount();
        int32_t seen = 0;
        for (int32_t id = 1; id > 0 && seen < count; ++id) {
            YFGuiWindow* w = wm.FindWindow(id);
            seen += w ? 1 : 0;
            if (w && w->m_strName.size() > suffix.size() &&
                w->m_strName.compare(w->m_strName.size() - suffix.size(), suffix.size(), suffix) == 0)
                found.push_back(w);
        }
        return found;
    }
    // A left click on the middle of a window.
    static void ClickWindow(const YFGuiWindow* window) {
        YFGuiRect r;
        ASSERT_NE(window, nullptr);
        ASSERT_GT(window->GetScreenRect(&r), 0);
        PostClick(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The newest registered window with that own name ("title_window"), or null.
    static YFGuiWindow* FindNamed(const std::string& name) {
        const std::vector<YFGuiWindow*> found = AllNamed(name);
        return found.empty() ? nullptr : found.back();
    }

    // The colour of a sprite of the engine's 2D layer (0 when there is none).
    static uint32_t SpriteColour(int32_t spriteId) {
        const YFSprite* sprite = Get3DEngine() ? Get3DEngine()->m_sprites.FindSprite(spriteId) : nullptr;
        return sprite ? sprite->m_dwColor : 0u;
    }
    // The text of a text sprite (Shift-JIS), empty when there is none.
    static std::string SpriteText(int32_t spriteId) {
        const YF3DEngine* engine = Get3DEngine();
        const auto* sprite =
            engine ? dynamic_cast<const YFTextSprite*>(engine->m_sprites.FindSprite(spriteId)) : nullptr;
        const YFFont* font = sprite ? engine->m_sprites.GetFont(sprite->m_nFontId) : nullptr;
        const YFFontText* text = font ? font->FindText(sprite->m_nTextId) : nullptr;
        std::string bytes;
        if (!text)
            return bytes;
        for (char16_t code : text->m_codes) {
            char out[3] = {};
            YFFont::CodeToBytes(code, out);
            bytes += out;
        }
        return bytes;
    }

    // The engine's clean-up empties the reference manager's categories: each test has its own.
    yf::ScopedReferenceManager m_refs;
    ScriptedFrameEngine* m_engine = nullptr;
};

} // namespace yf::test
