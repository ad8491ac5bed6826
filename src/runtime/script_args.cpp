/*
 * Checks the arguments of script functions against a list of kinds and converts values between the
 * Lua stack and C++. ScriptArgumentsFit ties the checking together: CheckScriptArgs finds the
 * first mismatch and words the reason, and ShowScriptError puts it in a message box. The readers
 * at the end do no checking of their own, so they belong after a successful check.
 */
#include "runtime/script_args.h"

#include <cstdio>

#include "platform/dialog/message_box.h"
#include "runtime/lua_adapter.h"

namespace {

std::string Format(const char* format, int value) {
    // The messages used here need at most 40 characters; anything longer would be cut, not
    // overflow.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

int CheckScriptArgs(lua_State* L, const int* kinds, std::string& errorText) {
    int count = 0;
    // Stack positions start at 1 and the list at 0. For the kinds string, number, 0 and the
    // arguments "a" and a table, the result is 2.
    for (int i = 1; kinds[i - 1] != 0; ++i, ++count) {
        switch (kinds[i - 1]) {
        case kScriptArgString:
            if (!lua_isstring(L, i)) {
                errorText = Format("bad arg(%d) type : not string", i);
                return i;
            }
            break;
        case kScriptArgNumber:
            if (!lua_isnumber(L, i)) {
                errorText = Format("bad arg(%d) type : not number", i);
                return i;
            }
            break;
        case kScriptArgUserdata:
            if (lua_type(L, i) != LUA_TUSERDATA && lua_type(L, i) != LUA_TLIGHTUSERDATA) {
                errorText = Format("bad arg(%d) type : not userdata", i);
                return i;
            }
            break;
        case kScriptArgTable:
            if (lua_type(L, i) != LUA_TTABLE) {
                errorText = Format("bad arg(%d) type : not table", i);
                return i;
            }
            break;
        default:
            return i;
        }
    }
    // Missing arguments have failed their kind check above, so a difference here means too many.
    const int actual = lua_gettop(L);
    if (actual != count) {
        errorText = Format("bad arguments num = %d", actual);
        return -1;
    }
    return 0;
}

int ScriptGetVector3(lua_State* L, int index, float& x, float& y, float& z) {
    static const char* const kFields[] = {"x", "y", "z"};
    double values[3];
    for (int i = 0; i < 3; ++i) {
        lua_pushstring(L, kFields[i]);
        // This lookup honours metamethods, so a field may come from the object's class. The name
        // was just pushed, which is why the index must be absolute.
        lua_gettable(L, index);
        if (!lua_isnumber(L, -1))
            return -1;
        values[i] = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    // The outputs are written only after all three fields have been read, so a failure leaves them
    // untouched.
    x = static_cast<float>(values[0]);
    y = static_cast<float>(values[1]);
    z = static_cast<float>(values[2]);
    return 1;
}

int ScriptPushVector3(lua_State* L, float x, float y, float z) {
    const int top = lua_gettop(L);
    if (yf::lua::DoString(L, "return Vector3:new()") != yf::lua::kOk)
        return -1;
    // Of several results only the first is kept.
    if (lua_gettop(L) > top + 1)
        lua_settop(L, top + 1);
    if (lua_gettop(L) != top + 1 || !lua_istable(L, -1)) {
        // Not an object: keep the stack as it was and fail as a missing class would.
        lua_settop(L, top);
        return -1;
    }
    const float values[3] = {x, y, z};
    static const char* const kFields[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        lua_pushstring(L, kFields[i]);
        lua_pushnumber(L, values[i]);
        // Index -3 is the object, below the name and the value, which this call removes.
        lua_settable(L, -3);
    }
    return 1;
}

namespace yf {
void ShowScriptError(const char* errorName, const std::string& reason) {
    platform::ShowMessageBox(std::string("Script Err at ") + errorName + " : " + reason);
}

bool ScriptArgumentsFit(lua_State* L, const int* kinds, const char* errorName) {
    std::string reason;
    if (CheckScriptArgs(L, kinds, reason) == 0)
        return true;
    ShowScriptError(errorName, reason);
    return false;
}

float ScriptFloat(lua_State* L, int index) {
    // A value that is not a number reads as 0.
    return static_cast<float>(lua_tonumber(L, index));
}

int ScriptInt(lua_State* L, int index) {
    return lua::ToInt(lua_tonumber(L, index));
}

std::string ScriptString(lua_State* L, int index) {
    size_t length = 0;
    // A number is converted to a string in its stack slot; other kinds give null and so an empty
    // text.
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}
} // namespace yf
