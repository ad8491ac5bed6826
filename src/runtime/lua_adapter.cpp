#include "runtime/lua_adapter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/lua_tags.h"

namespace yf::lua {
namespace {

// Registry keys: the addresses of these are unique light user data.
char kLastErrorKey;

// The message handler of every protected call: it hands the error to _ERRORMESSAGE once (an
// error that a 4.0 `call` re-raises has been reported already) and keeps the text.
int ErrorHandler(lua_State* L) {
    if (IsReportedError(L, 1))
        return 1;
    if (lua_isnil(L, 1))
        return 1; // 4.0's error() without a message reports nothing
    const std::string text = ErrorText(L, 1);
    lua_pushlightuserdata(L, &kLastErrorKey);
    lua_pushlstring(L, text.data(), text.size());
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "_ERRORMESSAGE");
    if (lua_isfunction(L, -1)) {
        lua_pushlstring(L, text.data(), text.size());
        lua_call(L, 1, 0); // a failure here becomes an error in error handling
    } else {
        lua_pop(L, 1);
    }
    lua_settop(L, 1);
    return 1;
}

void SetLastError(lua_State* L, const std::string& text) {
    lua_pushlightuserdata(L, &kLastErrorKey);
    lua_pushlstring(L, text.data(), text.size());
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int CallHandlerProtected(lua_State* L) {
    lua_getglobal(L, "_ERRORMESSAGE");
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 0);
    }
    return 0;
}

// After a failed load or run the error value is on top: keep its text, report it when the
// handler did not see it (load errors, memory errors), and pop it.
int FinishFailure(lua_State* L, int status51, bool handlerRan) {
    const std::string text = ErrorText(L, -1);
    lua_pop(L, 1);
    if (!handlerRan)
        ReportError(L, text);
    SetLastError(L, text);
    return MapStatus(status51);
}

// Refuses precompiled chunks of another Lua version before Lua's loader sees them.
bool ForeignBytecode(const char* buffer, size_t size, std::string& message, const char* name) {
    if (size < 5 || buffer[0] != '\033' || std::memcmp(buffer + 1, "Lua", 3) != 0)
        return false;
    const auto version = static_cast<unsigned char>(buffer[4]);
    if (version == 0x51)
        return false;
    char text[160];
    std::snprintf(text, sizeof text, "%s: precompiled chunk of Lua %u.%u; only Lua 5.1 chunks can be run",
                  name, version >> 4, version & 0x0Fu);
    message = text;
    return true;
}

} // namespace

int MapStatus(int status51) {
    switch (status51) {
    case 0:
        return kOk;
    case LUA_ERRRUN:
        return kErrRun;
    case LUA_ERRSYNTAX:
        return kErrSyntax;
    case LUA_ERRMEM:
        return kErrMem;
    case LUA_ERRERR:
        return kErrErr;
    case LUA_ERRFILE:
        return kErrFile;
    default:
        return status51;
    }
}

namespace {

// The memory a state holds, kept below a ceiling: a damaged precompiled chunk can state sizes of
// gigabytes, which Lua would otherwise request before it finds the chunk too short.
struct MemoryBudget {
    size_t used = 0;
};

void* BudgetAlloc(void* ud, void* block, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<MemoryBudget*>(ud);
    if (newSize == 0) {
        std::free(block);
        budget->used -= oldSize;
        return nullptr;
    }
    // Lua passes the old size of a block and 0 for none; growing past the ceiling fails, and Lua
    // raises "not enough memory".
    if (newSize > oldSize && newSize - oldSize > kMemoryLimit - budget->used)
        return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved)
        budget->used = budget->used - oldSize + newSize;
    return moved;
}

int Panic(lua_State* L) {
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", lua_tostring(L, -1));
    return 0;
}

} // namespace

lua_State* Open(int stackSize) {
    auto* budget = new (std::nothrow) MemoryBudget;
    if (!budget)
        return nullptr;
    lua_State* L = lua_newstate(BudgetAlloc, budget);
    if (!L) {
        delete budget;
        return nullptr;
    }
    lua_atpanic(L, Panic);
    if (stackSize > 0)
        lua_checkstack(L, stackSize);
    InitTags(L);
    return L;
}

void Close(lua_State* L) {
    if (!L)
        return;
    void* budget = nullptr;
    const lua_Alloc alloc = lua_getallocf(L, &budget);
    lua_close(L);
    if (alloc == BudgetAlloc)
        delete static_cast<MemoryBudget*>(budget);
}

std::string LastError(lua_State* L) {
    lua_pushlightuserdata(L, &kLastErrorKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    std::string text = s ? std::string(s, len) : std::string();
    lua_pop(L, 1);
    return text;
}

void ReportError(lua_State* L, const std::string& message) {
    lua_pushcfunction(L, CallHandlerProtected);
    lua_pushlstring(L, message.data(), message.size());
    if (lua_pcall(L, 1, 0, 0) != 0)
        lua_pop(L, 1);
}

int LoadChunk(lua_State* L, const char* buffer, size_t size, const char* name) {
    std::string foreign;
    if (ForeignBytecode(buffer, size, foreign, name ? name : "?")) {
        ReportError(L, foreign);
        SetLastError(L, foreign);
        return kErrSyntax;
    }
    const std::string chunkName = std::string("=") + (name ? name : "?");
    const int status = luaL_loadbuffer(L, buffer, size, chunkName.c_str());
    if (status != 0)
        return FinishFailure(L, status, false);
    return kOk;
}

int DoBuffer(lua_State* L, const char* buffer, size_t size, const char* name) {
    const int loaded = LoadChunk(L, buffer, size, name);
    if (loaded != kOk)
        return loaded;
    const int base = lua_gettop(L); // the chunk
    lua_pushcfunction(L, ErrorHandler);
    lua_insert(L, base);
    const int status = lua_pcall(L, 0, LUA_MULTRET, base);
    lua_remove(L, base);
    if (status != 0)
        return FinishFailure(L, status, status == LUA_ERRRUN || status == LUA_ERRERR);
    return kOk;
}

int DoString(lua_State* L, const char* text) {
    return DoBuffer(L, text, std::strlen(text), text);
}

int Call(lua_State* L, int nargs, int nresults) {
    const int base = lua_gettop(L) - nargs; // the function
    if (nargs < 0 || base < 1) {
        const std::string text = "attempt to call: no function on the stack";
        ReportError(L, text);
        SetLastError(L, text);
        return kErrRun;
    }
    lua_pushcfunction(L, ErrorHandler);
    lua_insert(L, base);
    const int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    if (status != 0)
        return FinishFailure(L, status, status == LUA_ERRRUN || status == LUA_ERRERR);
    return kOk;
}

int ToInt(lua_Number value) {
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

void Error(lua_State* L, const std::string& message) {
    lua_pushlstring(L, message.data(), message.size());
    lua_error(L);
    __builtin_unreachable();
}

} // namespace yf::lua
