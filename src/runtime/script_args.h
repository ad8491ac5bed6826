#pragma once
#include <string>

#include <lua.hpp>

// The contract of every script function: argument kinds, the argument-error box (shown while the
// script goes on), and 3D vectors passed as tables with the number fields x, y and z.

// Kind codes of a kinds list, which ends with 0.
constexpr int kScriptArgString = 1; // a string or a number
constexpr int kScriptArgNumber = 2; // a number or a string that converts to one
constexpr int kScriptArgUserdata = 3;
constexpr int kScriptArgTable = 4;

// 0 when the arguments fit; the 1-based position of the first argument of the wrong kind (or
// missing); -1 when there are more arguments than kinds. The reason goes to errorText.
int CheckScriptArgs(lua_State* L, const int* kinds, std::string& errorText);

// Reads the fields x, y, z of the table at the absolute index: 1, or -1 when one is not a number
// (that value stays on the stack and the output is not written).
int ScriptGetVector3(lua_State* L, int index, float& x, float& y, float& z);
// Pushes a new Vector3 object (from "return Vector3:new()") holding x, y, z: 1, or -1 when the
// object could not be made.
int ScriptPushVector3(lua_State* L, float x, float y, float z);

// The same for any vector type with the members x, y and z.
template <typename V> int ScriptGetVector3(lua_State* L, int index, V& v) {
    float x, y, z;
    if (ScriptGetVector3(L, index, x, y, z) != 1)
        return -1;
    v.x = x;
    v.y = y;
    v.z = z;
    return 1;
}
template <typename V> int ScriptPushVector3(lua_State* L, const V& v) {
    return ScriptPushVector3(L, v.x, v.y, v.z);
}

namespace yf {
// The argument-error box, after which the script goes on: "Script Err at " + error name + " : "
// + reason.
void ShowScriptError(const char* errorName, const std::string& reason);

// CheckScriptArgs with the argument-error box on failure: true when the arguments fit.
bool ScriptArgumentsFit(lua_State* L, const int* kinds, const char* errorName);
// Argument readers of the script functions: a number as a float, a number truncated toward zero
// into an int (clamped, never undefined), a string with its embedded zero bytes.
float ScriptFloat(lua_State* L, int index);
int ScriptInt(lua_State* L, int index);
std::string ScriptString(lua_State* L, int index);
} // namespace yf
