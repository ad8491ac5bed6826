#pragma once
// The engine root started on the recording device, with an event engine holding the 3D block of
// script functions and a sink that records every box.
#include <string>
#include <vector>

#include "engine/root/script/script_3d_functions.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "root_fixture.h"
#include "runtime/event_engine.h"
#include "script_probes.h"

namespace worldscripts {

class WorldScriptTest : public roottest::EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        yf::platform::SetMessageBoxSink(&m_sink);
        BeforeStart();
        Start();
        CreateEventEngine(Registrar());
        ASSERT_NE(GetEventEngine(), nullptr);
        L = GetEventEngine()->m_pLuaState;
    }
    void TearDown() override {
        DeleteEventEngine();
        yf::platform::SetMessageBoxSink(nullptr);
        EngineRootTest::TearDown();
    }
    // Files the game folder needs before the device comes.
    virtual void BeforeStart() {}
    // The script functions of the state (the 3D block unless a test needs more).
    virtual YFScriptRegistrar Registrar() const { return RegisterScript3DFunctions; }

    // Runs the text as an event body: 1 when it ran to its end, -1 when a script error ended it.
    int Run(const std::string& text) {
        std::string output;
        return YFEventEngine::ExecEventText(text, output);
    }
    // The boxes shown since the last call.
    std::vector<std::string> TakeBoxes() { return yf::test::BoxTexts(m_sink, true); }
    double Global(const char* name) { return yf::test::GlobalNumber(L, name); }
    bool IsNil(const char* name) { return yf::test::GlobalIsNil(L, name); }
    static std::string Sjis(const char* utf8) { return yf::platform::Sjis(utf8); }

    yf::platform::RecordingMessageBoxSink m_sink;
    lua_State* L = nullptr;
};

} // namespace worldscripts
