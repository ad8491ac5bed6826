/*
 * Passes one Lua state through the modules' registration functions in turn and holds the
 * process-wide switch that decides whether the battle probes join them.
 */
#include "app/script_registration.h"

#include "audio/script/sound_script_functions.h"
#include "battle/script/battle_script_functions.h"
#include "engine/root/script/script_3d_functions.h"
#include "game/script/flag_script_functions.h"
#include "gui/script/deco_script_functions.h"
#include "gui/script/message_script_functions.h"
#include "screens/script/script_gui_functions.h"
#include "screens/script/script_world_map_functions.h"

void RegisterScriptFunctions(lua_State* L) {
    RegisterScript3DFunctions(L);
    RegisterScriptSoundFunctions(L);
    RegisterScriptGuiFunctions(L);
    RegisterScriptMessageFunctions(L);
    RegisterScriptDecoFunctions(L);
    RegisterScriptBattleFunctions(L);
    RegisterScriptBattleAnimFunctions(L);
    RegisterScriptWorldMapFunctions(L);
    RegisterScriptFlagFunctions(L);
    // The switch is read only at this point, so it must be set before registration runs; changing
    // it afterwards neither adds probes to this state nor removes them.
    if (ScriptTestProbesEnabled())
        RegisterScriptBattleTestFunctions(L);
}

namespace {
bool g_testProbes = false;
} // namespace

void SetScriptTestProbesEnabled(bool enabled) {
    g_testProbes = enabled;
}

bool ScriptTestProbesEnabled() {
    return g_testProbes;
}
