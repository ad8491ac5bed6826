/*
 * Tests of the helpers that carry values between a Lua stack and C++: the argument check, its
 * error box and the reading and pushing of three-part vectors. Each test first brings the stack to
 * a known height, because the helpers work by stack index and the tests also check how many values
 * remain. The round trip runs the demo's vector script before it pushes a vector, since pushing
 * fails while that class is undefined.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/lua_adapter.h"
#include "runtime/script_args.h"
#include "runtime/script_runner.h"
#include "script_fixture.h"

namespace {

struct Vec {
    float x = 0, y = 0, z = 0;
};

class ScriptArgsTest : public ScriptFixture {
protected:
    // Pushes the arguments of a call written as Lua values.
    void Args(const std::string& values) {
        // Old values go first, so that the values returned by the chunk land at index 1 and up,
        // like the arguments of a C function called from Lua.
        lua_settop(L, 0);
        const std::string text = "return " + values;
        ASSERT_EQ(yf::lua::DoString(L, text.c_str()), yf::lua::kOk);
    }
};

} // namespace

TEST_F(ScriptArgsTest, CheckScriptArgs) {
    struct Case {
        std::vector<int> kinds;
        const char* values; // "" for no arguments
        int result;
        const char* text;
    };
    // A 0 ends the list of kinds. The result is 0 for a match, the position of the first bad
    // argument, or -1 for too many: kinds {2, 2, 0} with one value give 2, with three values -1.
    const Case cases[] = {
        {{1, 0}, "5", 0, ""},
        {{2, 0}, "'12'", 0, ""},
        {{2, 0}, "'abc'", 1, "bad arg(1) type : not number"},
        {{1, 0}, "{}", 1, "bad arg(1) type : not string"},
        {{2, 2, 0}, "1", 2, "bad arg(2) type : not number"},
        {{2, 2, 0}, "1, 2, 3", -1, "bad arguments num = 3"},
        {{0}, "", 0, ""},
        {{0}, "1", -1, "bad arguments num = 1"},
        {{3, 4, 0}, "5, {}", 1, "bad arg(1) type : not userdata"},
        {{1, 4, 0}, "'s', 5", 2, "bad arg(2) type : not table"},
        {{9, 0}, "1", 1, ""}, // an unknown code ends the check at once
    };
    for (const Case& c : cases) {
        if (*c.values)
            Args(c.values);
        else
            lua_settop(L, 0);
        std::vector<int> kinds = c.kinds;
        std::string text;
        EXPECT_EQ(CheckScriptArgs(L, kinds.data(), text), c.result) << c.values;
        EXPECT_EQ(text, c.text) << c.values;
    }
    // Only the address of this variable matters; its value is not read here.
    int object = 0;
    lua_settop(L, 0);
    yf::lua::PushUserTag(L, &object, yf::lua::kAnyTag);
    const int kinds[] = {kScriptArgUserdata, 0};
    std::string text;
    EXPECT_EQ(CheckScriptArgs(L, kinds, text), 0);
}

TEST_F(ScriptArgsTest, ArgumentErrorBoxNamesTheFunctionAndTheReason) {
    yf::ShowScriptError("get_motion_time", "bad arguments num = 2");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Script Err at get_motion_time : bad arguments num = 2"}));
}

TEST_F(ScriptArgsTest, GetVector3ReadsNumberFields) {
    // The y field is a numeric string, which is converted as a number would be.
    Args("{x = 1, y = '2.5', z = -3}");
    Vec v;
    EXPECT_EQ(ScriptGetVector3(L, 1, v), 1);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.5f);
    EXPECT_EQ(v.z, -3.0f);
    EXPECT_EQ(lua_gettop(L), 1);

    // The z field is missing, so the read must fail as a whole and leave the earlier 9s in place,
    // even though x and y could be read.
    Args("{x = 7, y = 8}");
    Vec untouched{9, 9, 9};
    EXPECT_EQ(ScriptGetVector3(L, 1, untouched), -1);
    EXPECT_EQ(untouched.x, 9.0f) << "not written on failure";
}

TEST_F(ScriptArgsTest, Vector3RoundTripThroughTheVectorScript) {
    std::ifstream file(std::string(std::getenv("YF_SOURCE_DIR")) + "/demo/ev/vector3.lua");
    ASSERT_TRUE(file) << "the demo's vector3 script";
    std::stringstream text;
    text << file.rdbuf();
    Loose("ev/vector3.lua", text.str());
    ASSERT_EQ(RunScript("vector3", "ev"), 1);

    lua_settop(L, 0);
    ASSERT_EQ(ScriptPushVector3(L, Vec{1.5f, -2.0f, 3.25f}), 1);
    ASSERT_EQ(lua_gettop(L), 1);
    lua_setglobal(L, "v");
    std::string output;
    // Adding 1 to each part of (1.5, -2, 3.25) gives (2.5, -1, 4.25), and the length of (3, 4, 0)
    // is the root of 9 + 16, which is 5.
    ASSERT_EQ(YFEventEngine::ExecEventText("w = v + Vector3:new(1, 1, 1) len = Vector3:new(3, 4, 0):length()",
                                           output),
              1)
        << output;
    lua_getglobal(L, "w");
    Vec back;
    ASSERT_EQ(ScriptGetVector3(L, lua_gettop(L), back), 1);
    EXPECT_EQ(back.x, 2.5f);
    EXPECT_EQ(back.y, -1.0f);
    EXPECT_EQ(back.z, 4.25f);
    lua_getglobal(L, "len");
    EXPECT_EQ(lua_tonumber(L, -1), 5.0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ScriptArgsTest, PushVector3WithoutTheClassFails) {
    // The fixture makes a new engine for each test, so the script run by the test above has left
    // no class here.
    lua_settop(L, 0);
    EXPECT_EQ(ScriptPushVector3(L, 1.0f, 2.0f, 3.0f), -1);
    EXPECT_EQ(lua_gettop(L), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("LUA Alert: ", 0), 0u);
}
