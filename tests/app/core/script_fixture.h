#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/yrfviewer_app.h"
#include "game_folder.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "runtime/event_engine.h"
#include "runtime/task_queue.h"
#include "script_probes.h"

// A game folder of its own, a fresh script engine with the test's own script
// functions, and the message boxes recorded.
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        yf::platform::SetMessageBoxSink(&m_sink);
        GetApp()->m_bQuit = false;
        GetTaskQueue().Clear();
        CreateEventEngine(Registrar());
        ASSERT_NE(GetEventEngine(), nullptr);
        L = GetEventEngine()->m_pLuaState;
        ASSERT_NE(L, nullptr);
    }

    void TearDown() override {
        DeleteEventEngine();
        GetTaskQueue().Clear();
        GetApp()->m_bQuit = false;
        yf::platform::SetMessageBoxSink(nullptr);
    }

    virtual YFScriptRegistrar Registrar() { return nullptr; }

    // A loose script below data.
    void Loose(const std::string& relative, const std::string& text) {
        m_dir.Write("data/" + relative, text);
    }

    // data\ev.pak with the given members.
    void Pack(const std::map<std::string, std::string>& members) {
        yf::test::GameFolder::Members bytes;
        for (const auto& [name, text] : members)
            bytes.emplace_back(name, std::vector<uint8_t>(text.begin(), text.end()));
        m_dir.WritePack("data/ev.pak", bytes);
    }

    std::vector<std::string> Boxes() { return yf::test::BoxTexts(m_sink, false); }

    static std::string Sjis(const char* utf8) { return yf::platform::Sjis(utf8); }

    yf::test::GameFolder m_dir; // the game root while the test runs
    yf::platform::RecordingMessageBoxSink m_sink;
    lua_State* L = nullptr;
};
