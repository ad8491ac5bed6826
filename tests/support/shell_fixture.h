#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/script_registration.h"
#include "app/yrfviewer_app.h"
#include "app/yrfviewer_view.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "game/saves/flag_store.h"
#include "game_folder.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/gfx/recording_device.h"
#include "platform/text/sjis.h"
#include "platform/window/clock.h"
#include "platform/window/headless.h"
#include "platform/window/message_pump.h"
#include "runtime/event_engine.h"
#include "runtime/input_device.h"
#include "runtime/script_runner.h"
#include "runtime/task_queue.h"
#include "script_probes.h"

// An engine root that notes every device hook it receives, in order.
class HookLogEngine : public YF3DEngine {
public:
    explicit HookLogEngine(std::vector<std::string>* log) : m_log(log) {}
    int32_t OneTimeSceneInit() override { return Note("OneTimeSceneInit", YF3DEngine::OneTimeSceneInit()); }
    int32_t InitDeviceObjects() override {
        return Note("InitDeviceObjects", YF3DEngine::InitDeviceObjects());
    }
    int32_t RestoreDeviceObjects() override {
        return Note("RestoreDeviceObjects", YF3DEngine::RestoreDeviceObjects());
    }
    int32_t InvalidateDeviceObjects() override {
        return Note("InvalidateDeviceObjects", YF3DEngine::InvalidateDeviceObjects());
    }
    int32_t DeleteDeviceObjects() override {
        return Note("DeleteDeviceObjects", YF3DEngine::DeleteDeviceObjects());
    }
    int32_t FinalCleanup() override { return Note("FinalCleanup", YF3DEngine::FinalCleanup()); }
    int32_t OnScreenSizeChanged() override {
        return Note("OnScreenSizeChanged", YF3DEngine::OnScreenSizeChanged());
    }
    int32_t Render() override {
        if (m_failRender)
            return yf::gfx::kFail;
        m_renderedAt.push_back(GetMotionTime());
        return YF3DEngine::Render();
    }

    bool m_failRender = false;
    std::vector<double> m_renderedAt; // the motion time of every frame drawn

private:
    int32_t Note(const char* name, int32_t result) {
        m_log->push_back(name);
        return result;
    }
    std::vector<std::string>* m_log;
};

// The application set up in this process as the start-up does, without a window: headless, a
// fixed-step clock, the game folder in a temporary directory, the script engine with the game's
// functions, an engine root that logs its hooks, and the main frame with its view after the
// first paint on a recording device. Message boxes are recorded.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        yf::platform::SetHeadless(true);
        yf::platform::SetClock(&m_clock);
        yf::platform::SetMessageBoxSink(&m_sink);
        yf::platform::GetMessagePump().Clear();
        YFQmFlagStore::Instance().ClearSystemInts();
        YFQmFlagStore::Instance().ClearSystemStrings();
        GetApp()->m_bQuit = false;
        GetApp()->m_cmdInfo = YFCommandLineInfo{};
        GetApp()->ClearExitCode();
        GetTaskQueue().Clear();
        GetApp()->SetGraphicsSystemFactory([this](std::string*) {
            auto system = std::make_unique<yf::gfx::RecordingSystem>(m_adapters);
            m_system = system.get();
            return std::unique_ptr<yf::gfx::System>(std::move(system));
        });
        GetApp()->SetDeviceDialogRunner([this](yf::platform::DeviceDialogModel& model) {
            ++m_dialogs;
            if (m_dialogAnswer)
                return m_dialogAnswer(model);
            return model.PressDefault();
        });
    }

    void TearDown() override {
        GetApp()->Shutdown();
        GetApp()->SetGraphicsSystemFactory(nullptr);
        GetApp()->SetDeviceDialogRunner(nullptr);
        GetApp()->m_bQuit = false;
        GetApp()->m_cmdInfo = YFCommandLineInfo{};
        yf::platform::GetMessagePump().Clear();
        YFQmFlagStore::Instance().ClearSystemInts();
        YFQmFlagStore::Instance().ClearSystemStrings();
        // The process has one input device: the next test starts with no key held, as a new run
        // of the program does (Create starts from a clean key state; a key a test held stays
        // in the polled state through Release).
        GetInputDevice().Create(nullptr);
        GetInputDevice().Release();
        GetInputDevice().ClearEvents();
        yf::platform::SetMessageBoxSink(nullptr);
        yf::platform::SetClock(nullptr);
        yf::platform::SetHeadless(false);
    }

    // The script engine, the engine root and the main frame with its first paint. False when
    // the first paint left no device.
    bool Start() {
        CreateEventEngine(RegisterScriptFunctions);
        L = GetEventEngine() ? GetEventEngine()->m_pLuaState : nullptr;
        Set3DEngine(std::make_unique<HookLogEngine>(&m_hooks));
        std::string error;
        EXPECT_TRUE(GetApp()->CreateMainFrame(&error)) << error;
        return View() && View()->GetDevice();
    }

    CYrfviewerView* View() const { return GetView(); }
    HookLogEngine* Engine() const { return static_cast<HookLogEngine*>(Get3DEngine()); }
    yf::gfx::RecordingDevice* Device() const {
        return View() ? dynamic_cast<yf::gfx::RecordingDevice*>(View()->GetDevice()) : nullptr;
    }
    uint64_t Presents() const { return Device() ? Device()->TotalCount(yf::gfx::Call::Present) : 0; }

    // Runs a script text as an event function: 1, -1 or -7.
    int Exec(const std::string& text) {
        std::string output;
        return YFEventEngine::ExecEventText(text, output);
    }
    // Runs a script text through the file runner, as a task would: 1, -1 or -7.
    int RunScriptText(const std::string& body) {
        Loose("ev/script_text.lua", "return function()\n" + body + "\nend\n");
        return RunScript("script_text", "ev");
    }
    void Loose(const std::string& relative, const std::string& text) {
        m_dir.Write("data/" + relative, text);
    }

    std::vector<std::string> Boxes() { return yf::test::BoxTexts(m_sink, false); }
    static std::string Sjis(const char* utf8) { return yf::platform::Sjis(utf8); }

    // A reference manager of the test's own: the engine's final clean-up at the end of a test
    // deletes the categories of the one it used, and a later test's engine would count its
    // references (a character's shadow among them) in none, so that the next adjustment deletes
    // objects still drawn.
    yf::ScopedReferenceManager m_refs;
    yf::test::GameFolder m_dir; // the game root while the test runs
    yf::platform::RecordingMessageBoxSink m_sink;
    yf::platform::FixedStepClock m_clock{16, yf::platform::FixedStepClock::Mode::PerFrame, 1000000};
    std::vector<yf::gfx::AdapterDescription> m_adapters{yf::gfx::RecordingSystem::DefaultAdapter()};
    yf::gfx::RecordingSystem* m_system = nullptr;
    std::function<yf::platform::DeviceDialogOutcome(yf::platform::DeviceDialogModel&)> m_dialogAnswer;
    int m_dialogs = 0;
    std::vector<std::string> m_hooks;
    lua_State* L = nullptr;
};
