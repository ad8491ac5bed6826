/*
 * Gives a Lua 5.1 state the tags of Lua 4.0 by keeping one metatable per tag in the registry,
 * marked with its tag number. A table carries its tag through that metatable alone, while a boxed
 * user value also stores it in its UserBox. Tag methods become metamethods in the shared metatable
 * and so reach all values that have it. Pointers are boxed once and found again through a weak
 * table, and errors that were already reported travel as tables with a metatable of their own.
 * InitTags has to run before any of this is used, as it creates the registry entries.
 */
#include "runtime/lua_tags.h"

#include <cstring>

#include "runtime/lua_adapter.h"

namespace yf::lua {
namespace {

// Only the addresses of these variables matter: as light user data they form registry keys that no
// string or number key can equal.
char kTagMetasKey; // tag -> metatable
char kNextTagKey;  // the next tag newtag gives
char kInternKey;   // pointer -> user value (weak values)
char kReportedKey; // metatable of passed-on errors

// This field sits among the metamethods in each tag's metatable, so code that walks the metatable
// has to skip it.
constexpr const char* kTagField = "__yftag";

// The memory of a full user value. Nothing here frees the pointer. The tag repeats the one in the
// metatable, and the two must change together.
struct UserBox {
    void* pointer;
    int tag;
};

void PushRegistry(lua_State* L, char* key) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Pushes the metatable of a tag, making it when asked; pushes nil for an unknown tag otherwise.
void PushTagMeta(lua_State* L, int tag, bool create) {
    PushRegistry(L, &kTagMetasKey);
    lua_rawgeti(L, -1, tag);
    if (lua_isnil(L, -1) && create) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushinteger(L, tag);
        lua_setfield(L, -2, kTagField);
        // The copy is stored under the tag while the original stays on the stack as the result.
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, tag);
    }
    // Takes out the table of metatables below, so exactly one value is left in every case.
    lua_remove(L, -2);
}

// Recognises a box by its size and by a numeric tag field in its metatable; other user values,
// such as the files of the io library, give null.
UserBox* ToBox(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(UserBox))
        return nullptr;
    if (!lua_getmetatable(L, index))
        return nullptr;
    lua_getfield(L, -1, kTagField);
    const bool ours = lua_isnumber(L, -1) != 0;
    // The stack is level again before the index is used once more, which keeps negative indices
    // valid.
    lua_pop(L, 2);
    return ours ? static_cast<UserBox*>(lua_touserdata(L, index)) : nullptr;
}

bool ValidNewTag(lua_State* L, int tag) {
    PushRegistry(L, &kNextTagKey);
    const int next = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    // Accepts what newtag has handed out so far, plus the user value and table tags; the fixed
    // tags of numbers, strings and the like are refused.
    return (tag >= kFirstNewTag && tag < next) || tag == kTagUserdata || tag == kTagTable;
}

int CheckTag(lua_State* L, int arg) {
    const int tag = static_cast<int>(luaL_checkinteger(L, arg));
    if (!ValidNewTag(L, tag))
        luaL_error(L, "%d is not a valid tag", tag);
    return tag;
}

// 4.0 event names and the metamethods that carry them here.
const char* EventField(const char* event) {
    // "index" and "gettable" share __index, so a method set for one is also returned for, and
    // replaced by, the other. An event that is not listed gives null, which the callers raise as
    // an error.
    static const char* const kPairs[][2] = {
        {"index", "__index"}, {"gettable", "__index"}, {"settable", "__newindex"}, {"add", "__add"},
        {"sub", "__sub"},     {"mul", "__mul"},        {"div", "__div"},           {"pow", "__pow"},
        {"unm", "__unm"},     {"lt", "__lt"},          {"concat", "__concat"},     {"function", "__call"},
        {"gc", "__gc"},
    };
    for (const auto& pair : kPairs)
        if (std::strcmp(pair[0], event) == 0)
            return pair[1];
    return nullptr;
}

int ScriptNewTag(lua_State* L) {
    lua_pushinteger(L, NewTag(L));
    return 1;
}

int ScriptTag(lua_State* L) {
    luaL_checkany(L, 1);
    lua_pushinteger(L, Tag(L, 1));
    return 1;
}

int ScriptSetTag(lua_State* L) {
    const int tag = CheckTag(L, 2);
    if (lua_istable(L, 1)) {
        if (tag == kTagTable) {
            // A table without a metatable already reports kTagTable, so removing the metatable is
            // enough.
            lua_pushnil(L);
        } else {
            PushTagMeta(L, tag, true);
        }
        lua_setmetatable(L, 1);
    } else if (UserBox* box = ToBox(L, 1)) {
        if (tag == kTagTable)
            luaL_error(L, "settag: a user value cannot take the table tag");
        // Tag reads the number in the box, but Lua takes the methods from the metatable, so both
        // are updated.
        box->tag = tag;
        PushTagMeta(L, tag, true);
        lua_setmetatable(L, 1);
    } else {
        luaL_error(L, "settag: a table or user value expected");
    }
    // Drops everything but the first argument, which is the result.
    lua_settop(L, 1);
    return 1;
}

int ScriptGetTagMethod(lua_State* L) {
    const int tag = CheckTag(L, 1);
    const char* field = EventField(luaL_checkstring(L, 2));
    if (!field)
        luaL_error(L, "gettagmethod: event `%s' is not supported", lua_tostring(L, 2));
    // The metatable is made if needed, so that there is a table to read from; a method that was
    // never set comes back as nil.
    PushTagMeta(L, tag, true);
    lua_getfield(L, -1, field);
    return 1;
}

int ScriptSetTagMethod(lua_State* L) {
    const int tag = CheckTag(L, 1);
    const char* event = luaL_checkstring(L, 2);
    const char* field = EventField(event);
    if (!field)
        luaL_error(L, "settagmethod: event `%s' is not supported", event);
    // An explicit nil removes the method. A missing third argument is not nil to Lua and fails the
    // type check.
    if (!lua_isnil(L, 3))
        luaL_checktype(L, 3, LUA_TFUNCTION);
    // Exactly three values put the metatable at index 4, as the lines below assume.
    lua_settop(L, 3);
    PushTagMeta(L, tag, true);
    lua_getfield(L, 4, field); // the old method, returned
    lua_pushvalue(L, 3);
    lua_setfield(L, 4, field);
    return 1;
}

int ScriptCopyTagMethods(lua_State* L) {
    const int to = CheckTag(L, 1);
    const int from = CheckTag(L, 2);
    PushTagMeta(L, to, true);
    PushTagMeta(L, from, true);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The key is duplicated because lua_rawset consumes one copy and lua_next needs the other.
        // The tag field is left out: copying it would make tables with the target tag report the
        // source tag.
        lua_pushvalue(L, -2);
        if (lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), kTagField) != 0) {
            lua_insert(L, -2);
            lua_rawset(L, -5);
        } else {
            lua_pop(L, 2);
        }
    }
    lua_pushinteger(L, to);
    return 1;
}

// Lets tostring show the text that PushReportedError stored at index 1.
int ReportedToString(lua_State* L) {
    lua_rawgeti(L, 1, 1);
    return 1;
}

} // namespace

void InitTags(lua_State* L) {
    lua_pushlightuserdata(L, &kTagMetasKey);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, &kNextTagKey);
    lua_pushinteger(L, kFirstNewTag);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // The values are weak so that this table does not keep a box alive once scripts have dropped
    // it.
    lua_pushlightuserdata(L, &kInternKey);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, &kReportedKey);
    lua_newtable(L);
    lua_pushcfunction(L, ReportedToString);
    lua_setfield(L, -2, "__tostring");
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void RegisterTagFunctions(lua_State* L) {
    lua_register(L, "newtag", ScriptNewTag);
    lua_register(L, "tag", ScriptTag);
    lua_register(L, "settag", ScriptSetTag);
    lua_register(L, "gettagmethod", ScriptGetTagMethod);
    lua_register(L, "settagmethod", ScriptSetTagMethod);
    lua_register(L, "copytagmethods", ScriptCopyTagMethods);
}

int NewTag(lua_State* L) {
    PushRegistry(L, &kNextTagKey);
    const int tag = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &kNextTagKey);
    lua_pushinteger(L, tag + 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // The metatable is made at once, so the new tag has one before any value or method uses it.
    PushTagMeta(L, tag, true);
    lua_pop(L, 1);
    return tag;
}

int Tag(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        return kTagNumber;
    case LUA_TSTRING:
        return kTagString;
    case LUA_TFUNCTION:
        return kTagFunction;
    case LUA_TLIGHTUSERDATA:
        return kTagUserdata;
    case LUA_TUSERDATA: {
        const UserBox* box = ToBox(L, index);
        return box ? box->tag : kTagUserdata;
    }
    case LUA_TTABLE: {
        // A metatable without the tag field, such as one set by a script itself, leaves the table
        // with the plain table tag.
        int tag = kTagTable;
        if (lua_getmetatable(L, index)) {
            lua_getfield(L, -1, kTagField);
            if (lua_isnumber(L, -1))
                tag = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 2);
        }
        return tag;
    }
    default:
        // Nil lands here, and so do booleans, threads and an empty stack position.
        return kTagNil;
    }
}

// Handing out the same pointer again gives the same user value, so scripts can compare them and
// use them as table keys. If the requested tag differs from the box's, a new box takes its place
// in the table and the old one keeps its tag; kAnyTag accepts whatever box is there.
void PushUserTag(lua_State* L, void* pointer, int tag) {
    PushRegistry(L, &kInternKey);
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, -2);
    if (const UserBox* box = ToBox(L, -1); box && (tag == kAnyTag || box->tag == tag)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    const int useTag = tag == kAnyTag ? kTagUserdata : tag;
    auto* box = static_cast<UserBox*>(lua_newuserdata(L, sizeof(UserBox)));
    box->pointer = pointer;
    box->tag = useTag;
    PushTagMeta(L, useTag, true);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, pointer);
    lua_pushvalue(L, -2);
    // Index -4 is the weak table: above it lie the box, the pointer as key and the copy of the
    // box.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// Null means either a value that is not a known pointer or a box that holds null.
void* ToUserPointer(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TLIGHTUSERDATA)
        return lua_touserdata(L, index);
    const UserBox* box = ToBox(L, index);
    return box ? box->pointer : nullptr;
}

bool IsReportedError(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE || !lua_getmetatable(L, index))
        return false;
    PushRegistry(L, &kReportedKey);
    // The identity of the metatable is the mark, so a script's own table with similar contents is
    // not mistaken for one.
    const bool reported = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return reported;
}

void PushReportedError(lua_State* L, const std::string& text) {
    lua_createtable(L, 1, 0);
    lua_pushlstring(L, text.data(), text.size());
    lua_rawseti(L, -2, 1);
    PushRegistry(L, &kReportedKey);
    lua_setmetatable(L, -2);
}

std::string ErrorText(lua_State* L, int index) {
    // Turns a relative index into an absolute one: -1 on a stack of 5 becomes 5. Pseudo-indices
    // stay as they are.
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    if (IsReportedError(L, index)) {
        lua_rawgeti(L, index, 1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        // Copied before the pop, after which Lua may free its string.
        std::string text = s ? std::string(s, len) : std::string();
        lua_pop(L, 1);
        return text;
    }
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        size_t len = 0;
        // For a number this converts the stack slot itself into a string.
        const char* s = lua_tolstring(L, index, &len);
        return std::string(s, len);
    }
    if (lua_isnoneornil(L, index))
        return std::string();
    return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

} // namespace yf::lua
