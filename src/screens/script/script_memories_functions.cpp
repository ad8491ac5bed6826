// Script functions of the screen block for the memories gallery.
#include <string>

#include "runtime/script_args.h"
#include "screens/memories_window.h"
#include "screens/screen_waits.h"
#include "screens/script/script_gui_functions.h"

namespace {

using yf::screens::LoopStep;

// Argument lists end with 0, so this one holds no argument types at all.
constexpr int kNoArgs[] = {0};
// Six strings, then eight numbers, matching Lua arguments 1 to 6 and 7 to 14. Keep this in step
// with the indices read in MemoriesAddMemory.
constexpr int kMemoryArgs[] = {
    kScriptArgString, kScriptArgString, kScriptArgString, kScriptArgString, kScriptArgString,
    kScriptArgString, kScriptArgNumber, kScriptArgNumber, kScriptArgNumber, kScriptArgNumber,
    kScriptArgNumber, kScriptArgNumber, kScriptArgNumber, kScriptArgNumber, 0};

// Every exit of MemoriesWait goes through here, so scripts receive three strings in each case. The
// returned 3 tells Lua how many pushed values are results.
int PushResult(lua_State* L, const std::string& word, const std::string& first, const std::string& second) {
    yf::screens::LogScreenResult("yfMemoriesWait", word);
    lua_pushlstring(L, word.data(), word.size());
    lua_pushlstring(L, first.data(), first.size());
    lua_pushlstring(L, second.data(), second.size());
    return 3;
}

} // namespace

namespace yf::gui_script {

// When the arguments do not fit, the gallery is left untouched. Either way the script gets no
// return value.
int MemoriesInit(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kNoArgs, "memories_init"))
        OpenMemoriesWindow();
    return 0;
}

int MemoriesEnd(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kNoArgs, "memories_end"))
        CloseMemoriesWindow();
    return 0;
}

int MemoriesHide(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kNoArgs, "memories_hide"))
        HideMemoriesWindow();
    return 0;
}

// yfMemoriesAddMemory(page, "seen"|"unseen", group, picture, event 1, event 2, dest x, y, w, h,
// src x, y, w, h).
int MemoriesAddMemory(lua_State* L) {
    constexpr const char* kName = "memories_add_memory";
    if (!yf::ScriptArgumentsFit(L, kMemoryArgs, kName))
        return 0;
    // The gallery must have been opened first, normally by yfMemoriesInit, since memories are
    // stored in its window.
    YFQmMemoriesWindow* window = FindMemoriesWindow();
    if (!window) {
        yf::ShowScriptError(kName, "null memories win");
        return 0;
    }
    const std::string pageKey = yf::ScriptString(L, 1);
    const int32_t page = YFQmMemoriesWindow::PageOfKey(pageKey);
    // A negative page marks a key that names no page. Checking it here keeps it from reaching
    // AddMemory.
    if (page < 0) {
        yf::ShowScriptError(kName, "bad page<" + pageKey + ">");
        return 0;
    }
    const std::string seen = yf::ScriptString(L, 2);
    // Anything but the two exact words is refused, so a misspelt flag is reported instead of
    // counting as unseen.
    if (seen != "seen" && seen != "unseen") {
        yf::ShowScriptError(kName, "bad seen flag<" + seen + ">");
        return 0;
    }
    YFQmMemoryRecord record;
    record.m_bSeen = seen == "seen";
    record.m_strGroup = yf::ScriptString(L, 3);
    record.m_strPicture = yf::ScriptString(L, 4);
    record.m_strEvent1 = yf::ScriptString(L, 5);
    record.m_strEvent2 = yf::ScriptString(L, 6);
    record.m_dest = YFGuiRect{yf::ScriptFloat(L, 7), yf::ScriptFloat(L, 8), yf::ScriptFloat(L, 9),
                              yf::ScriptFloat(L, 10)};
    record.m_src = YFGuiRect{yf::ScriptFloat(L, 11), yf::ScriptFloat(L, 12), yf::ScriptFloat(L, 13),
                             yf::ScriptFloat(L, 14)};
    // A result below 1 means the memory was not added. The script sees an error message but no
    // return value.
    if (window->AddMemory(page, record) < 1)
        yf::ShowScriptError(kName, "failed to add memory");
    return 0;
}

// yfMemoriesWait(): "event" with the chosen memory's two words, or "return", "quit" or "error"
// with two empty strings.
int MemoriesWait(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, "memories_wait"))
        return PushResult(L, yf::screens::kWordError, "", "");
    // The page is shown before the loop starts, so that its first frame already has it.
    ShowMemoriesPage();
    // The callback never reports quit itself, so kQuit can come only from the message pump.
    const LoopStep end = yf::screens::RunWindowLoop(
        [] { return IsMemoriesFinished() ? LoopStep::kFinished : LoopStep::kGoOn; });
    // On quit the gallery has not finished, so its result is not read.
    if (end == LoopStep::kQuit)
        return PushResult(L, yf::screens::kWordQuit, "", "");
    std::string word, first, second;
    GetMemoriesResult(&word, &first, &second);
    return PushResult(L, word, first, second);
}

} // namespace yf::gui_script
