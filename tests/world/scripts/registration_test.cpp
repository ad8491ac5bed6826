// The 3D block registers its 81 names in their order, each once, as functions.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/root/script/script_3d_functions.h"

namespace {

// Checks which globals RegisterScript3DFunctions creates, and in what order, by listening to the
// globals table of a fresh Lua state. A metatable sends stores of new names to NoteGlobal, which
// appends the name to the vector behind g_names and then does the store itself. The test compares
// that vector with the expected list and afterwards reads each name back as a C function. The
// pointer is a global because a plain lua_CFunction gets nothing but the state; while it is null,
// names are stored but not noted.
std::vector<std::string>* g_names = nullptr;

// __newindex of the globals table: notes the name, then stores as usual.
int NoteGlobal(lua_State* L) {
    // Lua passes the table, key and value at stack positions 1, 2 and 3. The exact type test
    // matters: lua_isstring would accept a number too, and lua_tostring would then turn the key on
    // the stack into a string before it is stored.
    if (g_names && lua_type(L, 2) == LUA_TSTRING)
        g_names->push_back(lua_tostring(L, 2));
    // The raw store bypasses the metatable; an ordinary one would call this handler again without
    // end. It takes the key and value from the top of the stack, so nothing may be left pushed
    // above them.
    lua_rawset(L, 1);
    return 0;
}

TEST(Script3DRegistrationTest, EightyOneNamesInOrder) {
    // The order counts, as the vectors are compared place by place. A function added to the
    // registration needs its name at the same place here, and the count below raised with it.
    const std::vector<std::string> expected = {"yfMapLoad",
                                               "yfMapClear",
                                               "yfMapGetHeight",
                                               "yfMapSetGridColorS",
                                               "yfMapSetGridColor",
                                               "yfBGHideSky",
                                               "yfBGSetSky",
                                               "yfBGSetFixedPicture",
                                               "yfBGHideFixedPicture",
                                               "yfBGSetLenzFlare",
                                               "yfBGHideLenzFlare",
                                               "yfMapAddParticle",
                                               "yfMapEmbedParticle",
                                               "yfMapDeleteParticles",
                                               "yfWaterSetParam",
                                               "yfFogEnable",
                                               "yfFogDisable",
                                               "yfFogSet",
                                               "yfCharLoad",
                                               "yfCharUseAnim",
                                               "yfCharUnuseAnim",
                                               "yfCharPushRefState",
                                               "yfCharPopRefState",
                                               "yfEnableGridEx",
                                               "yfCreateGridEx",
                                               "yfCharNew",
                                               "yfCharDelete",
                                               "yfCharFollowMapHeight",
                                               "yfCharEmbedToMap",
                                               "yfCharReleaseEmbedToMap",
                                               "yfCharAddParticle",
                                               "yfCharEmbedParticle",
                                               "yfCharEmbedParticleToWeapon",
                                               "yfCharDeleteParticles",
                                               "yfCharClearTimingItems",
                                               "yfCharTimingShow",
                                               "yfCharTimingHide",
                                               "yfCharTimingGotoPosForward",
                                               "yfCharTimingSetPos",
                                               "yfCharTimingSetMovement",
                                               "yfCharTimingSetScale",
                                               "yfCharTimingChangeScaleTo",
                                               "yfCharTimingSetAnim",
                                               "yfCharTimingSetBaseAnim",
                                               "yfCharTimingSetDir",
                                               "yfCharTimingSetDirSpeed",
                                               "yfCharTimingChangeDirTo",
                                               "yfCharTimingChangeDirToLookAt",
                                               "yfCharTimingSetWeapon",
                                               "yfCharTimingSetEmotion",
                                               "yfCharTimingShowShadow",
                                               "yfCharTimingHideShadow",
                                               "yfCharTimingSetShadowSize",
                                               "yfCharSetShadowDir",
                                               "yfCharSetWaveY",
                                               "yfCharSetWeaponEffectColorsS",
                                               "yfCameraCreateNew",
                                               "yfCameraDelete",
                                               "yfCameraSetCurrent",
                                               "yfCameraGetPos",
                                               "yfCameraGetDir",
                                               "yfCameraSetSetRealCameraFovH",
                                               "yfCameraSetEqualScaleParams",
                                               "yfCameraClearTimingItems",
                                               "yfCameraTimingSetPos",
                                               "yfCameraTimingSetMovement",
                                               "yfCameraTimingGotoPos",
                                               "yfCameraTimingSetLookingTarget",
                                               "yfCameraTimingSetTargetPos",
                                               "yfCameraTimingSetTargetMovement",
                                               "yfCameraTimingSetTargetAll",
                                               "yfCameraTimingSetTargetGotoPos",
                                               "yfCameraTimingSetHorizontalLoop",
                                               "yfCameraTimingSetStopCamera",
                                               "yfWait3DReady",
                                               "yfWait",
                                               "yfCallEvent",
                                               "yfTimeGetMotionTime",
                                               "yfTimeGetGameTime",
                                               "yfTimeEnableSpeedUpMotion",
                                               "yfTimeDisableSpeedUpMotion"};
    // Guards the list itself. A forgotten comma, for example, would join two neighbouring literals
    // into one name and leave 80 entries. Failing here is harmless to the state, which is not
    // created yet.
    ASSERT_EQ(expected.size(), 81u);

    // The state starts without the standard libraries. Lua calls __newindex only for keys the
    // table does not hold yet, so a name already present would go unnoted.
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    lua_pushcfunction(L, NoteGlobal);
    // The function lies on top and the new table just below it, hence -2. This call pops the
    // function and the next one pops the table, which leaves the stack empty.
    lua_setfield(L, -2, "__newindex");
    // Must be in place before the registration, or the stores would pass unseen. LUA_GLOBALSINDEX
    // is the pseudo-index through which Lua 5.1 reaches the globals table.
    lua_setmetatable(L, LUA_GLOBALSINDEX);
    std::vector<std::string> names;
    g_names = &names;
    RegisterScript3DFunctions(L);
    // Cleared as soon as the registration is over, because names is a local and the pointer would
    // otherwise outlive it.
    g_names = nullptr;
    // A non-fatal check, so that after a mismatch the loop still tells which names are absent and
    // the state is still closed.
    EXPECT_EQ(names, expected);
    for (const std::string& name : expected) {
        lua_getglobal(L, name.c_str());
        // A name that was never stored reads as nil and fails here, as would a function written in
        // Lua.
        EXPECT_TRUE(lua_iscfunction(L, -1)) << name;
        // Keeps the stack level over the 81 rounds; Lua promises only 20 free slots unless more
        // are asked for.
        lua_pop(L, 1);
    }
    lua_close(L);
}

} // namespace
