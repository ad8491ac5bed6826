// An event script file: loaded by the script loader, then compiled (not run) by the script
// engine's Lua state, as source or as Lua 5.1 bytecode.
#include <vector>

#include "fuzz_support.h"
#include "runtime/lua_adapter.h"
#include "runtime/script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<char> buffer(kScriptBufferSize);
    yf::fuzz::WriteGameFile("data/ev/fuzz.lua", data, size);
    int32_t loaded = 0;
    if (LoadScriptFromFile("fuzz", "ev", buffer.data(), kScriptBufferSize, loaded) != 1)
        return 0;
    lua_State* L = yf::lua::Open(0);
    if (!L)
        return 0;
    if (yf::lua::LoadChunk(L, buffer.data(), static_cast<size_t>(loaded), "fuzz") == yf::lua::kOk)
        lua_pop(L, 1);
    yf::lua::Close(L);
    return 0;
}
