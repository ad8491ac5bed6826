// Script functions of the screen block that play movies through the engine's movie layer.
#include <string>

#include "engine/root/engine.h"
#include "io/debug_log.h"
#include "platform/text/sjis.h"
#include "runtime/script_args.h"
#include "screens/script/script_gui_functions.h"
#include "world/movie/movie_player.h"

namespace {

constexpr int kNoArgs[] = {0};
constexpr int kMovieArgs[] = {kScriptArgString, kScriptArgNumber, kScriptArgNumber,
                              kScriptArgNumber, kScriptArgNumber, 0};

// The movie layer, or null after the error box naming what is missing.
YFMoviePlayer* FindMoviePlayer(const char* errorName) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine) {
        yf::ShowScriptError(errorName, "null 3d engine");
        return nullptr;
    }
    if (!engine->m_pMoviePlayer) {
        yf::ShowScriptError(errorName, "null movie renderer");
        return nullptr;
    }
    return engine->m_pMoviePlayer.get();
}

// yfMovieInit(file, x, y, width, height): starts the movie in that rectangle of the 800 x 600
// screen and returns at once; scripts poll yfMovieIsPlaying. A movie that cannot play has shown
// its own box; the debug log says which file it was.
int ScriptMovieInit(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kMovieArgs, "movie_init"))
        return 0;
    YFMoviePlayer* player = FindMoviePlayer("movie_init");
    if (!player)
        return 0;
    const std::string file = yf::ScriptString(L, 1);
    if (player->Play(file, yf::ScriptFloat(L, 2), yf::ScriptFloat(L, 3), yf::ScriptFloat(L, 4),
                     yf::ScriptFloat(L, 5)) <= 0)
        DebugLog(
            "%s",
            (yf::platform::Sjis("ムービー<") + file + yf::platform::Sjis(">の再生に失敗しました\n")).c_str());
    return 0;
}

int ScriptMovieStop(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, "movie_stop"))
        return 0;
    if (YFMoviePlayer* player = FindMoviePlayer("movie_stop"))
        player->Stop();
    return 0;
}

// yfMovieIsPlaying(): 1 while a movie plays, else 0; nothing after an error.
int ScriptMovieIsPlaying(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, "movie_is_playing"))
        return 0;
    YFMoviePlayer* player = FindMoviePlayer("movie_is_playing");
    if (!player)
        return 0;
    lua_pushnumber(L, player->IsPlaying() ? 1 : 0);
    return 1;
}

} // namespace

void RegisterScriptMovieFunctions(lua_State* L) {
    lua_register(L, "yfMovieInit", ScriptMovieInit);
    lua_register(L, "yfMovieStop", ScriptMovieStop);
    lua_register(L, "yfMovieIsPlaying", ScriptMovieIsPlaying);
}
