#pragma once
#include <lua.hpp>

namespace yf {
// The engine-level script functions: YFSetNextEvent, YFTestLoop, YFTestMessage, YFTest2DMessage,
// YFTestIntMessage, yfAlert, yfForceException and _ERRORMESSAGE.
void RegisterEngineScriptFunctions(lua_State* L);
} // namespace yf
