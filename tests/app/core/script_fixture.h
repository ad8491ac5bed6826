#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/event_engine.h"
#include "app/task_queue.h"
#include "app/yrfviewer_app.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_writer.h"
#include "memory_file.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"

// A game folder in a temporary directory, a fresh script engine with the test's own script
// functions, and the message boxes recorded.
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        yf::SetGameRoot(m_dir.Path());
        YFPackManager::Instance().Clear();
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
        YFPackManager::Instance().Clear();
        yf::SetGameRoot("");
    }

    virtual YFScriptRegistrar Registrar() { return nullptr; }

    // A loose script below data.
    void Loose(const std::string& relative, const std::string& text) {
        m_dir.Write("data/" + relative, text);
    }

    // data\ev.pak with the given members.
    void Pack(const std::map<std::string, std::string>& members) {
        yf::PackWriter writer;
        for (const auto& [name, text] : members)
            ASSERT_TRUE(writer.AddMember(name, std::vector<uint8_t>(text.begin(), text.end())));
        std::string error;
        m_dir.Write("data/.keep", std::string());
        ASSERT_TRUE(writer.Write(m_dir.File("data/ev.pak"), &error)) << error;
        YFPackManager::Instance().Clear();
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& record : m_sink.Records())
            texts.push_back(record.text);
        return texts;
    }

    static std::string Sjis(const char* utf8) { return yf::platform::Sjis(utf8); }

    yf::test::TempDir m_dir;
    yf::platform::RecordingMessageBoxSink m_sink;
    lua_State* L = nullptr;
};
