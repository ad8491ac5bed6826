// The Lua 4.0 libraries on top of Lua 5.1: each opener opens the 5.1 library and defines the
// 4.0 global names that the event scripts are written against.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/random.h"
#include "runtime/lua_adapter.h"
#include "runtime/lua_tags.h"

namespace yf::lua {
namespace {

// Calls the opener as a Lua function with the library name as its argument, the way 5.1 expects;
// its results are dropped.
void OpenLibrary(lua_State* L, lua_CFunction opener, const char* name) {
    lua_pushcfunction(L, opener);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// The chunk runs only if it compiled. In both cases of failure the message is left on top for
// lua_error.
void RunPrelude(lua_State* L, const char* name, const char* text) {
    if (luaL_loadbuffer(L, text, std::strlen(text), name) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        lua_error(L); // a fault of the prelude itself: the opener fails
}

// 4.0's table size: the field n when it is a number, else the largest numeric key.
int Getn(lua_State* L, int index) {
    // The index must be absolute, since the pushes here would shift a relative one. Raw access
    // keeps metamethods out of the size.
    lua_pushliteral(L, "n");
    lua_rawget(L, index);
    if (lua_type(L, -1) == LUA_TNUMBER) {
        // The field wins over the real contents: {10, 20, 30, n = 2} has size 2.
        const int n = ToInt(lua_tonumber(L, -1));
        lua_pop(L, 1);
        return n;
    }
    lua_pop(L, 1);
    lua_Number max = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // Drops the value but leaves the key, which the next lua_next needs. The type test leaves
        // out string keys such as "7". Keys 1, 2 and 5 give 5; an empty table gives 0.
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) > max)
            max = lua_tonumber(L, -1);
    }
    return ToInt(max);
}

int ScriptGetn(lua_State* L) {
    // The check comes first because Getn makes raw accesses, which need a real table.
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushinteger(L, Getn(L, 1));
    return 1;
}

// call(f, args [, options [, handler]]): always protected; "x" returns nil on an error, else the
// error goes on to the caller without being reported twice.
int ScriptCall(lua_State* L) {
    luaL_checkany(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    const std::string options = luaL_optstring(L, 3, "");
    // Asked before lua_settop fills the missing places with nil; afterwards an absent handler
    // would look like an explicit nil, which does count as a new handler.
    const bool newHandler = !lua_isnone(L, 4);
    lua_settop(L, 4);
    if (newHandler) {
        lua_getglobal(L, "_ERRORMESSAGE"); // 5: the handler to restore
        lua_pushvalue(L, 4);
        lua_setglobal(L, "_ERRORMESSAGE");
    }
    // The height is 4, or 5 with a saved handler; whatever lies above it after a successful call
    // is a result.
    const int oldTop = lua_gettop(L);
    lua_pushvalue(L, 1);
    // The size sets the number of arguments, so holes are passed as nil: {1, n = 3} calls the
    // function with 1, nil, nil.
    const int n = Getn(L, 2);
    luaL_checkstack(L, n, "too many arguments in `call'");
    for (int i = 1; i <= n; ++i)
        lua_rawgeti(L, 2, i);
    const int status = Call(L, n, LUA_MULTRET);
    // The old handler goes back before the status is looked at, because the error branches below
    // leave the function early.
    if (newHandler) {
        lua_pushvalue(L, 5);
        lua_setglobal(L, "_ERRORMESSAGE");
    }
    if (status != kOk) {
        if (options.find('x') != std::string::npos) {
            lua_pushnil(L);
            return 1;
        }
        // The text is wrapped in a marked table that IsReportedError recognises, which is how an
        // outer level can tell that it was shown before.
        PushReportedError(L, LastError(L));
        return lua_error(L);
    }
    if (options.find('p') != std::string::npos)
        return luaL_error(L, "deprecated option `p' in `call'");
    return lua_gettop(L) - oldTop;
}

} // namespace

// The results of a 4.0 dostring/dofile: what the chunk returned (at least one value), or nil
// and the name of the error.
int PassResults(lua_State* L, int status, int oldTop) {
    // The status is the index into this table, so the order of the names must follow the status
    // codes. A status outside 0 to kErrErr gives "unknown error".
    static const char* const kNames[] = {"ok",           "run-time error", "file error",
                                         "syntax error", "memory error",   "error in error handling"};
    if (status == kOk) {
        const int n = lua_gettop(L) - oldTop;
        if (n > 0)
            return n;
        // A null light user value is still true in Lua, so a script can tell a chunk that returned
        // nothing from a failed one, whose first result is nil.
        lua_pushlightuserdata(L, nullptr);
        return 1;
    }
    lua_pushnil(L);
    lua_pushstring(L, status >= 0 && status <= kErrErr ? kNames[status] : "unknown error");
    return 2;
}

namespace {

int ScriptDoString(lua_State* L) {
    size_t len = 0;
    const char* text = luaL_checklstring(L, 1, &len);
    // Without a second argument the text itself serves as the chunk name. The explicit length lets
    // the text hold zero bytes.
    const char* name = luaL_optstring(L, 2, text);
    const int oldTop = lua_gettop(L);
    return PassResults(L, DoBuffer(L, text, len, name), oldTop);
}

// collectgarbage(limit): 4.0 took a threshold in kilobytes; here every call collects fully.
int ScriptCollectGarbage(lua_State* L) {
    // A numeric string such as "100" counts as a limit, so it skips the options and ends in the
    // full collection, as a number or no argument does.
    if (lua_type(L, 1) == LUA_TSTRING && !lua_isnumber(L, 1)) {
        const char* option = lua_tostring(L, 1);
        if (std::strcmp(option, "count") == 0) {
            // Lua gives whole kilobytes and the remaining bytes separately: 2 and 512 make 2.5.
            lua_pushnumber(L, lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0);
            return 1;
        }
        if (std::strcmp(option, "collect") != 0)
            return luaL_error(L, "collectgarbage: option `%s' is not supported", option);
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// random([m [, n]]) on the game's generator, so that scripts replay with the game.
int ScriptRandom(lua_State* L) {
    // Drawn before the arguments are checked, so even a call that ends in an error moves the
    // generator on by one step, which matters for replays. The remainder is less than kMax, which
    // keeps r below 1.
    const double r = static_cast<double>(GameRandom().Next() % Random::kMax) / Random::kMax;
    switch (lua_gettop(L)) {
    case 0:
        lua_pushnumber(L, r);
        return 1;
    case 1: {
        const int u = static_cast<int>(luaL_checkinteger(L, 1));
        luaL_argcheck(L, 1 <= u, 1, "interval is empty");
        // With u = 6, r = 0 gives 1 and r = 0.99 gives 5.94, cut to 5, plus 1 = 6.
        lua_pushnumber(L, static_cast<int>(r * u) + 1);
        return 1;
    }
    // Both ends are included: for -3 and 3 the width is 7, so r = 0.5 gives 3.5, floored to 3, and
    // 3 - 3 = 0.
    case 2: {
        const int l = static_cast<int>(luaL_checkinteger(L, 1));
        const int u = static_cast<int>(luaL_checkinteger(L, 2));
        luaL_argcheck(L, l <= u, 2, "interval is empty");
        // In doubles: the width of a range spanning the whole int range does not fit an int.
        lua_pushnumber(L, std::floor(r * (static_cast<double>(u) - l + 1.0)) + l);
        return 1;
    }
    default:
        return luaL_error(L, "wrong number of arguments in `random'");
    }
}

int ScriptRandomSeed(lua_State* L) {
    // A negative seed wraps around: -1 becomes 4294967295.
    SeedGameRandom(static_cast<uint32_t>(luaL_checkinteger(L, 1)));
    return 0;
}

// getn and io_stderr_write must be registered before this runs, as it keeps them in locals.
// tinsert and tremove maintain the field n and shift by raw access: tinsert(t, 2, v) with three
// elements sets n to 4, moves 3 to 4 and 2 to 3, then stores v at 2. sort uses table.sort only if
// getn agrees with the # operator, which table.sort goes by; otherwise an insertion sort covers 1
// to getn. _ERRORMESSAGE looks up _ALERT at each call, so a script may replace either one.
const char* const kBasePrelude = R"lua(
local getn, rawget, rawset, type, pairs, select, error = getn, rawget, rawset, type, pairs, select, error
local tsort = table.sort
local stderrWrite = io_stderr_write

_ALERT = function(s) stderrWrite(s) end
_ERRORMESSAGE = function(msg) _ALERT("error: " .. tostring(msg) .. "\n") end

local function trunc(x)
  if x >= 0 then return x - x % 1 end
  return -((-x) - (-x) % 1)
end

function tinsert(t, ...)
  if type(t) ~= "table" then error("bad argument #1 to `tinsert' (table expected)", 2) end
  local count = select("#", ...)
  local n = getn(t)
  local pos
  local v = select(count > 0 and count or 1, ...)
  if count == 1 then
    pos = n + 1
  else
    pos = tonumber((...))
    if pos == nil then error("bad argument #2 to `tinsert' (number expected)", 2) end
    pos = trunc(pos)
  end
  rawset(t, "n", n + 1)
  while n >= pos do
    rawset(t, n + 1, rawget(t, n))
    n = n - 1
  end
  rawset(t, pos, v)
end

function tremove(t, pos)
  if type(t) ~= "table" then error("bad argument #1 to `tremove' (table expected)", 2) end
  local n = getn(t)
  pos = pos and trunc(tonumber(pos)) or n
  if n <= 0 then return end
  local v = rawget(t, pos)
  while pos < n do
    rawset(t, pos, rawget(t, pos + 1))
    pos = pos + 1
  end
  rawset(t, "n", n - 1)
  rawset(t, n, nil)
  return v
end

function sort(t, comp)
  if type(t) ~= "table" then error("bad argument #1 to `sort' (table expected)", 2) end
  local n = getn(t)
  if n == #t then return tsort(t, comp) end
  local lt = comp or function(a, b) return a < b end
  for i = 2, n do
    local v, j = t[i], i - 1
    while j >= 1 and lt(v, t[j]) do
      t[j + 1] = t[j]
      j = j - 1
    end
    t[j + 1] = v
  end
end

function foreach(t, f)
  for k, v in pairs(t) do
    local r = f(k, v)
    if r ~= nil then return r end
  end
end

function foreachi(t, f)
  for i = 1, getn(t) do
    local r = f(i, t[i])
    if r ~= nil then return r end
  end
end

rawgettable = rawget
rawsettable = rawset
function getglobal(name) return _G[name] end
function setglobal(name, value) _G[name] = value end
function globals(t)
  local old = getfenv(0)
  if t ~= nil then setfenv(0, t) end
  return old
end
)lua";

// These are plain aliases, so the 4.0 names follow the 5.1 functions in patterns, formats and
// errors.
const char* const kStrPrelude = R"lua(
local s = string
strlen, strsub, strlower, strupper = s.len, s.sub, s.lower, s.upper
strchar, strrep, strbyte, ascii = s.char, s.rep, s.byte, s.byte
format, strfind, gsub = s.format, s.find, s.gsub
)lua";

// The global functions convert and then call the 5.1 ones, which stay in radians under math:
// sin(90) passes pi / 2 and gives 1, atan(1) turns pi / 4 into 45. The last line also puts the
// game's random functions into the math table, so they must be registered beforehand.
const char* const kMathPrelude = R"lua(
local m = math
local toRad = m.pi / 180
abs, ceil, floor, mod, frexp, ldexp = m.abs, m.ceil, m.floor, m.fmod, m.frexp, m.ldexp
sqrt, min, max, log, log10, exp, deg, rad = m.sqrt, m.min, m.max, m.log, m.log10, m.exp, m.deg, m.rad
PI = m.pi
-- Lua 4.0's trigonometry works in degrees.
function sin(a) return m.sin(a * toRad) end
function cos(a) return m.cos(a * toRad) end
function tan(a) return m.tan(a * toRad) end
function asin(x) return m.asin(x) / toRad end
function acos(x) return m.acos(x) / toRad end
function atan(x) return m.atan(x) / toRad end
function atan2(y, x) return m.atan2(y, x) / toRad end
m.random, m.randomseed = random, randomseed
)lua";

int StderrWrite(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    std::fwrite(s, 1, len, stderr);
    return 0;
}

} // namespace

// The order matters: the prelude needs table.sort from the table library and the C functions
// registered here. io_stderr_write is a global only until the prelude has taken it into a local.
void OpenBaseLib(lua_State* L) {
    OpenLibrary(L, luaopen_base, "");
    OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
    RegisterTagFunctions(L);
    lua_register(L, "getn", ScriptGetn);
    lua_register(L, "call", ScriptCall);
    lua_register(L, "dostring", ScriptDoString);
    lua_register(L, "collectgarbage", ScriptCollectGarbage);
    lua_register(L, "io_stderr_write", StderrWrite);
    RunPrelude(L, "=base40", kBasePrelude);
    lua_pushnil(L);
    lua_setglobal(L, "io_stderr_write");
    // Not of Lua 4.0, and able to run code from outside the game's folders.
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
}

// Opening the string library also gives strings their methods, which readword in the io prelude
// relies on when it calls c:find.
void OpenStrLib(lua_State* L) {
    OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
    RunPrelude(L, "=str40", kStrPrelude);
}

void OpenMathLib(lua_State* L) {
    OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    // Both must exist before the prelude copies them into the math table; there they replace the
    // library's own generator.
    lua_register(L, "random", ScriptRandom);
    lua_register(L, "randomseed", ScriptRandomSeed);
    RunPrelude(L, "=math40", kMathPrelude);
}

} // namespace yf::lua
