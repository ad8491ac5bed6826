/*
 * Lets Lua scripts open, change and fill message windows by name, and passes each checked call to
 * the engine's message manager. A window name is turned into an id during the call, with 0 for an
 * unknown name, so a window must be opened before a function can address it. Texts, voices, waits
 * and settings are handed to the manager's Add functions, and the call returns without waiting for
 * them. Failures follow two styles: the OrBox helpers show a box and the function returns no
 * value, while CheckedOrRaise raises a Lua error and so leaves the function at once.
 */
#include "gui/script/message_script_functions.h"

#include <cstdint>
#include <string>

#include "gui/message/face_config.h"
#include "gui/message/face_window.h"
#include "gui/message/message_manager.h"
#include "gui/message/message_window.h"
#include "gui/sprites/font.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/window_services.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "runtime/lua_adapter.h"
#include "runtime/run_log.h"
#include "runtime/script_args.h"

namespace {

constexpr int N = kScriptArgNumber;
constexpr int S = kScriptArgString;
// Tables of argument kinds in script order, each ended by 0. kFaceImageArgs, for example, asks for
// two strings and eight numbers.
constexpr int kNoArgs[] = {0};
constexpr int kFaceOpenArgs[] = {S, S, N, N, 0};
constexpr int kFreeOpenArgs[] = {S, N, N, N, N, 0};
constexpr int kSubOpenArgs[] = {S, N, N, 0};
constexpr int kTwoStrings[] = {S, S, 0};
constexpr int kFaceImageArgs[] = {S, S, N, N, N, N, N, N, N, N, 0};
constexpr int kVoiceExArgs[] = {N, N, S, S, 0};
constexpr int kPositionArgs[] = {S, N, N, N, 0};
constexpr int kOneNumber[] = {N, 0};
constexpr int kNameNumber[] = {S, N, 0};

constexpr auto Number = yf::ScriptFloat;
constexpr auto Truncated = yf::ScriptInt;
constexpr auto Text = yf::ScriptString;

// The name arrives from the script as Shift-JIS bytes, so the fixed parts are converted to the
// same encoding before they are joined; mixing encodings would garble one of them.
std::string NoWindowText(const std::string& name) {
    return yf::platform::Sjis("ウィンドウ<") + name + yf::platform::Sjis(">がありません\n");
}

// ---- Box style ----

// The message manager, or null after the box.
YFMessageManager* ManagerOrBox(const char* alias) {
    // The services are tested before the manager is asked for, so each of the two failures gets
    // its own text, and callers only have to return on null.
    const YFWindowServices* windows = GetWindowServices();
    if (!windows) {
        yf::ShowScriptError(alias, "null 3d engine");
        return nullptr;
    }
    YFMessageManager* manager = windows->GetMessageManager();
    if (!manager)
        yf::ShowScriptError(alias, "null gui mes mgr");
    return manager;
}

// The manager and the window id of the script's name; false after the box.
bool WindowOrBox(lua_State* L, int index, const char* alias, YFMessageManager*& manager, int32_t& id) {
    // manager and id are usable only after a true result: without a manager id is not written, and
    // for an unknown name it is 0. The argument kinds must have been checked before, since the
    // name is read here as a string.
    manager = ManagerOrBox(alias);
    if (!manager)
        return false;
    const std::string name = Text(L, index);
    id = manager->FindWindowId(name);
    if (id == 0) {
        yf::ShowScriptError(alias, NoWindowText(name));
        return false;
    }
    return true;
}

// The functions that check their one window name by themselves.
bool OneNameOrBox(lua_State* L, const char* alias) {
    if (lua_gettop(L) != 1) {
        yf::ShowScriptError(alias, "bad argument number");
        return false;
    }
    // lua_isstring also accepts a number, because Lua converts it to text, so a window name given
    // as 5 passes this test.
    if (!lua_isstring(L, 1)) {
        yf::ShowScriptError(alias, "bad argument type 1");
        return false;
    }
    return true;
}

// ---- Raised style ----

// The count and kinds ('s' string, 'n' number), then the engine and its manager; every failure
// raises "<prefix>: <reason>".
YFMessageManager* CheckedOrRaise(lua_State* L, const char* prefix, const char* kinds) {
    // The prefix goes in front of every reason, as in "mescreatewinleft: bad argument type 3".
    const std::string head = std::string(prefix) + ": ";
    // The length of kinds is the required argument count: "snnnn" asks for five, a string and four
    // numbers.
    const int count = static_cast<int>(std::char_traits<char>::length(kinds));
    if (lua_gettop(L) != count)
        yf::lua::Error(L, head + "bad argument number");
    for (int i = 1; i <= count; ++i) {
        // Both tests follow Lua's own conversions: a number passes as a string, and a string such
        // as "12" passes as a number.
        const bool fits = kinds[i - 1] == 's' ? lua_isstring(L, i) != 0 : lua_isnumber(L, i) != 0;
        if (!fits)
            yf::lua::Error(L, head + "bad argument type " + std::to_string(i));
    }
    const YFWindowServices* windows = GetWindowServices();
    // The code after each check relies on Error not returning. That is why windows can be used
    // right below, and why callers use the returned manager without a null test.
    if (!windows)
        yf::lua::Error(L, head + "null 3d engine");
    YFMessageManager* manager = windows->GetMessageManager();
    if (!manager)
        yf::lua::Error(L, head + "null gui mes mgr");
    return manager;
}

// Opening replaces a window of the same name, of whatever kind.
void CloseNamed(YFMessageManager* manager, const std::string& name) {
    // An unknown name closes nothing, so the opening functions call this without asking first. It
    // has to run before the new window is opened; afterwards the name could lead to the new window
    // and close that one.
    if (const int32_t id = manager->FindWindowId(name); id != 0)
        manager->CloseMessageWindow(id);
}

// ---- Opening ----

int ScriptMesOpenWinLeftFace(lua_State* L) {
    // Takes no face and opens a MWK_FREE window with the same manager call as
    // yfMesOpenWinFreePosNoFace. The two differ in how they fail: this one raises, the other shows
    // a box.
    YFMessageManager* manager = CheckedOrRaise(L, "mescreatewinleft", "snnnn");
    const std::string name = Text(L, 1);
    CloseNamed(manager, name);
    manager->OpenMessageWindowAt(name, Truncated(L, 2), Truncated(L, 3), Truncated(L, 4), Truncated(L, 5),
                                 MWK_FREE);
    return 0;
}

// The face kinds; with a face the configuration does not hold the window opens without a face,
// so that the story's text still shows, and only the run log tells of it.
int OpenWithFace(lua_State* L, const char* alias, int32_t kind) {
    // Shared by both face functions, which differ only in the alias for the boxes and the window
    // kind. Both names are copied out first because they are needed again for the log line after
    // the opening.
    if (!yf::ScriptArgumentsFit(L, kFaceOpenArgs, alias))
        return 0;
    YFMessageManager* manager = ManagerOrBox(alias);
    if (!manager)
        return 0;
    const std::string name = Text(L, 1);
    const std::string face = Text(L, 2);
    CloseNamed(manager, name);
    YFMessageWindow* window = manager->OpenMessageWindow(name, Truncated(L, 3), Truncated(L, 4), kind, face);
    // The window is tested first, so an opening that failed is not logged as a missing face. The
    // script's names are Shift-JIS and are converted to UTF-8 for the log.
    if (window && !YFMessageFaceWindow::HasFace(manager->GetFaceConfig(), face))
        yf::WriteRunLog("message noface " + yf::EscapeRunLogText(yf::platform::SjisToUtf8(name)) + " " +
                        yf::EscapeRunLogText(yf::platform::SjisToUtf8(face)));
    return 0;
}

int ScriptMesOpenWinLowerLeftFace(lua_State* L) {
    return OpenWithFace(L, "mes_openwin_lowerleftface", MWK_LOWER_LEFT_FACE);
}

int ScriptMesOpenWinUpperRightFace(lua_State* L) {
    return OpenWithFace(L, "mes_openwin_upperrightface", MWK_UPPER_RIGHT_FACE);
}

int ScriptMesOpenWinFreePosNoFace(lua_State* L) {
    const char* alias = "mes_openwin_freepos_noface";
    if (!yf::ScriptArgumentsFit(L, kFreeOpenArgs, alias))
        return 0;
    YFMessageManager* manager = ManagerOrBox(alias);
    if (!manager)
        return 0;
    const std::string name = Text(L, 1);
    CloseNamed(manager, name);
    manager->OpenMessageWindowAt(name, Truncated(L, 2), Truncated(L, 3), Truncated(L, 4), Truncated(L, 5),
                                 MWK_FREE);
    return 0;
}

// Scripts give only the name and two numbers; the position is fixed by the caller. The x of 400 is
// half the manager's default design width of 800. Both callers report under the one alias here, so
// a box does not tell which of them failed.
int OpenWithoutFace(lua_State* L, int32_t y, int32_t kind) {
    const char* alias = "mes_openwin_noface_sub";
    if (!yf::ScriptArgumentsFit(L, kSubOpenArgs, alias))
        return 0;
    YFMessageManager* manager = ManagerOrBox(alias);
    if (!manager)
        return 0;
    const std::string name = Text(L, 1);
    CloseNamed(manager, name);
    manager->OpenMessageWindowAt(name, 400, y, Truncated(L, 2), Truncated(L, 3), kind);
    return 0;
}

int ScriptMesOpenWinLowerNoFace(lua_State* L) {
    // 548 is 52 less than the default design height of 600, so this window keeps the same distance
    // from the bottom as the upper one, at 52, keeps from the top.
    return OpenWithoutFace(L, 548, MWK_LOWER);
}

int ScriptMesOpenWinUpperNoFace(lua_State* L) {
    return OpenWithoutFace(L, 52, MWK_UPPER);
}

// ---- Windows ----

int ScriptMesWinChangeFace(lua_State* L) {
    const char* alias = "meswin_changeface";
    if (!yf::ScriptArgumentsFit(L, kTwoStrings, alias))
        return 0;
    YFMessageManager* manager = nullptr;
    int32_t id = 0;
    if (!WindowOrBox(L, 1, alias, manager, id))
        return 0;
    const std::string face = Text(L, 2);
    // A result below 1 counts as failure. The box names both window and face, since the window was
    // already found by this point.
    if (manager->ChangeFace(id, face) < 1)
        yf::ShowScriptError(alias, yf::platform::Sjis("顔イメージの変更に失敗しました win=") + Text(L, 1) +
                                       " face=" + face + "\n");
    return 0;
}

int ScriptMesWinShow(lua_State* L) {
    YFMessageManager* manager = CheckedOrRaise(L, "meswinshow", "s");
    const std::string name = Text(L, 1);
    const int32_t id = manager->FindWindowId(name);
    // Bad arguments raise an error above, but an unknown window only shows a plain box, and the
    // script goes on.
    if (id == 0) {
        yf::platform::ShowMessageBox("meswinshow: " + NoWindowText(name));
        return 0;
    }
    manager->ShowMessageWindow(id, true);
    return 0;
}

int ScriptMesWinHide(lua_State* L) {
    const char* alias = "meswinhide";
    // The box-style counterpart of yfMesWinShow: a wrong count or kind shows a box here instead of
    // raising, and the same manager function is called with false.
    if (!OneNameOrBox(L, alias))
        return 0;
    YFMessageManager* manager = nullptr;
    int32_t id = 0;
    if (WindowOrBox(L, 1, alias, manager, id))
        manager->ShowMessageWindow(id, false);
    return 0;
}

int ScriptMesWinClose(lua_State* L) {
    const char* alias = "meswindelete";
    if (!OneNameOrBox(L, alias))
        return 0;
    YFMessageManager* manager = nullptr;
    int32_t id = 0;
    if (WindowOrBox(L, 1, alias, manager, id))
        manager->CloseMessageWindow(id);
    return 0;
}

// Checks only: the window and a texture of that name in the GUI sprite layer.
int ScriptMesWinAddFaceImageEx(lua_State* L) {
    const char* alias = "meswinaddfaceimageex";
    if (!yf::ScriptArgumentsFit(L, kFaceImageArgs, alias))
        return 0;
    YFMessageManager* manager = nullptr;
    int32_t id = 0;
    if (!WindowOrBox(L, 1, alias, manager, id))
        return 0;
    const std::string texture = Text(L, 2);
    // The services need no null test here, because WindowOrBox succeeds only when they exist. The
    // eight numbers were checked for their kind above but are not read.
    if (GetWindowServices()->GetSprites().FindTextureByName(texture) == 0)
        yf::ShowScriptError(alias, yf::platform::Sjis("テクスチャ<") + texture +
                                       yf::platform::Sjis(">がありません\n"));
    return 0;
}

// ---- Queueing ----

int ScriptMesText(lua_State* L) {
    YFMessageManager* manager = CheckedOrRaise(L, "mestext", "ss");
    const std::string name = Text(L, 1);
    const int32_t id = manager->FindWindowId(name);
    // As in yfMesWinShow, only bad arguments raise; an unknown window shows a box and queues
    // nothing.
    if (id == 0) {
        yf::platform::ShowMessageBox(NoWindowText(name));
        return 0;
    }
    // The Shift-JIS text becomes 16-bit codes here, the form in which the manager takes its texts.
    manager->AddText(id, SjisToCodes(Text(L, 2)));
    return 0;
}

int ScriptMesVoice(lua_State* L) {
    const char* alias = "mesaddvoice";
    if (!yf::ScriptArgumentsFit(L, kTwoStrings, alias))
        return 0;
    // The arguments are folder and file, passed on in that order with a volume offset of 0. No
    // window name is involved, unlike the position and volume functions.
    if (YFMessageManager* manager = ManagerOrBox(alias))
        manager->AddVoice(Text(L, 1), Text(L, 2), 0.0f);
    return 0;
}

// yfMesVoiceEx(n, volume offset, folder, file): the first number has no effect.
int ScriptMesVoiceEx(lua_State* L) {
    const char* alias = "mesaddvoiceex";
    if (!yf::ScriptArgumentsFit(L, kVoiceExArgs, alias))
        return 0;
    // The script's order differs from AddVoice's: yfMesVoiceEx(1, -5, "a", "b") calls
    // AddVoice("a", "b", -5).
    if (YFMessageManager* manager = ManagerOrBox(alias))
        manager->AddVoice(Text(L, 3), Text(L, 4), Number(L, 2));
    return 0;
}

// The normal and the relative function share this body and differ only in the alias and the
// headRelative flag. Arguments 2 to 4 are passed on unchanged as the three coordinates.
int SetVoicePosition(lua_State* L, const char* alias, bool headRelative) {
    if (!yf::ScriptArgumentsFit(L, kPositionArgs, alias))
        return 0;
    YFMessageManager* manager = nullptr;
    int32_t id = 0;
    if (WindowOrBox(L, 1, alias, manager, id))
        manager->AddVoicePosition(id, Number(L, 2), Number(L, 3), Number(L, 4), headRelative);
    return 0;
}

int ScriptMesSetVoicePosNormal(lua_State* L) {
    return SetVoicePosition(L, "messetpos_norm", false);
}

int ScriptMesSetVoicePosRelative(lua_State* L) {
    return SetVoicePosition(L, "messetpos_relative", true);
}

int ScriptMesAddWait(lua_State* L) {
    const char* alias = "mesaddwait";
    if (!yf::ScriptArgumentsFit(L, kOneNumber, alias))
        return 0;
    // The script itself does not pause here: the manager gets a wait in game seconds for its
    // queue, and the call returns at once.
    if (YFMessageManager* manager = ManagerOrBox(alias))
        manager->AddWait(Number(L, 1));
    return 0;
}

int ScriptMesAddMessageSpeed(lua_State* L) {
    const char* alias = "mesaddmessagespeed";
    if (!yf::ScriptArgumentsFit(L, kNameNumber, alias))
        return 0;
    YFMessageManager* manager = nullptr;
    int32_t id = 0;
    // The speed goes through the manager like a text does, and applies to the window named, not to
    // all of them.
    if (WindowOrBox(L, 1, alias, manager, id))
        manager->AddMessageSpeed(id, Number(L, 2));
    return 0;
}

int ScriptMesAddVoiceVolume(lua_State* L) {
    const char* alias = "mesadd_voicevolume";
    if (!yf::ScriptArgumentsFit(L, kNameNumber, alias))
        return 0;
    YFMessageManager* manager = nullptr;
    int32_t id = 0;
    if (WindowOrBox(L, 1, alias, manager, id))
        manager->AddVoiceVolume(id, Number(L, 2));
    return 0;
}

// ---- Skipping ----

int SetSkip(lua_State* L, const char* alias, bool enabled) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, alias))
        return 0;
    // Skipping is a setting of the window services and not of a window or the manager, so no
    // manager is needed and no name is taken.
    YFWindowServices* windows = GetWindowServices();
    if (!windows) {
        yf::ShowScriptError(alias, "null 3d engine");
        return 0;
    }
    windows->SetMesSkipEnabled(enabled);
    return 0;
}

int ScriptMesEnableSkip(lua_State* L) {
    return SetSkip(L, "mes_enable_skip", true);
}

int ScriptMesDisableSkip(lua_State* L) {
    return SetSkip(L, "mes_disable_skip", false);
}

} // namespace

// These Lua names are what scripts rely on, and they differ from the aliases shown in boxes: a
// failure in yfMesWinClose, for instance, is reported as "meswindelete".
void RegisterScriptMessageFunctions(lua_State* L) {
    lua_register(L, "yfMesOpenWinLeftFace", ScriptMesOpenWinLeftFace);
    lua_register(L, "yfMesOpenWinLowerLeftFace", ScriptMesOpenWinLowerLeftFace);
    lua_register(L, "yfMesOpenWinUpperRightFace", ScriptMesOpenWinUpperRightFace);
    lua_register(L, "yfMesOpenWinFreePosNoFace", ScriptMesOpenWinFreePosNoFace);
    lua_register(L, "yfMesOpenWinLowerNoFace", ScriptMesOpenWinLowerNoFace);
    lua_register(L, "yfMesOpenWinUpperNoFace", ScriptMesOpenWinUpperNoFace);
    lua_register(L, "yfMesWinChangeFace", ScriptMesWinChangeFace);
    lua_register(L, "yfMesWinShow", ScriptMesWinShow);
    lua_register(L, "yfMesWinHide", ScriptMesWinHide);
    lua_register(L, "yfMesWinClose", ScriptMesWinClose);
    lua_register(L, "yfMesWinAddFaceImageEx", ScriptMesWinAddFaceImageEx);
    lua_register(L, "yfMesText", ScriptMesText);
    lua_register(L, "yfMesSelection", ScriptMesSelection);
    lua_register(L, "yfMesVoice", ScriptMesVoice);
    lua_register(L, "yfMesVoiceEx", ScriptMesVoiceEx);
    lua_register(L, "yfMesSetVoicePosNormal", ScriptMesSetVoicePosNormal);
    lua_register(L, "yfMesSetVoicePosRelative", ScriptMesSetVoicePosRelative);
    lua_register(L, "yfMesAddWait", ScriptMesAddWait);
    lua_register(L, "yfMesAddMessageSpeed", ScriptMesAddMessageSpeed);
    lua_register(L, "yfMesAddVoiceVolume", ScriptMesAddVoiceVolume);
    lua_register(L, "yfWaitMes", ScriptWaitMes);
    lua_register(L, "yfMesEnableSkip", ScriptMesEnableSkip);
    lua_register(L, "yfMesDisableSkip", ScriptMesDisableSkip);
}
