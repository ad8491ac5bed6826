#pragma once
#include <cstddef>
#include <string>

#include <lua.hpp>

// The few Lua 4.0 calls the shell and the script functions make, on top of Lua 5.1 (its C++
// build, so that a script error raised inside a script function unwinds destructors). Statuses
// are the 4.0 ones; calls are protected; errors reach the global script function _ERRORMESSAGE
// with their message, as 4.0 did, and the last message is kept for the runners.
namespace yf::lua {

// Lua 4.0 status codes.
constexpr int kOk = 0;
constexpr int kErrRun = 1;
constexpr int kErrFile = 2;
constexpr int kErrSyntax = 3;
constexpr int kErrMem = 4;
constexpr int kErrErr = 5;

// Lua 4.0 tags: the predefined ones of the basic types, and the two pseudo-tags.
constexpr int kTagUserdata = 0;
constexpr int kTagNil = 1;
constexpr int kTagNumber = 2;
constexpr int kTagString = 3;
constexpr int kTagTable = 4;
constexpr int kTagFunction = 5;
constexpr int kFirstNewTag = 6;
constexpr int kAnyTag = -1;
constexpr int kNoTag = -2;

// A Lua 5.1 status as its Lua 4.0 meaning; an unknown status is returned unchanged.
int MapStatus(int status51);

// The most memory one state may hold; past it Lua raises "not enough memory".
constexpr size_t kMemoryLimit = size_t{64} << 20;

// A new state with the adapter's own bookkeeping and a memory ceiling of kMemoryLimit; null when
// memory is exhausted. The stack grows as needed here, so the size is only reserved up front.
lua_State* Open(int stackSize);
void Close(lua_State* L);

// The Lua 4.0 libraries: each opens its 5.1 counterpart and defines the 4.0 global names
// (strlen, getn, tinsert, degree-based sin ...). File names given to the input/output functions
// must stay inside the game's folders.
void OpenBaseLib(lua_State* L);
void OpenStrLib(lua_State* L);
void OpenIoLib(lua_State* L);
void OpenMathLib(lua_State* L);

// Loads a chunk (source or Lua 5.1 bytecode) without running it: kOk with its function on top,
// or the 4.0 status with the error reported and nothing pushed. A chunk of another Lua version is
// refused with a syntax status and a clear message.
int LoadChunk(lua_State* L, const char* buffer, size_t size, const char* name);
// Loads and runs a chunk (source or Lua 5.1 bytecode); its results stay on the stack. A chunk
// of another Lua version is refused with a syntax status and a clear message.
int DoBuffer(lua_State* L, const char* buffer, size_t size, const char* name);
int DoString(lua_State* L, const char* text);

// Protected call of the function below the nargs arguments on top. On failure the function and
// its arguments are popped and nothing is pushed, as in Lua 4.0.
int Call(lua_State* L, int nargs, int nresults);

// The message of the last error that an adapter call met ("" when there was none).
std::string LastError(lua_State* L);

// Lua 4.0 user data: the same pointer and tag give the same script value. kAnyTag reuses a
// value of any tag, else makes one with the tag kTagUserdata.
void PushUserTag(lua_State* L, void* pointer, int tag);
// The pointer of a user value (ours or a light one); null for anything else.
void* ToUserPointer(lua_State* L, int index);
// The 4.0 tag of any value.
int Tag(lua_State* L, int index);
int NewTag(lua_State* L);

// A number cut toward zero to an int, as 4.0 scripts' integers were; values beyond the int range
// are held at its ends, NaN reads as 0.
int ToInt(lua_Number value);

// Raises a script error with the text (Lua 4.0 lua_error): the handler sees it, the running
// script is abandoned. Does not return.
[[noreturn]] void Error(lua_State* L, const std::string& message);

// Calls _ERRORMESSAGE with the text, as an error would; a failure inside it is swallowed.
void ReportError(lua_State* L, const std::string& message);

} // namespace yf::lua
