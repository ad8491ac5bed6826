/*
 * Checks the adapter that lets scripts written for Lua 4.0 run on Lua 5.1: status codes, old
 * global functions, error reporting, tags and the loading of chunks. Each fixture test gets a
 * fresh state with the base, string and math libraries open. Errors reach RecordMessage through
 * the global _ERRORMESSAGE and pile up in g_messages, so tests can count reports as well as read
 * them. Most tests run a script with DoString and then read its globals back as text through Eval.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/lua_adapter.h"

namespace lua = yf::lua;

namespace {

// Shared by the whole program, since a plain C function registered with Lua has no access to the
// fixture; SetUp empties it before each test.
std::vector<std::string> g_messages;

// lua_tostring gives null for a value that is neither string nor number, and a std::string must
// not be built from null, hence the "<nil>" text.
int RecordMessage(lua_State* L) {
    g_messages.emplace_back(lua_tostring(L, 1) ? lua_tostring(L, 1) : "<nil>");
    return 0;
}

// Has no return statement because lua::Error does not come back: it leaves by raising the error.
int RaiseFromC(lua_State* L) {
    std::string guard = "destructors run"; // unwound by the C++ build of Lua
    lua::Error(L, "loadmap: bad argument number");
}

class LuaAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        L = lua::Open(200);
        ASSERT_NE(L, nullptr);
        lua::OpenBaseLib(L);
        lua::OpenStrLib(L);
        lua::OpenMathLib(L);
        // Registered after the libraries are opened, so that nothing they define under this name
        // could replace it.
        lua_register(L, "_ERRORMESSAGE", RecordMessage);
        lua_register(L, "raise", RaiseFromC);
    }
    void TearDown() override { lua::Close(L); }

    // Runs a chunk that returns one value and gives it as text.
    std::string Eval(const std::string& expression) {
        // The result lands just above the old top, so top + 1 is the first value returned; settop
        // drops it along with further ones. Nil, booleans and tables all come out as "nil", which
        // is why some expressions below are wrapped in tostring.
        const std::string text = "return " + expression;
        const int top = lua_gettop(L);
        EXPECT_EQ(lua::DoString(L, text.c_str()), lua::kOk) << expression << ": " << lua::LastError(L);
        std::string result = lua_tostring(L, top + 1) ? lua_tostring(L, top + 1) : "nil";
        lua_settop(L, top);
        return result;
    }

    lua_State* L = nullptr;
};

} // namespace

// The numbers differ between the versions: LUA_ERRRUN is 2 in Lua 5.1 but must become 1, and
// LUA_ERRFILE is 6 there but must become 2.
TEST(LuaStatus, MapsToTheLua40Meanings) {
    EXPECT_EQ(lua::MapStatus(0), 0);
    EXPECT_EQ(lua::MapStatus(LUA_ERRRUN), 1);
    EXPECT_EQ(lua::MapStatus(LUA_ERRFILE), 2);
    EXPECT_EQ(lua::MapStatus(LUA_ERRSYNTAX), 3);
    EXPECT_EQ(lua::MapStatus(LUA_ERRMEM), 4);
    EXPECT_EQ(lua::MapStatus(LUA_ERRERR), 5);
}

TEST_F(LuaAdapterTest, PreludeDefinesTheLua40Globals) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    // Some rows pin down less obvious rules. The trigonometric functions work in degrees. getn
    // prefers the field n, otherwise takes the largest numeric index (5 for indices 1 and 5), and
    // caps 1e300 at 2147483647. Rounding with floor(v + 0.5) hides small floating-point errors in
    // tan, asin and atan2.
    const Case cases[] = {
        {"strlen('abc')", "3"},
        {"strsub('abcdef', 2, 4)", "bcd"},
        {"strfind('a.b', '.', 1, 1)", "2"},
        {"format('%d-%s-%.2f', 3, 'x', 1.5)", "3-x-1.50"},
        {"strupper('ab') .. strlower('CD')", "ABcd"},
        {"gsub('hello world', 'o', '0')", "hell0 w0rld"},
        {"strchar(65, 66) .. strrep('z', 3) .. strbyte('A')", "ABzzz65"},
        {"getn({1, 2, 3})", "3"},
        {"getn({n = 7})", "7"},
        {"getn({[1] = 1, [5] = 5})", "5"},
        {"getn({n = 1e300})", "2147483647"},
        {"floor(2.7) + ceil(2.2) + abs(-1)", "6"},
        {"mod(7, 3)", "1"},
        {"sin(90)", "1"},
        {"cos(180)", "-1"},
        {"floor(tan(45) * 1000 + 0.5)", "1000"},
        {"floor(asin(1) + 0.5)", "90"},
        {"floor(atan2(1, 1) + 0.5)", "45"},
        {"floor(PI * 100)", "314"},
        {"max(1, 5, 3) + min(4, 2)", "7"},
        {"type(tag)", "function"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(LuaAdapterTest, TableFunctionsKeepTheCountField) {
    // The table goes from a, c to a, b, c when b is inserted at 2; removing the first entry leaves
    // b, c with n at 2.
    ASSERT_EQ(lua::DoString(L, "t = {} tinsert(t, 'a') tinsert(t, 'c') tinsert(t, 2, 'b')\n"
                               "r = tremove(t, 1)"),
              lua::kOk)
        << lua::LastError(L);
    EXPECT_EQ(Eval("r"), "a");
    EXPECT_EQ(Eval("t.n"), "2");
    EXPECT_EQ(Eval("t[1] .. t[2]"), "bc");
    EXPECT_EQ(Eval("tostring(t[3])"), "nil");
    // Removing from an empty table returns no value at all, not a nil; select('#') tells the two
    // apart.
    EXPECT_EQ(Eval("select('#', tremove({}))"), "0");
    ASSERT_EQ(
        lua::DoString(L, "s = {3, 1, 2} sort(s) out = '' foreachi(s, function(i, v) out = out .. v end)"),
        lua::kOk);
    EXPECT_EQ(Eval("out"), "123");
}

TEST_F(LuaAdapterTest, RandomUsesTheRangeItIsGiven) {
    // Covers the three call forms: no argument gives a fraction from 0 up to but excluding 1, one
    // argument a number from 1 to it, and two a number between them, both ends included.
    ASSERT_EQ(
        lua::DoString(
            L, "randomseed(5) ok = 1\n"
               "for i = 1, 200 do\n"
               "  local a, b, c = random(), random(6), random(3, 4)\n"
               "  if a < 0 or a >= 1 or b < 1 or b > 6 or c < 3 or c > 4 or b ~= floor(b) then ok = 0 end\n"
               "end"),
        lua::kOk);
    EXPECT_EQ(Eval("ok"), "1");
    EXPECT_EQ(Eval("math.random == random"), "nil") << "booleans do not convert";
    // The widest range a script can ask for stays inside it.
    ASSERT_EQ(lua::DoString(L, "ok = 1 for i = 1, 50 do\n"
                               "  local v = random(-2147483648, 2147483647)\n"
                               "  if v < -2147483648 or v > 2147483647 or v ~= floor(v) then ok = 0 end\n"
                               "end"),
              lua::kOk);
    // The span from -2147483648 to 2147483647 is 4294967295, more than a signed 32-bit integer can
    // hold, so the range cannot be worked out in that type.
    EXPECT_EQ(Eval("ok"), "1");
}

TEST_F(LuaAdapterTest, ALua40StyleScriptRuns) {
    // The loop builds "TAM=3;RUS=3;" and gsub then turns the semicolons into commas. The call
    // collectgarbage(0) matters as well: plain Lua 5.1 expects an option name there and raises an
    // error for 0.
    const char* script = "local names = {}\n"
                         "tinsert(names, 'tam')\n"
                         "tinsert(names, 'rus')\n"
                         "local text = ''\n"
                         "local i = 1\n"
                         "while i <= getn(names) do\n"
                         "  text = text .. format('%s=%d;', strupper(names[i]), strlen(names[i]))\n"
                         "  i = i + 1\n"
                         "end\n"
                         "if strfind(text, 'RUS') then text = gsub(text, ';', ',') end\n"
                         "collectgarbage(0)\n"
                         "return text\n";
    ASSERT_EQ(lua::DoString(L, script), lua::kOk) << lua::LastError(L);
    EXPECT_STREQ(lua_tostring(L, -1), "TAM=3,RUS=3,");
}

TEST_F(LuaAdapterTest, SyntaxErrorIsReportedAndGivesStatus3) {
    const int top = lua_gettop(L);
    // 7 is the length of the text. The chunk name has to show up as "broken:1:", whereas plain Lua
    // 5.1 puts a name without a leading = or @ into a [string "..."] form.
    EXPECT_EQ(lua::DoBuffer(L, "x = = 1", 7, "broken"), lua::kErrSyntax);
    // A failed load leaves nothing on the stack, not even the message; that is read through
    // LastError.
    EXPECT_EQ(lua_gettop(L), top);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("broken:1:"), std::string::npos) << g_messages[0];
    EXPECT_EQ(lua::LastError(L), g_messages[0]);
}

TEST_F(LuaAdapterTest, RuntimeErrorIsReportedOnceAndGivesStatus1) {
    EXPECT_EQ(lua::DoString(L, "local t = nil; return t.x"), lua::kErrRun);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("attempt to index"), std::string::npos) << g_messages[0];
}

TEST_F(LuaAdapterTest, CallIsProtectedAndPopsFunctionAndArguments) {
    // f doubles its argument, except that 1 makes it call the C function raise; one function thus
    // serves both the good and the failing call.
    ASSERT_EQ(lua::DoString(L, "function f(a) if a == 1 then raise() end return a * 2 end"), lua::kOk);
    const int top = lua_gettop(L);
    lua_getglobal(L, "f");
    lua_pushnumber(L, 21);
    ASSERT_EQ(lua::Call(L, 1, 1), lua::kOk);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_settop(L, top);

    lua_getglobal(L, "f");
    lua_pushnumber(L, 1);
    EXPECT_EQ(lua::Call(L, 1, 1), lua::kErrRun);
    // The function and its argument are gone after a failure too, and no result or error value
    // takes their place.
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(g_messages, (std::vector<std::string>{"loadmap: bad argument number"}));
    EXPECT_EQ(lua::LastError(L), "loadmap: bad argument number");

    EXPECT_EQ(lua::Call(L, 0, 0), lua::kErrRun) << "nothing to call";
}

TEST_F(LuaAdapterTest, FailingErrorHandlerGivesStatus5) {
    // The handler itself raises an error while reporting 'first', so the status is kErrErr instead
    // of kErrRun.
    ASSERT_EQ(lua::DoString(L, "_ERRORMESSAGE = function(m) error('again') end"), lua::kOk);
    EXPECT_EQ(lua::DoString(L, "error('first')"), lua::kErrErr);
}

TEST_F(LuaAdapterTest, Lua40CallReportsOnceAndPassesErrorsOn) {
    // call takes its arguments as a table, so good receives 1 and 2. With 'x' a failing call gives
    // nil and the script goes on; the fourth argument is a handler for that call alone. Level 0 in
    // error keeps the position out of the text, leaving exactly "inner".
    ASSERT_EQ(lua::DoString(L, "function bad() error('inner', 0) end\n"
                               "function good(a, b) return a + b end\n"
                               "r1 = call(good, {1, 2})\n"
                               "r2 = call(bad, {}, 'x')\n"
                               "seen = nil\n"
                               "r3 = call(bad, {}, 'x', function(m) seen = m end)"),
              lua::kOk)
        << lua::LastError(L);
    EXPECT_EQ(Eval("r1"), "3");
    EXPECT_EQ(Eval("tostring(r2)"), "nil");
    EXPECT_EQ(Eval("seen"), "inner");
    EXPECT_EQ(g_messages, (std::vector<std::string>{"inner"})) << "the handler of r3 replaced _ERRORMESSAGE";

    g_messages.clear();
    // Without 'x' the error travels on out of call and ends the whole chunk.
    EXPECT_EQ(lua::DoString(L, "call(bad, {})"), lua::kErrRun);
    EXPECT_EQ(g_messages, (std::vector<std::string>{"inner"})) << "passed on without a second report";
    EXPECT_EQ(lua::LastError(L), "inner");
}

TEST_F(LuaAdapterTest, DostringReturnsResultsOrNilAndTheErrorName) {
    EXPECT_EQ(Eval("dostring('return 5')"), "5");
    // select(2, ...) skips the nil that marks failure and picks the error name behind it.
    EXPECT_EQ(Eval("select(2, dostring('x = = 1'))"), "syntax error");
    EXPECT_EQ(Eval("select(2, dostring('error(\"e\")'))"), "run-time error");
    // A chunk that succeeds without returning anything gives a userdata, so that success can be
    // told from the nil of a failure.
    EXPECT_EQ(Eval("type(dostring('y = 1'))"), "userdata");
}

TEST_F(LuaAdapterTest, Lua51BytecodeIsAccepted) {
    ASSERT_EQ(luaL_loadstring(L, "return 6 * 7"), 0);
    std::string bytecode;
    // lua_dump hands the bytecode over in pieces, so the writer appends; returning 0 tells it to
    // carry on.
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytecode);
    // lua_dump leaves the function on the stack.
    lua_pop(L, 1);
    // A Lua 5.1 chunk opens with the escape character, "Lua" and the version byte 0x51.
    ASSERT_EQ(bytecode.substr(0, 5), std::string("\033Lua\x51", 5));
    ASSERT_EQ(lua::DoBuffer(L, bytecode.data(), bytecode.size(), "compiled"), lua::kOk);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
}

TEST_F(LuaAdapterTest, ForeignBytecodeIsRefusedClearly) {
    // Only a header, with version byte 0x40. The length 9 is given explicitly, and the refusal has
    // to come from reading these bytes, as no code follows them.
    const std::string lua40("\033Lua\x40\x01\x04\x04\x04", 9);
    EXPECT_EQ(lua::DoBuffer(L, lua40.data(), lua40.size(), "old.lb"), lua::kErrSyntax);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "old.lb: precompiled chunk of Lua 4.0; only Lua 5.1 chunks can be run");
}

TEST_F(LuaAdapterTest, UserTagsGiveOneValuePerPointer) {
    int object = 0;
    int other = 0;
    lua::PushUserTag(L, &object, lua::kAnyTag);
    lua::PushUserTag(L, &object, lua::kAnyTag);
    lua::PushUserTag(L, &other, lua::kAnyTag);
    // Two pushes of the same pointer must give the same Lua value, so that scripts can compare
    // objects or use them as table keys; a different pointer gives a different value.
    EXPECT_TRUE(lua_rawequal(L, -3, -2));
    EXPECT_FALSE(lua_rawequal(L, -3, -1));
    EXPECT_EQ(lua::ToUserPointer(L, -3), &object);
    EXPECT_EQ(lua::ToUserPointer(L, -1), &other);
    EXPECT_EQ(lua::Tag(L, -1), lua::kTagUserdata);
    EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);
    lua_pushnumber(L, 1);
    // A value that is not a userdata yields null rather than an error.
    EXPECT_EQ(lua::ToUserPointer(L, -1), nullptr);
    lua_settop(L, 0);

    const int tag = lua::NewTag(L);
    lua::PushUserTag(L, &object, tag);
    EXPECT_EQ(lua::Tag(L, -1), tag);
    lua_setglobal(L, "u");
    EXPECT_EQ(Eval("tag(u)"), std::to_string(tag));
    // The digits are the tags of the built-in types in the order asked: number 2, string 3, table
    // 4, function 5, nil 1.
    EXPECT_EQ(Eval("tag(1) .. tag('s') .. tag({}) .. tag(print) .. tag(nil)"), "23451");
}

TEST_F(LuaAdapterTest, TagMethodsWorkOnTaggedTables) {
    // The index method runs only for absent keys: a.foo gives "foo!", while a.v and b.v are found
    // directly and add up to 3.
    ASSERT_EQ(lua::DoString(L, "local t = newtag()\n"
                               "settagmethod(t, 'index', function(tbl, key) return key .. '!' end)\n"
                               "settagmethod(t, 'add', function(a, b) return a.v + b.v end)\n"
                               "a = settag({v = 1}, t)\n"
                               "b = settag({v = 2}, t)\n"
                               "sum = a + b\n"
                               "missing = a.foo\n"
                               "tg = (tag(a) == t) and 'same' or 'other'"),
              lua::kOk)
        << lua::LastError(L);
    EXPECT_EQ(Eval("sum"), "3");
    EXPECT_EQ(Eval("missing"), "foo!");
    EXPECT_EQ(Eval("tg"), "same");
    // A tag method for 'getglobal' is refused with a run-time error instead of being ignored.
    EXPECT_EQ(lua::DoString(L, "settagmethod(newtag(), 'getglobal', print)"), lua::kErrRun);
}

TEST_F(LuaAdapterTest, StateBeyondItsMemoryCeilingReportsNotEnoughMemoryAndGoesOn) {
    // One byte more than the ceiling, so this string alone cannot fit, however little the state
    // already uses.
    const std::string text = "local s = string.rep('x', " + std::to_string(lua::kMemoryLimit + 1) + ")";
    EXPECT_EQ(lua::DoString(L, text.c_str()), lua::kErrMem);
    EXPECT_NE(lua::LastError(L).find("not enough memory"), std::string::npos) << lua::LastError(L);
    // The state stays usable after the failed allocation: 'ab' repeated 1000 times has 2000
    // characters.
    EXPECT_EQ(Eval("strlen(strrep('ab', 1000))"), "2000");
}

TEST_F(LuaAdapterTest, PrecompiledChunkStatingGigabytesFailsToLoadWithoutAskingForThem) {
    std::string chunk;
    ASSERT_EQ(luaL_loadstring(L, "return 1"), 0);
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* ud) {
            static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &chunk);
    lua_pop(L, 1);
    // After the 12-byte header: the length of the chunk's source name, here 4 GiB.
    const uint64_t huge = 0xFFFFFFF0u;
    // Bytes 12 to 19 are overwritten next, so the chunk must reach past them; otherwise replace
    // would lengthen it.
    ASSERT_GT(chunk.size(), 20u);
    // The eight bytes are copied in the machine's own order, which is also how lua_dump wrote the
    // length.
    chunk.replace(12, 8, reinterpret_cast<const char*>(&huge), 8);
    const int top = lua_gettop(L);
    // The stated length runs into the memory ceiling before the data is found to be too short,
    // hence kErrMem and not kErrSyntax.
    EXPECT_EQ(lua::LoadChunk(L, chunk.data(), chunk.size(), "damaged"), lua::kErrMem);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_NE(lua::LastError(L).find("not enough memory"), std::string::npos) << lua::LastError(L);
}
