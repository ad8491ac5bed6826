/*
 * Gives Lua scripts their access to the sound controller. Each function checks its arguments
 * against a type list, converts them by their position on the Lua stack and calls the controller,
 * often in a different argument order. The return value is the number of results left for Lua: 0
 * for requests and errors, 1 for the queries. The aliases, such as "bgm_stop" for yfBGMStop, are
 * the names passed on for error messages.
 */
#include "audio/script/sound_script_functions.h"

#include <cstdio>
#include <string>

#include "audio/sound_controller.h"
#include "runtime/lua_adapter.h"
#include "runtime/script_args.h"

namespace {

constexpr int N = kScriptArgNumber;
constexpr int S = kScriptArgString;
// Each list gives the argument types in script order and ends with 0, because only a pointer
// reaches the check and the length is not passed along.
constexpr int kOneNumber[] = {N, 0};
constexpr int kTwoNumbers[] = {N, N, 0};
constexpr int kThreeNumbers[] = {N, N, N, 0};
constexpr int kVoiceArgs[] = {N, S, S, N, N, N, N, 0};
constexpr int kSEArgs[] = {N, S, N, N, N, N, 0};
constexpr int kLoopSEArgs[] = {N, S, N, N, N, 0};
constexpr int kAdjustArgs[] = {S, N, 0};

YFSoundController& Sound() {
    return YFSoundController::Instance();
}

constexpr auto ArgumentsFit = yf::ScriptArgumentsFit;

constexpr auto Number = yf::ScriptFloat;

constexpr auto Truncated = yf::ScriptInt;

constexpr auto Text = yf::ScriptString;

// yfBGMPlay(delay, number, mode): "bgm\BGMnn.wma" for the numbers 1 to 25.
int ScriptBGMPlay(lua_State* L) {
    if (!ArgumentsFit(L, kThreeNumbers, "bgmplay"))
        return 0;
    const int number = Truncated(L, 2);
    // Checked before the name is built: with at most two digits, a name such as "BGM07.wma" takes
    // ten bytes with its terminator and fits the buffer.
    if (number < 1 || number > 25) {
        char reason[48];
        std::snprintf(reason, sizeof reason, "bad bgm number (%d)", number);
        yf::ShowScriptError("bgmplay", reason);
        return 0;
    }
    char file[16];
    std::snprintf(file, sizeof file, "BGM%02d.wma", number);
    Sound().PlayBGM(Number(L, 1), "bgm", file, Truncated(L, 3));
    return 0;
}

int ScriptBGMSetVolume(lua_State* L) {
    if (ArgumentsFit(L, kTwoNumbers, "bgm_setvolume"))
        Sound().SetBGMVolume(Number(L, 1), Number(L, 2));
    return 0;
}

// The scripts give the fade time before the target; the controller takes them the other way.
int ScriptBGMStop(lua_State* L) {
    // A script call with (0, 2, -40) becomes StopBGM(0, -40, 2): reach the target -40 over 2
    // seconds, then stop.
    if (ArgumentsFit(L, kThreeNumbers, "bgm_stop"))
        Sound().StopBGM(Number(L, 1), Number(L, 3), Number(L, 2));
    return 0;
}

// The queries take no argument at all.
bool NoArguments(lua_State* L, const char* alias) {
    if (lua_gettop(L) == 0)
        return true;
    yf::ShowScriptError(alias, "bad argument number");
    return false;
}

int ScriptBGMIsPlaying(lua_State* L) {
    // After an error no result is pushed, so the script receives nil instead of 0 or 1.
    if (!NoArguments(L, "bgm_isplaying"))
        return 0;
    // The answer is a number, and Lua treats 0 as true, so scripts have to compare it with 1
    // instead of testing it directly.
    lua_pushnumber(L, Sound().IsBGMPlaying() ? 1 : 0);
    return 1;
}

int ScriptBGMFade(lua_State* L) {
    // The same swap as in ScriptBGMStop(): the third script argument is the target and the second
    // the fade time.
    if (ArgumentsFit(L, kThreeNumbers, "bgm_fade"))
        Sound().FadeBGM(Number(L, 1), Number(L, 3), Number(L, 2));
    return 0;
}

// Position, volume and play go out with one delay, so they run in that order.
void PlayVoice(lua_State* L, const char* alias, bool headRelative) {
    if (!ArgumentsFit(L, kVoiceArgs, alias))
        return;
    const float delay = Number(L, 1);
    YFSoundController& sound = Sound();
    // Script arguments 5 to 7 are the position and 4 is the volume, although the position is sent
    // first. The two play functions differ only in headRelative.
    sound.SetVoicePosition(delay, Number(L, 5), Number(L, 6), Number(L, 7), headRelative);
    sound.SetVoiceVolume(delay, Number(L, 4));
    // The extension is added here, so scripts name the file without it: "v001" becomes "v001.wvc".
    sound.PlayVoice(delay, Text(L, 2), Text(L, 3) + ".wvc");
}

int ScriptVoicePlayNormal(lua_State* L) {
    PlayVoice(L, "voice_play_norm", false);
    return 0;
}

int ScriptVoicePlayRelative(lua_State* L) {
    PlayVoice(L, "voice_play_rel", true);
    return 0;
}

// Sound effects always come from the folder "se".
void PlaySE(lua_State* L, const char* alias, bool headRelative) {
    if (ArgumentsFit(L, kSEArgs, alias))
        Sound().PlaySE(Number(L, 1), "se", Text(L, 2) + ".wvc", Number(L, 3), Number(L, 4), Number(L, 5),
                       Number(L, 6), headRelative);
}

int ScriptSEPlayNormal(lua_State* L) {
    PlaySE(L, "se_play_norm", false);
    return 0;
}

int ScriptSEPlayRelative(lua_State* L) {
    PlaySE(L, "se_play_relative", true);
    return 0;
}

int ScriptSEStopAll(lua_State* L) {
    if (ArgumentsFit(L, kOneNumber, "SE_stop"))
        Sound().StopAllSE(Number(L, 1));
    return 0;
}

// yfLoopSEPlay(delay, file, fade time, start, target): the loop playing stops at the same time.
int ScriptLoopSEPlay(lua_State* L) {
    if (!ArgumentsFit(L, kLoopSEArgs, "loopse_play"))
        return 0;
    const float delay = Number(L, 1);
    // The halt must be sent before the new loop. Both carry the same delay, and in the other order
    // the halt would end the loop just started.
    Sound().HaltLoopSE(delay);
    // The fade time moves to the end: (0, "rain", 2, -60, -10) plays "rain.wvc" from -60 to -10
    // over 2 seconds.
    Sound().PlayLoopSE(delay, "se", Text(L, 2) + ".wvc", Number(L, 4), Number(L, 5), Number(L, 3));
    return 0;
}

int ScriptLoopSESetVolume(lua_State* L) {
    if (ArgumentsFit(L, kTwoNumbers, "loopSE_setvolume"))
        Sound().SetLoopSEVolume(Number(L, 1), Number(L, 2));
    return 0;
}

int ScriptLoopSEStop(lua_State* L) {
    if (ArgumentsFit(L, kThreeNumbers, "loopSE_stop"))
        Sound().StopLoopSE(Number(L, 1), Number(L, 3), Number(L, 2));
    return 0;
}

int ScriptLoopSEIsPlaying(lua_State* L) {
    if (!NoArguments(L, "loopSE_isplaying"))
        return 0;
    lua_pushnumber(L, Sound().IsLoopSEPlaying() ? 1 : 0);
    return 1;
}

// yfSoundAdjustVolume(kind, value): the user's adjustment, at once; kinds compare exactly.
int ScriptSoundAdjustVolume(lua_State* L) {
    if (!ArgumentsFit(L, kAdjustArgs, "sound_adjustvolume"))
        return 0;
    const std::string kind = Text(L, 1);
    const float value = Number(L, 2);
    YFSoundController& sound = Sound();
    // Only the listed spellings match, so "Bgm" falls through to the error box and changes
    // nothing. The movie value is stored straight in a field, while the other kinds go through an
    // adjusting method.
    if (kind == "bgm" || kind == "BGM")
        sound.AdjustBGMVolume(value);
    else if (kind == "voice")
        sound.AdjustVoiceVolume(value);
    else if (kind == "se" || kind == "SE")
        sound.AdjustSEVolume(value);
    else if (kind == "loopse" || kind == "loopSE")
        sound.AdjustLoopSEVolume(value);
    else if (kind == "movie")
        sound.m_fMovieVolumeAdjust = value;
    else
        yf::ShowScriptError("sound_adjustvolume", "bad sound type<" + kind + ">");
    return 0;
}

} // namespace

// Lua looks these up as globals at the call, so they must be registered before a script uses them;
// registering again simply replaces the entries.
void RegisterScriptSoundFunctions(lua_State* L) {
    lua_register(L, "yfBGMPlay", ScriptBGMPlay);
    lua_register(L, "yfBGMSetVolume", ScriptBGMSetVolume);
    lua_register(L, "yfBGMStop", ScriptBGMStop);
    lua_register(L, "yfBGMIsPlaying", ScriptBGMIsPlaying);
    lua_register(L, "yfBGMFade", ScriptBGMFade);
    lua_register(L, "yfVoicePlayNormal", ScriptVoicePlayNormal);
    lua_register(L, "yfVoicePlayRelative", ScriptVoicePlayRelative);
    lua_register(L, "yfSEPlayNormal", ScriptSEPlayNormal);
    lua_register(L, "yfSEPlayRelative", ScriptSEPlayRelative);
    lua_register(L, "yfSEStopAll", ScriptSEStopAll);
    lua_register(L, "yfLoopSEPlay", ScriptLoopSEPlay);
    lua_register(L, "yfLoopSESetVolume", ScriptLoopSESetVolume);
    lua_register(L, "yfLoopSEStop", ScriptLoopSEStop);
    lua_register(L, "yfLoopSEIsPlaying", ScriptLoopSEIsPlaying);
    lua_register(L, "yfSoundAdjustVolume", ScriptSoundAdjustVolume);
}
