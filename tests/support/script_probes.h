#pragma once
// What script tests read back: the texts of the boxes shown and values in a script state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/message_box.h"
#include "runtime/lua_adapter.h"

namespace yf::test {

// The texts of the recorded boxes in order; with `clear`, the record then starts afresh.
inline std::vector<std::string> BoxTexts(yf::platform::RecordingMessageBoxSink& sink, bool clear) {
    std::vector<std::string> texts;
    for (const auto& record : sink.Records())
        texts.push_back(record.text);
    if (clear)
        sink.Clear();
    return texts;
}

// The value of an expression as "type value" ("number 0", "string ", "nil").
inline std::string EvalAsText(lua_State* L, const std::string& expression) {
    const std::string code = "return " + expression;
    lua_settop(L, 0);
    EXPECT_EQ(yf::lua::DoString(L, code.c_str()), yf::lua::kOk)
        << expression << ": " << yf::lua::LastError(L);
    if (lua_gettop(L) < 1 || lua_isnil(L, 1))
        return "nil";
    // The type first: lua_tostring turns a number on the stack into a string.
    std::string result = lua_typename(L, lua_type(L, 1));
    result += " ";
    result += lua_tostring(L, 1);
    lua_settop(L, 0);
    return result;
}

// A global as a number (0 when it is not one), and whether it is nil.
inline double GlobalNumber(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}
inline bool GlobalIsNil(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const bool nil = lua_isnil(L, -1);
    lua_pop(L, 1);
    return nil;
}

} // namespace yf::test
