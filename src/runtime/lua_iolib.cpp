// Lua 4.0's input/output globals on the 5.1 io and os libraries. File names are game paths: they
// are matched without regard to case and never lead out of the game's folders; running commands
// is not offered.
#include <cstdio>
#include <string>
#include <vector>

#include "io/game_path.h"
#include "runtime/lua_adapter.h"
#include "runtime/lua_tags.h"

namespace yf::lua {
namespace {

// __yf_gamepath(name, mode): the real path of a game path for that mode, or nil and a reason.
int ScriptGamePath(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    // Only the first letter of the mode decides: "r", "rb" and "r+" are looked up as files to
    // read, while "w", "a" and even an empty mode go to the resolver for writing.
    const auto path = mode[0] == 'r' ? ResolveGamePath(name) : ResolveGamePathForWrite(name);
    if (!path) {
        // The functions of the prelude hand this nil and text on as their own results, or raise
        // the text as an error in the io.lines, io.input and io.output replacements.
        lua_pushnil(L);
        lua_pushfstring(L, "%s: no such file inside the game's folders", name);
        return 2;
    }
    lua_pushstring(L, path->c_str());
    return 1;
}

// dofile(name): runs a script file of the game folder; the results, or nil and the error name.
int ScriptDoFile(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // Taken with the arguments still on the stack, so that PassResults counts only what the chunk
    // leaves above them.
    const int oldTop = lua_gettop(L);
    FILE* file = OpenGameFile(name, "rb");
    // This status stands when the file does not open, and PassResults then turns it into nil and
    // an error name.
    int status = kErrFile;
    if (file) {
        std::vector<char> data;
        char chunk[4096];
        size_t n;
        // A file of 10000 bytes arrives as 4096, 4096 and 1808 bytes; the next read gives 0 and
        // ends the loop.
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            data.insert(data.end(), chunk, chunk + n);
        // Closed before the chunk runs, so nested dofile calls do not pile up open files and a
        // script can reopen its own file.
        std::fclose(file);
        status = DoBuffer(L, data.data(), data.size(), name);
    } else {
        ReportError(L, std::string("cannot open ") + name);
    }
    return PassResults(L, status, oldTop);
}

// The locals at the top keep the 5.1 functions and the resolver, because the last lines replace
// the io and os entries and OpenIoLib erases the resolver's global. _INPUT and _OUTPUT are globals
// holding the current files; read and write use them unless their first argument is an open file.
// read stops at the first format that yields nil and returns the values so far with that nil.
// readword also consumes the one space character that ends the word.
const char* const kIoPrelude = R"lua(
local io, os, type, select, error = io, os, type, select, error
local resolve = __yf_gamepath
local open, lines, input, output = io.open, io.lines, io.input, io.output
local remove51, rename51 = os.remove, os.rename
local stdin, stdout, stderr = io.stdin, io.stdout, io.stderr
_STDIN, _STDOUT, _STDERR = stdin, stdout, stderr
_INPUT, _OUTPUT = stdin, stdout

function openfile(name, mode)
  mode = mode or "r"
  local path, err = resolve(name, mode)
  if not path then return nil, err end
  return open(path, mode)
end

local function isfile(x) return io.type(x) == "file" end

function closefile(f)
  if f == _INPUT then _INPUT = stdin end
  if f == _OUTPUT then _OUTPUT = stdout end
  if f ~= stdin and f ~= stdout and f ~= stderr then return f:close() end
  return 1
end

function readfrom(name)
  if name == nil then
    if _INPUT ~= stdin then _INPUT:close() end
    _INPUT = stdin
    return 1
  end
  local f, err = openfile(name, "r")
  if not f then return nil, err end
  _INPUT = f
  return f
end

local function setoutput(name, mode)
  if name == nil then
    if _OUTPUT ~= stdout then _OUTPUT:close() end
    _OUTPUT = stdout
    return 1
  end
  local f, err = openfile(name, mode)
  if not f then return nil, err end
  _OUTPUT = f
  return f
end
function writeto(name) return setoutput(name, "w") end
function appendto(name) return setoutput(name, "a") end

function flush(f) return (f or _OUTPUT):flush() end
function seek(f, whence, offset) return f:seek(whence, offset) end

local function readword(f)
  local c = f:read(1)
  while c and c:find("^%s") do c = f:read(1) end
  if not c then return nil end
  local word = c
  c = f:read(1)
  while c and not c:find("^%s") do
    word = word .. c
    c = f:read(1)
  end
  return word
end

function read(...)
  local f, first = _INPUT, 1
  if isfile((...)) then f, first = ..., 2 end
  local count = select("#", ...)
  if count < first then return f:read("*l") end
  local results = {}
  for i = first, count do
    local format = select(i, ...)
    local value
    if format == "*w" then value = readword(f) else value = f:read(format) end
    results[i - first + 1] = value
    if value == nil then return unpack(results, 1, i - first + 1) end
  end
  return unpack(results, 1, count - first + 1)
end

function write(...)
  local f, first = _OUTPUT, 1
  if isfile((...)) then f, first = ..., 2 end
  for i = first, select("#", ...) do
    local ok, err = f:write((select(i, ...)))
    if not ok then return nil, err end
  end
  return f
end

function remove(name)
  local path, err = resolve(name, "r")
  if not path then return nil, err end
  return remove51(path)
end

function rename(from, to)
  local a, err = resolve(from, "r")
  if not a then return nil, err end
  local b, err2 = resolve(to, "w")
  if not b then return nil, err2 end
  return rename51(a, b)
end

tmpname, date, clock, exit, getenv, setlocale = os.tmpname, os.date, os.clock, os.exit, os.getenv, os.setlocale
function execute() error("execute: running commands is not available", 2) end

-- The 5.1 names lead to the same guarded paths.
io.open = openfile
io.lines = function(name) if name == nil then return lines() end local p, e = resolve(name, "r") if not p then error(e, 2) end return lines(p) end
io.input = function(x) if type(x) == "string" then local p, e = resolve(x, "r") if not p then error(e, 2) end return input(p) end return input(x) end
io.output = function(x) if type(x) == "string" then local p, e = resolve(x, "w") if not p then error(e, 2) end return output(p) end return output(x) end
io.popen = nil
os.execute = execute
os.remove = remove
os.rename = rename
)lua";

} // namespace

// OpenBaseLib has to run first: the prelude takes type, select and error from it, and it clears
// the global dofile that is set here.
void OpenIoLib(lua_State* L) {
    // The opener runs through lua_call because the 5.1 io library replaces the environment of the
    // running C function and so needs a call frame of its own.
    lua_pushcfunction(L, luaopen_io);
    lua_pushstring(L, LUA_IOLIBNAME);
    lua_call(L, 1, 0);
    lua_pushcfunction(L, luaopen_os);
    lua_pushstring(L, LUA_OSLIBNAME);
    lua_call(L, 1, 0);
    // Registered before the prelude runs, which copies it into a local.
    lua_register(L, "__yf_gamepath", ScriptGamePath);
    lua_register(L, "dofile", ScriptDoFile);
    // The "=" makes Lua show the chunk name as it stands in messages. A failed load or run leaves
    // its message on the stack top, where lua_error picks it up.
    if (luaL_loadbuffer(L, kIoPrelude, std::char_traits<char>::length(kIoPrelude), "=io40") != 0 ||
        lua_pcall(L, 0, 0, 0) != 0)
        lua_error(L);
    // The prelude's functions hold the resolver as an upvalue, so they go on working once the
    // global is gone.
    lua_pushnil(L);
    lua_setglobal(L, "__yf_gamepath");
}

} // namespace yf::lua
