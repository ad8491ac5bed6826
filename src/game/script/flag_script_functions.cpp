/*
 * Gives Lua scripts access to the flag store and to the system flag file. Each registered function
 * is a thin wrapper that picks a family table and an alias and passes them to a shared helper. The
 * helper checks the arguments, reads them from the Lua stack, calls the store through the family's
 * member pointers and shows an error when the store refuses. Refusals are shown rather than raised
 * as Lua errors here, and the getters still push a default value. All functions work on the one
 * shared store, so flags set by one script are seen by the next.
 */
#include "game/script/flag_script_functions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "runtime/script_args.h"

namespace {

// Each list holds one kind per expected argument, in order, and ends with 0. A function without
// arguments therefore has a list of just the 0.
constexpr int kNoArgs[] = {0};
constexpr int kNameArg[] = {kScriptArgString, 0};
constexpr int kNameIntArgs[] = {kScriptArgString, kScriptArgNumber, 0};
constexpr int kNameTextArgs[] = {kScriptArgString, kScriptArgString, 0};

// One int family or one string family of the store, with the word its error texts use.
struct IntFlags {
    // Pointers to the store's methods let one helper serve both the game and the system flags. A
    // new family needs only another table, with all four methods taken from the same map; mixing
    // them would check one map and write another.
    int32_t (YFQmFlagStore::*init)(const std::string&, int32_t);
    int32_t (YFQmFlagStore::*set)(const std::string&, int32_t);
    int32_t (YFQmFlagStore::*get)(const std::string&, int32_t*) const;
    bool (YFQmFlagStore::*exists)(const std::string&) const;
    const char* label;
};

// Same layout and field names as IntFlags, which the templates below rely on: they use the fields
// by name for either type.
struct StringFlags {
    int32_t (YFQmFlagStore::*init)(const std::string&, const std::string&);
    int32_t (YFQmFlagStore::*set)(const std::string&, const std::string&);
    int32_t (YFQmFlagStore::*get)(const std::string&, std::string*) const;
    bool (YFQmFlagStore::*exists)(const std::string&) const;
    const char* label;
};

// The label opens the refusal text, so it is what tells a game flag from a system flag in a
// message.
constexpr IntFlags kGameInts{&YFQmFlagStore::InitGameInt, &YFQmFlagStore::SetGameInt,
                             &YFQmFlagStore::GetGameInt, &YFQmFlagStore::IsGameIntExist, "int flag"};
constexpr StringFlags kGameStrings{&YFQmFlagStore::InitGameString, &YFQmFlagStore::SetGameString,
                                   &YFQmFlagStore::GetGameString, &YFQmFlagStore::IsGameStringExist,
                                   "string flag"};
constexpr IntFlags kSystemInts{&YFQmFlagStore::InitSystemInt, &YFQmFlagStore::SetSystemInt,
                               &YFQmFlagStore::GetSystemInt, &YFQmFlagStore::IsSystemIntExist,
                               "int sys-flag"};
constexpr StringFlags kSystemStrings{&YFQmFlagStore::InitSystemString, &YFQmFlagStore::SetSystemString,
                                     &YFQmFlagStore::GetSystemString, &YFQmFlagStore::IsSystemStringExist,
                                     "string sys-flag"};

YFQmFlagStore& Flags() {
    return YFQmFlagStore::Instance();
}

constexpr auto ArgumentsFit = yf::ScriptArgumentsFit;

// A string argument; a number stands for its string form.
std::string StringArg(lua_State* L, int index) {
    // The length is taken along so that zero bytes inside a string survive. Lua answers null for a
    // value that is neither string nor number, which becomes an empty string.
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

// A number argument as a 32-bit integer, truncated toward zero. Values beyond the range stop at
// its ends and NaN gives 0, where a bare conversion would be undefined.
int32_t IntArg(lua_State* L, int index) {
    const double value = lua_tonumber(L, index);
    if (std::isnan(value))
        return 0;
    // The range checks must come before the cast: 3000000000 stops at 2147483647, while -2.9
    // passes both checks and becomes -2.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Builds texts such as "int flag<gold> already exists." from the label, the name and the result.
// Any result other than kFlagExists gets the "not initialized" wording, so callers must not pass
// kFlagOk.
void ShowRefusal(const char* alias, const char* label, const std::string& name, int32_t result) {
    const char* what = result == kFlagExists ? "> already exists." : "> not initialized.";
    yf::ShowScriptError(alias, std::string(label) + "<" + name + what);
}

// The readValue function decides the value's type and must match the family: IntArg for ints,
// StringArg for strings. It runs only after the argument check, always on stack position 2, behind
// the name.
template <typename Family>
int InitFlag(lua_State* L, const Family& family, const int* kinds, const char* alias, auto readValue) {
    if (!ArgumentsFit(L, kinds, alias))
        return 0;
    const std::string name = StringArg(L, 1);
    // The parentheses around the member pointer expression are needed, because a call binds more
    // tightly than the .* operator.
    const int32_t result = (Flags().*family.init)(name, readValue(L, 2));
    if (result == kFlagExists)
        ShowRefusal(alias, family.label, name, result);
    // The returned number is the count of Lua results. A script gets no value back from an init,
    // so a refusal reaches it only as the shown error.
    return 0;
}

// Mirror of InitFlag with the opposite refusal: a flag must have been initialized before it can be
// set, which brings misspelt names to light instead of creating new flags.
template <typename Family>
int SetFlag(lua_State* L, const Family& family, const int* kinds, const char* alias, auto readValue) {
    if (!ArgumentsFit(L, kinds, alias))
        return 0;
    const std::string name = StringArg(L, 1);
    const int32_t result = (Flags().*family.set)(name, readValue(L, 2));
    if (result == kFlagAbsent)
        ShowRefusal(alias, family.label, name, result);
    return 0;
}

int InitInt(lua_State* L, const IntFlags& family, const char* alias) {
    return InitFlag(L, family, kNameIntArgs, alias, IntArg);
}
int SetInt(lua_State* L, const IntFlags& family, const char* alias) {
    return SetFlag(L, family, kNameIntArgs, alias, IntArg);
}
int InitString(lua_State* L, const StringFlags& family, const char* alias) {
    return InitFlag(L, family, kNameTextArgs, alias, StringArg);
}
int SetString(lua_State* L, const StringFlags& family, const char* alias) {
    return SetFlag(L, family, kNameTextArgs, alias, StringArg);
}

// Pushes one number on every path, so a script can use the result in arithmetic even after wrong
// arguments or a missing flag. Both cases give 0, the same as a flag that holds 0; the exist
// function tells them apart.
int GetInt(lua_State* L, const IntFlags& family, const char* alias) {
    int32_t value = 0;
    if (ArgumentsFit(L, kNameArg, alias)) {
        const std::string name = StringArg(L, 1);
        const int32_t result = (Flags().*family.get)(name, &value);
        if (result == kFlagAbsent) {
            ShowRefusal(alias, family.label, name, result);
            value = 0;
        }
    }
    lua_pushnumber(L, value);
    return 1;
}

// Follows GetInt, with an empty string as the answer for wrong arguments or a missing flag.
int GetString(lua_State* L, const StringFlags& family, const char* alias) {
    std::string value;
    if (ArgumentsFit(L, kNameArg, alias)) {
        const std::string name = StringArg(L, 1);
        const int32_t result = (Flags().*family.get)(name, &value);
        if (result == kFlagAbsent) {
            ShowRefusal(alias, family.label, name, result);
            value.clear();
        }
    }
    // Pushed with its length, so a value holding zero bytes comes back whole, matching how
    // StringArg reads it.
    lua_pushlstring(L, value.data(), value.size());
    return 1;
}

// 1 or 0, never nil; a missing flag is no error.
template <typename Family> int IsExist(lua_State* L, const Family& family, const char* alias) {
    // The && keeps the name from being read when the arguments do not fit; the answer is then 0,
    // as for a missing flag.
    const bool exists = ArgumentsFit(L, kNameArg, alias) && (Flags().*family.exists)(StringArg(L, 1));
    lua_pushnumber(L, exists ? 1 : 0);
    return 1;
}

// Scripts compare against these exact words, not a boolean. In Lua both strings count as true, so
// a bare "if" on the result would not notice a failure.
int PushOutcome(lua_State* L, bool success) {
    lua_pushstring(L, success ? "success" : "failed");
    return 1;
}

// Empties both game maps and leaves the system flags alone. Names must be initialized again
// afterwards before they can be set. The alias passed here is the name used for messages, and
// differs from the global name registered below.
int ScriptFlagClearAll(lua_State* L) {
    if (ArgumentsFit(L, kNoArgs, "flag_clear_all")) {
        Flags().ClearGameInts();
        Flags().ClearGameStrings();
    }
    return 0;
}

int ScriptFlagInitInt(lua_State* L) {
    return InitInt(L, kGameInts, "flag_init_int");
}
int ScriptFlagSetInt(lua_State* L) {
    return SetInt(L, kGameInts, "flag_set_int");
}
int ScriptFlagGetInt(lua_State* L) {
    return GetInt(L, kGameInts, "flag_get_int");
}
int ScriptFlagIsIntExist(lua_State* L) {
    return IsExist(L, kGameInts, "flag_is_int_exist");
}
int ScriptFlagInitStr(lua_State* L) {
    return InitString(L, kGameStrings, "flag_init_str");
}
int ScriptFlagSetStr(lua_State* L) {
    return SetString(L, kGameStrings, "flag_set_str");
}
int ScriptFlagGetStr(lua_State* L) {
    return GetString(L, kGameStrings, "flag_get_str");
}
int ScriptFlagIsStrExist(lua_State* L) {
    return IsExist(L, kGameStrings, "flag_is_str_exist");
}

// Clears the flags in memory only: "system.dat" keeps its content until the flags are saved.
int ScriptSystemFlagClearAll(lua_State* L) {
    if (ArgumentsFit(L, kNoArgs, "sysflag_clear_all")) {
        Flags().ClearSystemInts();
        Flags().ClearSystemStrings();
    }
    return 0;
}

int ScriptSystemFlagInitInt(lua_State* L) {
    return InitInt(L, kSystemInts, "sysflag_init_int");
}
int ScriptSystemFlagSetInt(lua_State* L) {
    return SetInt(L, kSystemInts, "sysflag_set_int");
}
int ScriptSystemFlagGetInt(lua_State* L) {
    return GetInt(L, kSystemInts, "sysflag_get_int");
}
int ScriptSystemFlagIsIntExist(lua_State* L) {
    return IsExist(L, kSystemInts, "sysflag_is_int_exist");
}
int ScriptSystemFlagInitStr(lua_State* L) {
    return InitString(L, kSystemStrings, "sysflag_init_str");
}
int ScriptSystemFlagSetStr(lua_State* L) {
    return SetString(L, kSystemStrings, "sysflag_set_str");
}
int ScriptSystemFlagGetStr(lua_State* L) {
    return GetString(L, kSystemStrings, "sysflag_get_str");
}
int ScriptSystemFlagIsStrExist(lua_State* L) {
    return IsExist(L, kSystemStrings, "sysflag_is_str_exist");
}

// A file written without scrambling is still read; one that cannot be read is set aside.
int ScriptSystemFlagLoad(lua_State* L) {
    if (!ArgumentsFit(L, kNoArgs, "load_system_flags"))
        return PushOutcome(L, false);
    // "failed" also covers a first start without a file and a damaged file that was set aside. In
    // those cases the system flags keep what they held before the call.
    return PushOutcome(L, LoadSystemFileOrSetAside() > 0);
}

// Writes the system flags as they stand now. Setting a flag does not write the file, so changes
// made after the last save are not in it.
int ScriptSystemFlagSave(lua_State* L) {
    if (!ArgumentsFit(L, kNoArgs, "save_system_flags"))
        return PushOutcome(L, false);
    return PushOutcome(L, WriteSystemFile() > 0);
}

} // namespace

// Binds the functions as Lua globals, so it must run on a state before scripts in it call them.
// The quoted names are what scripts use: changing one breaks its callers, which then find nil.
void RegisterScriptFlagFunctions(lua_State* L) {
    lua_register(L, "yfQmFlagClearAll", ScriptFlagClearAll);
    lua_register(L, "yfQmFlagInitInt", ScriptFlagInitInt);
    lua_register(L, "yfQmFlagSetInt", ScriptFlagSetInt);
    lua_register(L, "yfQmFlagGetInt", ScriptFlagGetInt);
    lua_register(L, "yfQmFlagIsIntExist", ScriptFlagIsIntExist);
    lua_register(L, "yfQmFlagInitStr", ScriptFlagInitStr);
    lua_register(L, "yfQmFlagSetStr", ScriptFlagSetStr);
    lua_register(L, "yfQmFlagGetStr", ScriptFlagGetStr);
    lua_register(L, "yfQmFlagIsStrExist", ScriptFlagIsStrExist);
    lua_register(L, "yfQmSystemFlagClearAll", ScriptSystemFlagClearAll);
    lua_register(L, "yfQmSystemFlagInitInt", ScriptSystemFlagInitInt);
    lua_register(L, "yfQmSystemFlagSetInt", ScriptSystemFlagSetInt);
    lua_register(L, "yfQmSystemFlagGetInt", ScriptSystemFlagGetInt);
    lua_register(L, "yfQmSystemFlagIsIntExist", ScriptSystemFlagIsIntExist);
    lua_register(L, "yfQmSystemFlagInitStr", ScriptSystemFlagInitStr);
    lua_register(L, "yfQmSystemFlagSetStr", ScriptSystemFlagSetStr);
    lua_register(L, "yfQmSystemFlagGetStr", ScriptSystemFlagGetStr);
    lua_register(L, "yfQmSystemFlagIsStrExist", ScriptSystemFlagIsStrExist);
    lua_register(L, "yfQmSystemFlagLoad", ScriptSystemFlagLoad);
    lua_register(L, "yfQmSystemFlagSave", ScriptSystemFlagSave);
}
