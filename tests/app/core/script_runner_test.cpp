/*
 * Tests of running event scripts: finding the file in the pack or loose, loading it, calling the
 * function its chunk returns and turning the outcome into 1, -1 or -7. The tests write scripts
 * into the fixture's game folder, run them and then read Lua globals, recorded message boxes,
 * stack height and nesting depth. Small C functions registered with each new engine let a script
 * start another run, identify its argument or raise an error. Calls of a named Lua function and of
 * plain event text are tested the same way, with their own rules for results and messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/lua_adapter.h"
#include "runtime/script_runner.h"
#include "script_fixture.h"

namespace {

// Serves as a unique address to pass through the runner; the value is not used.
int g_marker = 0;

// testRun(name, folder): RunScript from inside a script.
int TestRun(lua_State* L) {
    // The code of the inner run goes back to the calling script as a number, so a script can
    // record how a nested run ended.
    lua_pushnumber(L, RunScript(lua_tostring(L, 1), lua_tostring(L, 2)));
    return 1;
}

// testArg(u): 1 when u is the pointer the test handed to the runner.
int TestArg(lua_State* L) {
    lua_pushnumber(L, yf::lua::ToUserPointer(L, 1) == &g_marker ? 1 : 0);
    return 1;
}

// A function that raises a script error, which ends the script.
int LoadMap(lua_State* L) {
    // There is no return after this call because the error leaves the C function and unwinds to
    // the protected call around the script.
    yf::lua::Error(L, "loadmap: bad argument number");
}

void RegisterTestFunctions(lua_State* L) {
    lua_register(L, "testRun", TestRun);
    lua_register(L, "testArg", TestArg);
    lua_register(L, "yfMapLoad", LoadMap);
}

class RunnerTest : public ScriptFixture {
protected:
    // SetUp calls this while it creates the engine, so the functions exist before a test body
    // starts.
    YFScriptRegistrar Registrar() override { return RegisterTestFunctions; }
    // The chunk itself only returns a function; the body runs when the runner calls that function
    // with its argument.
    std::string Event(const std::string& body) { return "return function(arg)\n" + body + "\nend\n"; }
};

} // namespace

TEST_F(RunnerTest, EventResultsMapToTheSystemCodes) {
    struct Case {
        const char* body;
        int expected;
    };
    // The expectations fit a result cut toward zero: -1.7 counts as -1 and gives -7, 0.5 counts as
    // 0 and gives 1, 1.5 counts as 1 and gives -1. No result or a non-numeric string counts as 0,
    // and 1e300, too large for an int, is a failure.
    const Case cases[] = {
        {"return 0", 1},      {"", 1},          {"return 'abc'", 1}, {"return -1", -7},
        {"return -1.7", -7},  {"return 2", -1}, {"return 1.5", -1},  {"return 0.5", 1},
        {"return 1e300", -1},
    };
    for (const Case& c : cases) {
        // The same file is rewritten for each case, so every run has to read it again.
        Loose("ev/result.lua", Event(c.body));
        EXPECT_EQ(RunScript("result", "ev"), c.expected) << c.body;
    }
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(yf::ScriptNestingDepth(), 0);
}

TEST_F(RunnerTest, QuitFlagTurnsEveryCompletedRunIntoQuit) {
    Loose("ev/done.lua", Event("return 0"));
    // Without the flag, this script's 0 would give 1.
    GetApp()->m_bQuit = true;
    EXPECT_EQ(RunScript("done", "ev"), -7);
}

TEST_F(RunnerTest, ArgumentReachesTheEventFunctionAsUserData) {
    Loose("ev/arg.lua", Event("if testArg(arg) == 1 and type(arg) == 'userdata' then return 0 end return 2"));
    EXPECT_EQ(RunScript("arg", "ev", &g_marker), 1);
    // With no argument, testArg does not see the marker, so the script returns 2, which maps to
    // -1.
    EXPECT_EQ(RunScript("arg", "ev"), -1);
}

TEST_F(RunnerTest, MissingScriptFailsWithoutABox) {
    EXPECT_EQ(RunScript("nothing", "ev"), -1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RunnerTest, PackMemberComesFirstAndExtensionsAreCut) {
    // Each script writes its own source into the global result, which shows which file was chosen
    // when several share a name.
    Pack({{"ev\\init.lb", Event("result = 'pack lb' return 0")},
          {"ev\\init.lua", Event("result = 'pack lua' return 0")},
          {"ev\\only.lua", Event("result = 'pack only lua' return 0")},
          {"ev\\a.b.lua", Event("result = 'a.b' return 0")}});
    Loose("ev/init.lua", Event("result = 'loose' return 0"));
    Loose("ev/loose.lua", Event("result = 'loose only' return 0"));
    struct Case {
        const char* name;
        const char* result;
    };
    // One extension is cut before the search: "a.b.c" becomes "a.b" and finds a.b.lua, and
    // "loose.lb" becomes "loose" and finds loose.lua. For init, the pack's .lb wins over the
    // pack's .lua and over the loose file.
    for (const Case c : {Case{"init.lua", "pack lb"}, Case{"INIT", "pack lb"}, Case{"only", "pack only lua"},
                         Case{"a.b.c", "a.b"}, Case{"loose.lb", "loose only"}}) {
        ASSERT_EQ(RunScript(c.name, "ev"), 1) << c.name;
        lua_getglobal(L, "result");
        EXPECT_STREQ(lua_tostring(L, -1), c.result) << c.name;
        lua_pop(L, 1);
    }
}

TEST_F(RunnerTest, PackMemberFailingItsCheckGivesWayToTheLooseFile) {
    Pack({{"ev\\damaged.lua", Event("result = 'pack' return 0")}});
    // The member stays in the pack but no longer passes its check, so the search must go on as if
    // it were absent.
    m_dir.DamageLastMemberCheck("data/ev.pak");
    EXPECT_EQ(RunScript("damaged", "ev"), -1); // no loose file: the run fails
    Loose("ev/damaged.lua", Event("result = 'loose' return 0"));
    ASSERT_EQ(RunScript("damaged", "ev"), 1);
    lua_getglobal(L, "result");
    EXPECT_STREQ(lua_tostring(L, -1), "loose");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RunnerTest, LooseLbComesBeforeLua) {
    Loose("ev/both.lb", Event("result = 'lb' return 0"));
    Loose("ev/both.lua", Event("result = 'lua' return 0"));
    ASSERT_EQ(RunScript("both", "ev"), 1);
    lua_getglobal(L, "result");
    EXPECT_STREQ(lua_tostring(L, -1), "lb");
}

TEST_F(RunnerTest, ScriptSizeLimit) {
    const std::string event = Event("return 0");
    // Trailing spaces are harmless to Lua and pad the script to exactly kScriptBufferSize - 1
    // bytes, the largest size that runs. One more space makes it kScriptBufferSize bytes, which is
    // refused.
    const std::string fits = event + std::string(kScriptBufferSize - 1 - event.size(), ' ');
    Loose("ev/fits.lua", fits);
    EXPECT_EQ(RunScript("fits", "ev"), 1);
    Loose("ev/large.lua", fits + " ");
    EXPECT_EQ(RunScript("large", "ev"), -1);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{Sjis("Error: LUAスクリプトがバッファサイズを越えています。")}));

    // A pack member that large is passed over without a box for the loose file.
    m_sink.Clear();
    Pack({{"ev\\large.lua", fits + " "}});
    Loose("ev/large.lua", Event("result = 'loose' return 0"));
    EXPECT_EQ(RunScript("large", "ev"), 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RunnerTest, SyntaxErrorShowsTheAlertThenTheLoadErrorWithTheGivenName) {
    Loose("ev/broken.lua", "return function( x = = 1 end");
    EXPECT_EQ(RunScript("broken.lua", "ev"), -1);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // rfind with start position 0 tests for a prefix, so the rest of Lua's own message may vary.
    EXPECT_EQ(boxes[0].rfind("LUA Alert: broken.lua:1:", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1], Sjis("Luaスクリプト<broken.lua>ロードエラー（おそらく文法エラー）"));
    EXPECT_EQ(yf::ScriptNestingDepth(), 0);
}

TEST_F(RunnerTest, RaisedScriptErrorAbandonsTheScriptWithTheRuntimeErrorBox) {
    Loose("ev/map.lua", Event("yfMapLoad() result = 'went on' return 0"));
    EXPECT_EQ(RunScript("map", "ev"), -1);
    // A raised error gives two boxes: the alert with the bare message, then the runner's box with
    // the same message behind its heading.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"LUA Alert: loadmap: bad argument number",
                                                 Sjis("Script ランタイムエラー : ") +
                                                     "loadmap: bad argument number"}));
    // A nil here shows that the statement after the failing call never ran.
    lua_getglobal(L, "result");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(yf::ScriptLastError(), "loadmap: bad argument number");
}

TEST_F(RunnerTest, ChunkWithoutEventFunctionIsARuntimeError) {
    // The chunk loads and runs without error but returns no function to call, so the failure comes
    // after loading and carries the runtime heading.
    Loose("ev/plain.lua", "x = 1");
    EXPECT_EQ(RunScript("plain", "ev"), -1);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind(Sjis("Script ランタイムエラー : "), 0), 0u);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RunnerTest, ForceExceptionIsAScriptError) {
    Loose("ev/crash.lua", Event("yfForceException() return 0"));
    EXPECT_EQ(RunScript("crash", "ev"), -1);
    EXPECT_EQ(Boxes().front(), "LUA Alert: yfForceException: forced script error");
}

TEST_F(RunnerTest, SixRunsNestAndTheSeventhIsRefused) {
    // Each run keeps its own number in a local, because deeper runs raise the global depth before
    // the result is stored. The sixth run starts a seventh, gets -1 and still returns 0, so the
    // fifth records 1.
    Loose("ev/nest.lua", Event("depth = (depth or 0) + 1\n"
                               "local mine = depth\n"
                               "results = results or {}\n"
                               "results[mine] = testRun('nest', 'ev')\n"
                               "return 0"));
    EXPECT_EQ(RunScript("nest", "ev"), 1);
    lua_getglobal(L, "depth");
    EXPECT_EQ(lua_tonumber(L, -1), 6);
    lua_getglobal(L, "results");
    lua_rawgeti(L, -1, 6);
    EXPECT_EQ(lua_tonumber(L, -1), -1) << "the seventh run is refused";
    // The value pushed by the previous read has moved the table from index -1 to -2.
    lua_rawgeti(L, -2, 5);
    EXPECT_EQ(lua_tonumber(L, -1), 1);
    lua_settop(L, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(yf::ScriptNestingDepth(), 0);
}

TEST_F(RunnerTest, NamesCannotLeaveTheGameFolders) {
    m_dir.Write("outside.lua", Event("escaped = 1 return 0"));
    Loose("ev/ok.lua", Event("return 0"));
    // The names and folders with parent steps or an absolute path all fail, even "..\\data\\ev",
    // which would lead back to the existing folder of ok.lua.
    EXPECT_EQ(RunScript("..\\..\\outside", "ev"), -1);
    EXPECT_EQ(RunScript("outside", ".."), -1);
    EXPECT_EQ(RunScript("ok", "..\\data\\ev"), -1);
    EXPECT_EQ(RunScript("/etc/passwd", "ev"), -1);
    EXPECT_EQ(RunScript("ok", "EV"), 1) << "folders match without regard to case";
    lua_getglobal(L, "escaped");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(RunnerTest, CallScriptFunction) {
    ASSERT_EQ(yf::lua::DoString(L, "function good(u) called = testArg(u) return 5 end\n"
                                   "function bad() yfMapLoad() end"),
              yf::lua::kOk);
    lua_settop(L, 0);
    // Unlike an event result, the 5 returned by the function does not matter: a completed call
    // gives 1, where an event returning 5 would fail.
    EXPECT_EQ(CallScriptFunction("good", &g_marker), 1);
    lua_getglobal(L, "called");
    EXPECT_EQ(lua_tonumber(L, -1), 1);
    lua_settop(L, 0);
    // Repeated failures must leave nothing on the stack, which the height check below would show.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CallScriptFunction("undefined"), -1);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_TRUE(Boxes().empty());

    EXPECT_EQ(CallScriptFunction("bad"), -1);
    // Only the alert appears here; the second box that RunScript adds for a runtime error is
    // absent.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"LUA Alert: loadmap: bad argument number"}));
    GetApp()->m_bQuit = true;
    EXPECT_EQ(CallScriptFunction("good"), -7);
    EXPECT_EQ(yf::ScriptNestingDepth(), 0);
}

TEST_F(RunnerTest, ExecEventText) {
    struct Case {
        const char* text;
        int result;
        std::string output;
    };
    // Messages for quit, syntax and runtime errors are returned in the output string instead of a
    // runner's box, while an ordinary failing result such as 3 leaves it empty.
    const Case cases[] = {
        {"", 1, ""},
        {"return 0", 1, ""},
        {"return 3", -1, ""},
        {"return -1", -7, Sjis("終了要求がきました。")},
        {"x = = 2", -1, Sjis("Luaスクリプト実行エラー（おそらく文法エラー）")},
        {"yfMapLoad()", -1, Sjis("Script ランタイムエラー : ") + "loadmap: bad argument number"},
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(YFEventEngine::ExecEventText(c.text, output), c.result) << c.text;
        EXPECT_EQ(output, c.output) << c.text;
    }
    EXPECT_EQ(lua_gettop(L), 0);
    // The quit flag is not consulted here.
    GetApp()->m_bQuit = true;
    std::string output;
    EXPECT_EQ(YFEventEngine::ExecEventText("return 0", output), 1);
}

TEST_F(RunnerTest, ExecEventTextWithoutEngineOrAtTheLimit) {
    // Runs one to five each start the next. The sixth, at the nesting limit, tries to execute text
    // instead, and that attempt is refused because text counts as one more level.
    Loose("ev/deep.lua", Event("depth = (depth or 0) + 1\n"
                               "if depth < 6 then testRun('deep', 'ev') return 0 end\n"
                               "ok, out = testExec('return 0')\n"
                               "return 0"));
    // Hands both the code and the output text back to Lua, hence two results. The lambda captures
    // nothing, which lets it convert to a plain C function pointer.
    lua_register(L, "testExec", [](lua_State* S) {
        std::string output;
        lua_pushnumber(S, YFEventEngine::ExecEventText("return 0", output));
        lua_pushstring(S, output.c_str());
        return 2;
    });
    EXPECT_EQ(RunScript("deep", "ev"), 1);
    lua_getglobal(L, "ok");
    EXPECT_EQ(lua_tonumber(L, -1), -1);
    lua_getglobal(L, "out");
    EXPECT_STREQ(lua_tostring(L, -1), "YFEventEngine::ExecEventText() re-entried : error \n");
    lua_settop(L, 0);

    // L belonged to this engine, so nothing below may use it. TearDown deletes the engine again,
    // so a second deletion has to be harmless.
    DeleteEventEngine();
    std::string output;
    EXPECT_EQ(YFEventEngine::ExecEventText("return 0", output), -1);
    EXPECT_EQ(output, "YFEventEngine::ExecEventText() not initialized pEngine = NULL\n");
    EXPECT_EQ(RunScript("deep", "ev"), -1);
    EXPECT_EQ(CallScriptFunction("YFForceGC"), -1);
}

TEST_F(RunnerTest, EngineDefinesItsLuaFunctions) {
    for (const char* name : {"YFSetNextEvent", "YFTestLoop", "YFTestMessage", "YFTestIntMessage", "yfAlert",
                             "yfForceException", "_ERRORMESSAGE", "YFForceGC", "YFDoLoop"}) {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_isfunction(L, -1)) << name;
        lua_pop(L, 1);
    }
    std::string output;
    EXPECT_EQ(YFEventEngine::ExecEventText("YFTestMessage('x') YFTestIntMessage(3) yfAlert('hello')", output),
              1);
    // Of the three calls, only yfAlert opens a box.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"LUA Alert: hello"}));
}
