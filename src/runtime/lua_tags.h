#pragma once
#include <string>

#include <lua.hpp>

// The adapter's emulation of Lua 4.0 tags (one metatable per tag) and its error values.
namespace yf::lua {

void InitTags(lua_State* L);
// Registers newtag, tag, settag, settagmethod, gettagmethod and copytagmethods.
void RegisterTagFunctions(lua_State* L);

// An error that was reported already and is only passed on (4.0's `call` re-raising).
bool IsReportedError(lua_State* L, int index);
void PushReportedError(lua_State* L, const std::string& text);
// The text of an error value of any kind.
std::string ErrorText(lua_State* L, int index);

// The results of a 4.0 dostring/dofile run with that status from the stack height oldTop: what
// the chunk returned (at least one value), or nil and the name of the error. Returns their count.
int PassResults(lua_State* L, int status, int oldTop);

} // namespace yf::lua
