/*
 * Tests of the queue that runs script tasks one after another, and of the Lua functions that
 * scripts use to queue the next event, pump messages and reach files. A running script adds its
 * successor to the same queue, and the loop goes on until a script asks to quit, a task fails or
 * no task is left. The tests keep their results in Lua globals, because all scripts share the
 * fixture's Lua state. The message pump is shared between tests, so it is emptied along with the
 * fixture's own state.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/window/message_pump.h"
#include "runtime/lua_adapter.h"
#include "runtime/script_runner.h"
#include "runtime/task_queue.h"
#include "script_fixture.h"

namespace {

class TaskQueueTest : public ScriptFixture {
protected:
    std::string Event(const std::string& body) { return "return function()\n" + body + "\nend\n"; }
    void TearDown() override {
        // Messages left behind, such as the one after a quit, would otherwise reach the next test.
        yf::platform::GetMessagePump().Clear();
        ScriptFixture::TearDown();
    }
};

} // namespace

TEST_F(TaskQueueTest, ScriptsQueueTheNextEventUntilOneQuits) {
    Loose("ev/init.lua", Event("log = 'init' YFSetNextEvent('second', 'ev') return 0"));
    Loose("ev/second.lua", Event("log = log .. ',second' YFSetNextEvent('third', 'ev') return 0"));
    // The -1 becomes the quit code -7, which ends the loop without the box for an empty queue.
    Loose("ev/third.lua", Event("log = log .. ',third' return -1"));
    // Only the first task is queued from here; the scripts add the other two while the loop runs.
    GetTaskQueue().PushBack(std::make_unique<YFScriptTask>("init", "ev"));
    EXPECT_EQ(GetTaskQueue().RunTasks(), -7);
    EXPECT_TRUE(Boxes().empty());
    lua_getglobal(L, "log");
    EXPECT_STREQ(lua_tostring(L, -1), "init,second,third");
    lua_pop(L, 1);
}

TEST_F(TaskQueueTest, DryQueueEndsWithItsBox) {
    Loose("ev/init.lua", Event("return 0"));
    GetTaskQueue().PushBack(nullptr); // skipped
    GetTaskQueue().PushBack(std::make_unique<YFScriptTask>("init", "ev"));
    // Running dry gives 0 and a box, which tells it apart from a requested quit.
    EXPECT_EQ(GetTaskQueue().RunTasks(), 0);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{Sjis("Error: 実行するタスクがありません。ゲームを終了します。")}));
}

TEST_F(TaskQueueTest, FailedTaskShowsFolderThenName) {
    GetTaskQueue().PushBack(std::make_unique<YFScriptTask>("missing", "ev"));
    // This task must not run. It is the one still queued at the end, as the failed task has
    // already been taken out.
    GetTaskQueue().PushBack(std::make_unique<YFScriptTask>("never", "ev"));
    EXPECT_EQ(GetTaskQueue().RunTasks(), -1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           Sjis("Error: スクリプト< ev / missing >が実行できません。ゲームを終了します。")}));
    EXPECT_EQ(GetTaskQueue().Size(), 1u) << "the loop stops at the failed task";
}

TEST_F(TaskQueueTest, SetNextEventChecksItsArguments) {
    struct Case {
        const char* call;
        const char* box;
    };
    // Backslashes are escaped once for C++ and once for Lua, so four in the source make one in the
    // script name. The box shows the folder before the name, the reverse of the argument order.
    const Case cases[] = {
        {"YFSetNextEvent('a')", "Script Err at setnextevent : bad arg(2) type : not string"},
        {"YFSetNextEvent('a', {})", "Script Err at setnextevent : bad arg(2) type : not string"},
        {"YFSetNextEvent('a', 'ev', 3)", "Script Err at setnextevent : bad arguments num = 3"},
        {"YFSetNextEvent('..\\\\..\\\\x', 'ev')",
         "Script Err at setnextevent : bad script name < ev / ..\\..\\x >"},
        {"YFSetNextEvent('x', '..')", "Script Err at setnextevent : bad script name < .. / x >"},
    };
    for (const Case& c : cases) {
        m_sink.Clear();
        std::string output;
        // A refused call only shows its box. The script around it carries on and completes with 1,
        // and nothing is queued.
        EXPECT_EQ(YFEventEngine::ExecEventText(c.call, output), 1) << c.call << output;
        EXPECT_EQ(Boxes(), (std::vector<std::string>{c.box})) << c.call;
        EXPECT_TRUE(GetTaskQueue().Empty()) << c.call;
    }
    std::string output;
    EXPECT_EQ(YFEventEngine::ExecEventText("YFSetNextEvent(12, 'ev')", output), 1);
    ASSERT_EQ(GetTaskQueue().Size(), 1u) << "a number passes as a string";
}

TEST_F(TaskQueueTest, TestLoopPumpsMessagesAndReportsQuit) {
    using yf::platform::Message;
    using yf::platform::MessageKind;
    std::vector<MessageKind> handled;
    // The handler refers to the local vector, so it is removed at the end of the test before the
    // vector is destroyed.
    GetApp()->SetMessageHandler([&](const Message& m) { handled.push_back(m.kind); });
    auto& pump = yf::platform::GetMessagePump();
    pump.PostCommand(1);
    pump.PostCommand(2);
    pump.PostQuit();
    pump.PostCommand(3);
    std::string output;
    // The first two calls see no quit and give 0; the last one meets the quit and gives -1. Both
    // commands ahead of the quit reach the handler, and the one behind it does not.
    ASSERT_EQ(
        YFEventEngine::ExecEventText("r0 = YFTestLoop(0) r1 = YFTestLoop(1) r2 = YFTestLoop(100)", output),
        1);
    for (const char* name : {"r0", "r1"}) {
        lua_getglobal(L, name);
        EXPECT_EQ(lua_tonumber(L, -1), 0) << name;
        lua_pop(L, 1);
    }
    lua_getglobal(L, "r2");
    EXPECT_EQ(lua_tonumber(L, -1), -1);
    lua_pop(L, 1);
    EXPECT_EQ(handled.size(), 2u);
    EXPECT_TRUE(GetApp()->m_bQuit);
    Message left;
    EXPECT_TRUE(pump.Next(left)) << "messages behind the quit stay queued";
    EXPECT_EQ(left.command, 3);
    GetApp()->SetMessageHandler(nullptr);
}

TEST_F(TaskQueueTest, IoFunctionsStayInsideTheGameFolder) {
    std::string output;
    ASSERT_EQ(YFEventEngine::ExecEventText("missing = (writeto('savedata\\\\note.txt') == nil)", output), 1);
    lua_getglobal(L, "missing");
    EXPECT_TRUE(lua_toboolean(L, -1)) << "the folder does not exist yet";
    lua_pop(L, 1);
    // Writing a file creates the savedata folder, which the failed writeto above did not do.
    m_dir.Write("savedata/.keep", std::string());
    // The writeto call without a name closes the output, so the text is in the file before it is
    // read back. The name is then given in capitals to check that case is ignored.
    ASSERT_EQ(YFEventEngine::ExecEventText("writeto('savedata\\\\note.txt') write('hello ', 42) writeto()\n"
                                           "readfrom('SAVEDATA\\\\NOTE.TXT') text = read('*l') readfrom()",
                                           output),
              1)
        << output;
    lua_getglobal(L, "text");
    EXPECT_STREQ(lua_tostring(L, -1), "hello 42");
    lua_pop(L, 1);

    // dofile runs a script of the game folder and passes its results on, as dostring does.
    m_dir.Write("ev/lib.lua", "libValue = 7 return 1, 'two'");
    // Both results of the script come through, so b is 'two'. For a file that is absent, dofile
    // gives nil and a message instead of raising an error, so the text still completes.
    ASSERT_EQ(YFEventEngine::ExecEventText("a, b = dofile('EV\\\\LIB.LUA') c, d = dofile('ev\\\\none.lua')",
                                           output),
              1)
        << output;
    // lua_tostring also converts numbers, so the numeric results can be compared as text.
    for (const auto& [name, expected] : std::vector<std::pair<const char*, const char*>>{
             {"a", "1"}, {"b", "two"}, {"libValue", "7"}, {"d", "file error"}}) {
        lua_getglobal(L, name);
        EXPECT_STREQ(lua_tostring(L, -1), expected) << name;
        lua_pop(L, 1);
    }
    lua_getglobal(L, "c");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);

    // Each snippet leaves its verdict in the global ok, which the next one overwrites, so it is
    // read after every run. pcall turns a raised error into false, so "not pcall" is true when the
    // call raises.
    for (const char* code :
         {"f = openfile('/etc/passwd', 'r') ok = (f == nil)",
          "f = openfile('..\\\\outside.txt', 'w') ok = (f == nil)", "ok = (io.open('/etc/hostname') == nil)",
          "ok = (readfrom('C:\\\\x.txt') == nil)",
          "ok = not pcall(execute, 'echo hi') and not pcall(os.execute, 'echo hi')",
          "ok = (io.popen == nil) and (loadfile == nil) and (require == nil)",
          "ok = (dofile('/etc/passwd') == nil)"}) {
        ASSERT_EQ(YFEventEngine::ExecEventText(code, output), 1) << code << output;
        lua_getglobal(L, "ok");
        EXPECT_TRUE(lua_toboolean(L, -1)) << code;
        lua_pop(L, 1);
    }
}
