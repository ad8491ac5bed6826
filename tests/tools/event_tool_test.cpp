// The event-run tool runs typed text as the body of an event function and reports the outcome.
#include <gtest/gtest.h>

#include "platform/text/sjis.h"
#include "runtime/event_engine.h"
#include "runtime/script_runner.h"
#include "tools/event_tool.h"
#include "tools/tool_command_queue.h"

namespace {

using yf::platform::Sjis;

// Runs event text through the tool both directly and by way of the tool command queue, then judges
// the outcome by the start of the message, since engine text may follow it. The event engine is
// shared global state, so it is created before each test and deleted after it. OnRun only queues
// work, and RunPending must execute it before a result can be read.
class EventToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(CreateEventEngine(nullptr), nullptr); }
    void TearDown() override {
        GetToolCommands().Clear();
        DeleteEventEngine();
    }
    static bool StartsWith(const std::string& text, const std::string& prefix) {
        return text.rfind(prefix, 0) == 0;
    }
    CDialogEvent m_tool;
};

TEST_F(EventToolTest, AnEmptyTextEndsNormally) {
    m_tool.m_strText.clear();
    ASSERT_TRUE(m_tool.RunNow(m_tool.m_strText));
    EXPECT_TRUE(StartsWith(m_tool.m_strMessage, Sjis("イベントの実行が終了しました。\r\n")))
        << m_tool.m_strMessage;
    EXPECT_FALSE(m_tool.IsRunning());
}

TEST_F(EventToolTest, ASyntaxErrorIsReportedWithTheEnginesMessage) {
    // RunNow returns true even though the text fails; the failure shows only in the message.
    ASSERT_TRUE(m_tool.RunNow("x = = 1"));
    const std::string prefix = Sjis("イベントがエラー終了しました。\r\n");
    ASSERT_TRUE(StartsWith(m_tool.m_strMessage, prefix)) << m_tool.m_strMessage;
    EXPECT_GT(m_tool.m_strMessage.size(), prefix.size()); // the engine's text follows
}

TEST_F(EventToolTest, TheRunIsQueuedAndTheButtonWaits) {
    m_tool.m_strText = "g_toolRan = 7";
    m_tool.OnRun();
    EXPECT_TRUE(m_tool.IsRunning());
    EXPECT_EQ(m_tool.m_strMessage, Sjis("イベントを実行中です。"));
    m_tool.OnRun(); // disabled: nothing more queued
    EXPECT_EQ(GetToolCommands().Size(), 1u);
    GetToolCommands().RunPending();
    EXPECT_FALSE(m_tool.IsRunning());
    EXPECT_TRUE(StartsWith(m_tool.m_strMessage, Sjis("イベントの実行が終了しました。")))
        << m_tool.m_strMessage;
    // lua_getglobal pushes one value, so one pop leaves the stack balanced for later users of this
    // state.
    lua_State* L = GetEventEngine()->m_pLuaState;
    lua_getglobal(L, "g_toolRan");
    EXPECT_EQ(lua_tonumber(L, -1), 7);
    lua_pop(L, 1);

    m_tool.OnClear();
    EXPECT_TRUE(m_tool.m_strText.empty());
    EXPECT_TRUE(m_tool.m_strMessage.empty());
}

TEST_F(EventToolTest, WithoutAScriptStateTheRunFails) {
    // TearDown calls DeleteEventEngine again, so that call has to accept an engine already gone.
    DeleteEventEngine();
    ASSERT_TRUE(m_tool.RunNow("return 1"));
    EXPECT_TRUE(StartsWith(m_tool.m_strMessage, Sjis("イベントがエラー終了しました。")))
        << m_tool.m_strMessage;
}

} // namespace
