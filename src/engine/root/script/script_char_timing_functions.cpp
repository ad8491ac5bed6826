// Script functions of the 3D block that queue a character's timed items: (t, name, ...), t in
// seconds from now. Looking the character up sets its clock to the motion time, so the items
// count from this moment.
#include <array>
#include <string>

#include "engine/root/engine.h"
#include "engine/root/script/script_3d_functions.h"
#include "platform/dialog/message_box.h"
#include "runtime/script_args.h"
#include "world/characters/character_object.h"

namespace {

using yf::math::Vector3;

// Each script function here checks its Lua arguments against a list of kinds, finds the character
// by name and queues one or more items on it, at the offset t or at a later time derived from it.
// TimedCharacter does the check, the lookup and the reading of t for nearly all of them. Changes
// that last d seconds queue a gradual item at t and closing items at t + d that end the change. A
// bad argument or an unknown character leads to an error box and nothing queued. No function here
// returns a value to Lua.
constexpr int S = kScriptArgString;
constexpr int N = kScriptArgNumber;

// The lists are passed on as bare pointers without a length, so the closing 0 marks where the
// arguments end. The digit counts the numbers after the name: kTimed3 is t, the name and three
// numbers, which sit at arguments 3 to 5.
constexpr int kTimed0[] = {N, S, 0};
constexpr int kTimed1[] = {N, S, N, 0};
constexpr int kTimed2[] = {N, S, N, N, 0};
constexpr int kTimed3[] = {N, S, N, N, N, 0};
constexpr int kTimed4[] = {N, S, N, N, N, N, 0};
// With a text at argument 3, the numbers of these lists start at argument 4.
constexpr int kTimedText[] = {N, S, S, 0};
constexpr int kTimedText1[] = {N, S, S, N, 0};
constexpr int kTimedText2[] = {N, S, S, N, N, 0};

// The emotion names by kind; the empty name (kind 0) removes the icon.
constexpr std::array<const char*, 8> kEmotionNames = {"",      "sweat1",   "sweat2",    "silent",
                                                      "angry", "confused", "surprised", "question"};

constexpr auto Number = yf::ScriptFloat;

// Reads three arguments in a row: index 3 takes 3, 4 and 5, so a duration after the vector is
// argument 6. The caller's kind list must already have covered all three.
Vector3 VectorAt(lua_State* L, int index) {
    return Vector3(Number(L, index), Number(L, index + 1), Number(L, index + 2));
}

// The character of a timed function (argument 2) and its time offset (argument 1); null after
// the box.
YFCharacterObject* TimedCharacter(lua_State* L, const int* kinds, const char* errorName, float& t) {
    // Each list handed in starts with a number and a string, so arguments 1 and 2 can be read once
    // this check has passed.
    if (!yf::ScriptArgumentsFit(L, kinds, errorName))
        return nullptr;
    const std::string name = yf::ScriptString(L, 2);
    // Filled in for the lookup's sake only; the box below has its own text with the name in it.
    std::string error;
    YFCharacterObject* character = FindCharacter(name, error);
    if (!character) {
        yf::ShowScriptError(errorName, "char<" + name + "> does not exist ");
        return nullptr;
    }
    // Written only on success; on failure the caller's t keeps its old value.
    t = Number(L, 1);
    return character;
}

// Takes the name as argument 1 and no time, so it cannot go through TimedCharacter, which expects
// the name second. The removal is done during the call itself, not queued.
int ScriptCharClearTimingItems(lua_State* L) {
    static const int kKinds[] = {S, 0};
    const char* errorName = "char_clear_timing_items";
    if (!yf::ScriptArgumentsFit(L, kKinds, errorName))
        return 0;
    const std::string name = yf::ScriptString(L, 1);
    std::string error;
    YFCharacterObject* character = FindCharacter(name, error);
    if (!character) {
        yf::ShowScriptError(errorName, "char<" + name + "> does not exist ");
        return 0;
    }
    Get3DEngine()->m_timeline.RemoveItemsOf(character);
    return 0;
}

// Showing and hiding are one kind of item, told apart by the flag.
int ScriptCharTimingShow(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimed0, "char_timing_show", t))
        c->AddShowHideItem(t, true);
    return 0;
}

int ScriptCharTimingHide(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimed0, "char_timing_hide", t))
        c->AddShowHideItem(t, false);
    return 0;
}

// Walks to the point within d seconds, then stands exactly on it, stopped.
int ScriptCharTimingGotoPosForward(lua_State* L) {
    float t = 0.0f;
    YFCharacterObject* c = TimedCharacter(L, kTimed4, "charsetgotoposforward", t);
    if (!c)
        return 0;
    const Vector3 p = VectorAt(L, 3);
    const float d = Number(L, 6);
    // With t = 2 and d = 3 the walk starts at 2 and both closing items fall at 5.
    const float arrival = t + d;
    c->AddGotoItem(t, p, d);
    // Puts the character on the point itself, whatever small error the walk has left.
    c->AddPositionItem(arrival, p);
    // The zero vector ends the movement; the position item alone sets only the place.
    c->AddMovementItem(arrival, Vector3());
    return 0;
}

int ScriptCharTimingSetPos(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimed3, "charsetpos", t))
        c->AddPositionItem(t, VectorAt(L, 3));
    return 0;
}

int ScriptCharTimingSetMovement(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimed3, "charsetmovement", t))
        c->AddMovementItem(t, VectorAt(L, 3));
    return 0;
}

// Its box is written without the blank before the colon.
int ScriptCharTimingSetScale(lua_State* L) {
    // The check and the lookup are written out here because TimedCharacter would report through
    // ShowScriptError, whose text differs.
    const std::string prefix = "Script Err at char_timing_set_scale: ";
    std::string reason;
    // Zero means the arguments fit, the opposite sense of ScriptArgumentsFit; otherwise the reason
    // completes the box text.
    if (CheckScriptArgs(L, kTimed3, reason) != 0) {
        yf::platform::ShowMessageBox(prefix + reason);
        return 0;
    }
    const std::string name = yf::ScriptString(L, 2);
    YFCharacterObject* c = FindCharacter(name, reason);
    if (!c) {
        yf::platform::ShowMessageBox(prefix + "char<" + name + "> does not exist ");
        return 0;
    }
    c->AddScaleItem(Number(L, 1), VectorAt(L, 3));
    return 0;
}

// Grows or shrinks within d seconds, then holds exactly the target scale.
int ScriptCharTimingChangeScaleTo(lua_State* L) {
    float t = 0.0f;
    YFCharacterObject* c = TimedCharacter(L, kTimed4, "char_timing_change_scale_to", t);
    if (!c)
        return 0;
    const Vector3 s = VectorAt(L, 3);
    const float d = Number(L, 6);
    // With t = 1 and d = 0.5 the scaling runs from 1 to 1.5, where the rate goes to zero and the
    // target is set.
    const float end = t + d;
    c->AddScaleToItem(t, s, d);
    c->AddScaleVelocityItem(end, Vector3());
    c->AddScaleItem(end, s);
    return 0;
}

// Argument 3 is the animation's name; the numbers at 4 and 5 go to the item in that order.
int ScriptCharTimingSetAnim(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimedText2, "charsetanim", t))
        c->AddPlayAnimItem(t, yf::ScriptString(L, 3), Number(L, 4), Number(L, 5));
    return 0;
}

int ScriptCharTimingSetBaseAnim(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimedText1, "charsetbaseanim", t))
        c->AddBaseAnimItem(t, yf::ScriptString(L, 3), Number(L, 4));
    return 0;
}

// The angle is handed on as the script gave it, with no conversion here.
int ScriptCharTimingSetDir(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimed1, "charsetdir", t))
        c->AddDirectionItem(t, Number(L, 3));
    return 0;
}

int ScriptCharTimingSetDirSpeed(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimed1, "charsetdirspeed", t))
        c->AddTurnSpeedItem(t, Number(L, 3));
    return 0;
}

// Turns the shorter way within d seconds, then faces exactly the angle, no longer turning.
int ScriptCharTimingChangeDirTo(lua_State* L) {
    float t = 0.0f;
    YFCharacterObject* c = TimedCharacter(L, kTimed2, "charsetchangedirto", t);
    if (!c)
        return 0;
    const float angle = Number(L, 3);
    const float d = Number(L, 4);
    // With t = 1 and d = 2 the turn starts at 1, and the angle and the zero turn speed are set at
    // 3.
    const float end = t + d;
    c->AddTurnToItem(t, angle, d);
    c->AddDirectionItem(end, angle);
    c->AddTurnSpeedItem(end, 0.0f);
    return 0;
}

// The target is a point, arguments 3 to 5, with the duration at 6.
int ScriptCharTimingChangeDirToLookAt(lua_State* L) {
    float t = 0.0f;
    YFCharacterObject* c = TimedCharacter(L, kTimed4, "charsetchangedirlookat", t);
    if (!c)
        return 0;
    const float d = Number(L, 6);
    c->AddLookAtItem(t, VectorAt(L, 3), d);
    // No angle is known here, so unlike ScriptCharTimingChangeDirTo the end only stops the turning
    // and sets no final direction.
    c->AddTurnSpeedItem(t + d, 0.0f);
    return 0;
}

// The weapon text is not compared with any list here, unlike the emotion name.
int ScriptCharTimingSetWeapon(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimedText, "charsetweapon", t))
        c->AddWeaponItem(t, yf::ScriptString(L, 3));
    return 0;
}

// The character is looked up before the name is compared, so a missing one is reported first.
int ScriptCharTimingSetEmotion(lua_State* L) {
    float t = 0.0f;
    const char* errorName = "char_set_emotion";
    YFCharacterObject* c = TimedCharacter(L, kTimedText, errorName, t);
    if (!c)
        return 0;
    const std::string emotion = yf::ScriptString(L, 3);
    // The position in kEmotionNames is the kind given to the item, so "angry" queues 4. Reordering
    // the table would change the icons; the comparison is exact, including case.
    for (size_t kind = 0; kind < kEmotionNames.size(); ++kind)
        if (emotion == kEmotionNames[kind]) {
            c->AddEmotionItem(t, static_cast<int32_t>(kind));
            return 0;
        }
    // Reached only when no name matched, so nothing has been queued.
    yf::ShowScriptError(errorName, "bad emotion name");
    return 0;
}

// Shares its item type with ScriptCharTimingHideShadow; only the flag differs.
int ScriptCharTimingShowShadow(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimed0, "char_show_shadow", t))
        c->AddShadowVisibleItem(t, true);
    return 0;
}

int ScriptCharTimingHideShadow(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimed0, "char_hide_shadow", t))
        c->AddShadowVisibleItem(t, false);
    return 0;
}

int ScriptCharTimingSetShadowSize(lua_State* L) {
    float t = 0.0f;
    if (YFCharacterObject* c = TimedCharacter(L, kTimed1, "char_set_shadow_size", t))
        c->AddShadowSizeItem(t, Number(L, 3));
    return 0;
}

} // namespace

// Makes the functions globals of this Lua state, so it must run before a script calls them. The
// names in the error boxes differ from these: yfCharTimingSetPos reports as "charsetpos".
void RegisterScriptCharTimingFunctions(lua_State* L) {
    lua_register(L, "yfCharClearTimingItems", ScriptCharClearTimingItems);
    lua_register(L, "yfCharTimingShow", ScriptCharTimingShow);
    lua_register(L, "yfCharTimingHide", ScriptCharTimingHide);
    lua_register(L, "yfCharTimingGotoPosForward", ScriptCharTimingGotoPosForward);
    lua_register(L, "yfCharTimingSetPos", ScriptCharTimingSetPos);
    lua_register(L, "yfCharTimingSetMovement", ScriptCharTimingSetMovement);
    lua_register(L, "yfCharTimingSetScale", ScriptCharTimingSetScale);
    lua_register(L, "yfCharTimingChangeScaleTo", ScriptCharTimingChangeScaleTo);
    lua_register(L, "yfCharTimingSetAnim", ScriptCharTimingSetAnim);
    lua_register(L, "yfCharTimingSetBaseAnim", ScriptCharTimingSetBaseAnim);
    lua_register(L, "yfCharTimingSetDir", ScriptCharTimingSetDir);
    lua_register(L, "yfCharTimingSetDirSpeed", ScriptCharTimingSetDirSpeed);
    lua_register(L, "yfCharTimingChangeDirTo", ScriptCharTimingChangeDirTo);
    lua_register(L, "yfCharTimingChangeDirToLookAt", ScriptCharTimingChangeDirToLookAt);
    lua_register(L, "yfCharTimingSetWeapon", ScriptCharTimingSetWeapon);
    lua_register(L, "yfCharTimingSetEmotion", ScriptCharTimingSetEmotion);
    lua_register(L, "yfCharTimingShowShadow", ScriptCharTimingShowShadow);
    lua_register(L, "yfCharTimingHideShadow", ScriptCharTimingHideShadow);
    lua_register(L, "yfCharTimingSetShadowSize", ScriptCharTimingSetShadowSize);
}
