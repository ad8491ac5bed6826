// The world-map block of script functions: the world map opened, waited on and ended, its points
// and routes built and changed, and the shop's goods; the status screen and the shop have their
// places here too.
#include <memory>
#include <new>
#include <string>

#include "audio/movie_volume_preview.h"
#include "engine/root/engine.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"
#include "runtime/run_log.h"
#include "runtime/script_args.h"
#include "screens/option_window.h"
#include "screens/party/shop_main_window.h"
#include "screens/party/shop_stock.h"
#include "screens/party/status_state.h"
#include "screens/screen_support.h"
#include "screens/screen_waits.h"
#include "screens/script/script_world_map_functions.h"
#include "screens/world_map_data.h"
#include "screens/world_map_state.h"

namespace {

// Each list names the kinds of the Lua arguments in order and ends in 0. The lists travel as bare
// pointers, without a length, so the 0 has to stay last; a list of 0 alone stands for a call
// without arguments.
constexpr int kNoArgs[] = {0};
constexpr int kOneString[] = {kScriptArgString, 0};
constexpr int kTwoStrings[] = {kScriptArgString, kScriptArgString, 0};
constexpr int kThreeStrings[] = {kScriptArgString, kScriptArgString, kScriptArgString, 0};
constexpr int kAddPoint[] = {kScriptArgString, kScriptArgString, kScriptArgNumber, kScriptArgNumber, 0};
// Three strings and six numbers, nine arguments in the order in which ScriptSetPointBillboard
// reads them by index.
constexpr int kBillboard[] = {
    kScriptArgString, kScriptArgString, kScriptArgString, kScriptArgNumber, kScriptArgNumber,
    kScriptArgNumber, kScriptArgNumber, kScriptArgNumber, kScriptArgNumber, 0};
constexpr int kFourStrings[] = {kScriptArgString, kScriptArgString, kScriptArgString, kScriptArgString, 0};
constexpr int kShopItem[] = {kScriptArgString, kScriptArgNumber, 0};

constexpr const char* kNotWorldMap = "not world-map state";

YFQmWorldMapData& Data() {
    return YFQmWorldMapData::Instance();
}

// The current state window when it is the world map.
YFQmWorldMapState* CurrentWorldMap() {
    // The cast gives null both when there is no state window and when it is of another class. The
    // name is compared as well, so a window of this class under another state name is refused too.
    auto* state = dynamic_cast<YFQmWorldMapState*>(YFWindowManager::Instance().m_pStateWindow);
    return state && state->GetStateName() == "world_map_state" ? state : nullptr;
}

void NoPoint(const char* alias, const std::string& name) {
    yf::ShowScriptError(alias, "world map point <" + name + "> not found.");
}

// The point named by argument 1, or null after the box.
WorldMapPointRecord* PointArg(lua_State* L, const int* kinds, const char* alias) {
    // The whole list is checked before anything is read, so a caller with a longer list, such as
    // ScriptSetPointBillboard, may read its other arguments once it gets a point. The record stays
    // with the world-map data; callers change it in place and do not free it.
    if (!yf::ScriptArgumentsFit(L, kinds, alias))
        return nullptr;
    const std::string name = yf::ScriptString(L, 1);
    WorldMapPointRecord* point = Data().FindPoint(name);
    if (!point)
        NoPoint(alias, name);
    return point;
}

// The route between arguments 1 and 2, or null after the box.
WorldMapRouteRecord* RouteArg(lua_State* L, const char* alias) {
    if (!yf::ScriptArgumentsFit(L, kTwoStrings, alias))
        return nullptr;
    const std::string a = yf::ScriptString(L, 1), b = yf::ScriptString(L, 2);
    WorldMapRouteRecord* route = Data().FindRoute(a, b);
    // The box is shown here, so ScriptShowRoute and ScriptHideRoute only have to skip their change
    // on null.
    if (!route)
        yf::ShowScriptError(alias, "world map route <" + a + "-" + b + "> not found.");
    return route;
}

// Pushes three strings whatever the outcome, so the script can take three results from a failed
// wait as well. Only the word is logged. The returned 3 tells Lua how many of the pushed values
// are results.
int PushStrings(lua_State* L, const std::string& word, const std::string& a, const std::string& b) {
    yf::screens::LogScreenResult("yfQmWorldMapWait", word);
    lua_pushlstring(L, word.data(), word.size());
    lua_pushlstring(L, a.data(), a.size());
    lua_pushlstring(L, b.data(), b.size());
    return 3;
}

// yfQmWorldMapStart(current point, map, camera).
int ScriptWorldMapStart(lua_State* L) {
    constexpr const char* kAlias = "qm_world_map_start";
    if (!yf::ScriptArgumentsFit(L, kThreeStrings, kAlias))
        return 0;
    const std::string point = yf::ScriptString(L, 1), map = yf::ScriptString(L, 2),
                      camera = yf::ScriptString(L, 3);
    // The nothrow form gives null when memory runs out, which the test below turns into a script
    // error instead of an exception passing through Lua.
    auto state = std::unique_ptr<YFQmWorldMapState>(new (std::nothrow) YFQmWorldMapState());
    if (!state) {
        yf::ShowScriptError(kAlias, "null world map state win");
        return 0;
    }
    // The camera is looked up before the state is made current, so a wrong camera name leaves the
    // present screen as it was; the unused state is freed by its unique_ptr on return.
    const YF3DEngine* engine = Get3DEngine();
    if (!engine || !engine->GetCamera(camera)) {
        yf::ShowScriptError(kAlias, "camera<" + camera + "> not found.\n");
        return 0;
    }
    // From here on the returned pointer is the one to use, since the state is handed over through
    // `state`. Null means it did not become current, and Setup is then skipped.
    YFQmWorldMapState* made = yf::screens::MakeStateCurrent(state);
    if (!made)
        return 0;
    made->Setup(YFQmWorldMapState::kInteractive, point, map, camera);
    return 0;
}

// yfQmWorldMapWait(): the screen's word and, for "event", the point's two texts.
int ScriptWorldMapWait(lua_State* L) {
    constexpr const char* kAlias = "qm_world_map_wait";
    if (!yf::ScriptArgumentsFit(L, kNoArgs, kAlias))
        return PushStrings(L, yf::screens::kWordError, "", "");
    // Tested once before the loop so that a wait without an open world map shows a box. Losing the
    // map during the loop gives the same word, "error", but no box.
    if (!CurrentWorldMap()) {
        yf::ShowScriptError(kAlias, kNotWorldMap);
        return PushStrings(L, yf::screens::kWordError, "", "");
    }
    YFAppServices* app = GetAppServices();
    std::string word;
    for (;;) {
        app->RenderOneFrame();
        // Messages are pumped first, and when they report a quit the volume preview is not run in
        // that pass. Either failure ends the wait with the quit word.
        if (app->PumpMessages(100) != 0 || !RunMovieVolumePreview()) {
            word = yf::screens::kWordQuit;
            break;
        }
        // Looked up again in each pass, because the frame and the messages above may have replaced
        // the state window; a pointer kept from an earlier pass could be stale.
        YFQmWorldMapState* state = CurrentWorldMap();
        if (!state) {
            // Something else took the screen; there is nothing left to wait for.
            word = yf::screens::kWordError;
            break;
        }
        if (state->IsFinished()) {
            // The word is copied before the closing frame is drawn, so it no longer depends on
            // what that frame does to the state.
            word = state->GetResult();
            app->RenderOneFrame();
            break;
        }
        yf::platform::SleepMilliseconds(0);
    }
    // One more frame may have run since the last lookup, so the state is fetched again. If it is
    // gone, even "event" goes back with two empty texts. The wait itself does not remove the map:
    // that is left to ScriptWorldMapEnd, and until then ScriptShopWait and
    // ScriptGetCurrentPointName can still find it.
    const YFQmWorldMapState* state = CurrentWorldMap();
    if (word == "event" && state)
        return PushStrings(L, word, state->GetEventText1(), state->GetEventText2());
    return PushStrings(L, word, "", "");
}

// yfQmWorldMapEnd().
int ScriptWorldMapEnd(lua_State* L) {
    constexpr const char* kAlias = "qm_world_map_end";
    if (!yf::ScriptArgumentsFit(L, kNoArgs, kAlias))
        return 0;
    YFQmWorldMapState* state = CurrentWorldMap();
    if (!state) {
        yf::ShowScriptError(kAlias, kNotWorldMap);
        return 0;
    }
    // Teardown comes first, while the state is still the current state window; the pointer is not
    // used again once the window manager has been told to let go of it.
    state->Teardown();
    YFWindowManager::Instance().SetStateWindow(nullptr);
    return 0;
}

// yfQmWorldMapInitForEvent(point, map): the scenery of the world map for an event's scene.
int ScriptWorldMapInitForEvent(lua_State* L) {
    constexpr const char* kAlias = "qm_world_map_init_event";
    if (!yf::ScriptArgumentsFit(L, kTwoStrings, kAlias))
        return 0;
    const std::string point = yf::ScriptString(L, 1), map = yf::ScriptString(L, 2);
    // The point must have been added to the data beforehand. The test stands before the state is
    // created, so an unknown name leaves the present screen untouched.
    if (!Data().FindPoint(point)) {
        yf::ShowScriptError(kAlias, "point<" + point + "> not found");
        return 0;
    }
    std::unique_ptr<YFQmWorldMapState> made(new (std::nothrow) YFQmWorldMapState());
    if (!made) {
        yf::ShowScriptError(kAlias, "null world map state win");
        return 0;
    }
    YFQmWorldMapState* state = yf::screens::MakeStateCurrent(made);
    if (!state)
        return 0;
    // Scenery mode with a fixed camera name, where ScriptWorldMapStart sets up the interactive
    // mode with the script's own camera.
    state->Setup(YFQmWorldMapState::kScenery, point, map, "camera_battle");
    return 0;
}

// yfQmWorldMapAddPoint(name, second name, x, z). The record's other fields keep their defaults
// until later calls, such as those for the billboard, the event or the visibility, find the point
// by its name and fill them.
int ScriptAddPoint(lua_State* L) {
    constexpr const char* kAlias = "qm_world_map_add_point";
    if (!yf::ScriptArgumentsFit(L, kAddPoint, kAlias))
        return 0;
    auto point = std::make_unique<WorldMapPointRecord>();
    point->m_strName = yf::ScriptString(L, 1);
    point->m_strSecondName = yf::ScriptString(L, 2);
    point->x = yf::ScriptFloat(L, 3);
    point->z = yf::ScriptFloat(L, 4);
    // The data takes the record over, so `point` must not be used after this call. A result below
    // 1 means failure, which the script learns from the box alone, as nothing is returned to it.
    if (Data().AddPoint(std::move(point)) < 1)
        yf::ShowScriptError(kAlias, "add world map point error");
    return 0;
}

// yfQmWorldMapSetPointBillboard(point, folder, picture, width, height, source x, source y, source
// width, source height). A repeated call replaces all eight values; an unknown point changes
// nothing.
int ScriptSetPointBillboard(lua_State* L) {
    WorldMapPointRecord* point = PointArg(L, kBillboard, "qm_world_map_set_point_billboard");
    if (!point)
        return 0;
    point->m_strBillboardFolder = yf::ScriptString(L, 2);
    point->m_strBillboardPicture = yf::ScriptString(L, 3);
    point->m_fBillboardWidth = yf::ScriptFloat(L, 4);
    point->m_fBillboardHeight = yf::ScriptFloat(L, 5);
    point->m_fBillboardSrcX = yf::ScriptFloat(L, 6);
    point->m_fBillboardSrcY = yf::ScriptFloat(L, 7);
    point->m_fBillboardSrcWidth = yf::ScriptFloat(L, 8);
    point->m_fBillboardSrcHeight = yf::ScriptFloat(L, 9);
    return 0;
}

// yfQmWorldMapSetPointEvent(point, text 1, text 2, "oneshot" | "permanent").
int ScriptSetPointEvent(lua_State* L) {
    constexpr const char* kAlias = "qm_world_map_set_point_event";
    if (!yf::ScriptArgumentsFit(L, kFourStrings, kAlias))
        return 0;
    const std::string kind = yf::ScriptString(L, 4);
    // The kind is checked before the point is touched, so a misspelt word leaves an event that was
    // set earlier as it was.
    if (kind != "oneshot" && kind != "permanent") {
        yf::ShowScriptError(kAlias, "bad type<" + kind + ">");
        return 0;
    }
    const std::string name = yf::ScriptString(L, 1);
    WorldMapPointRecord* point = Data().FindPoint(name);
    if (!point) {
        NoPoint(kAlias, name);
        return 0;
    }
    // A point holds one event: a second call overwrites both texts and the kind of the first.
    point->m_bHasEvent = 1;
    point->m_strEventText1 = yf::ScriptString(L, 2);
    point->m_strEventText2 = yf::ScriptString(L, 3);
    point->m_nPermanent = kind == "permanent" ? 1 : 0;
    return 0;
}

// yfQmWorldMapShowPoint(point). Only the flag in the stored record changes, so the call needs no
// open world map.
int ScriptShowPoint(lua_State* L) {
    if (WorldMapPointRecord* point = PointArg(L, kOneString, "qm_world_map_show_point"))
        point->m_bVisible = 1;
    return 0;
}

int ScriptHidePoint(lua_State* L) {
    if (WorldMapPointRecord* point = PointArg(L, kOneString, "qm_world_map_hide_point"))
        point->m_bVisible = 0;
    return 0;
}

int ScriptAddRoute(lua_State* L) {
    constexpr const char* kAlias = "qm_world_map_add_route";
    if (!yf::ScriptArgumentsFit(L, kTwoStrings, kAlias))
        return 0;
    const std::string a = yf::ScriptString(L, 1), b = yf::ScriptString(L, 2);
    auto route = std::unique_ptr<WorldMapRouteRecord>(new (std::nothrow) WorldMapRouteRecord());
    if (!route) {
        yf::ShowScriptError(kAlias, "can't create route object");
        return 0;
    }
    // The smaller name goes first, so a route has one stored form whichever way the script names
    // its ends: ("port", "castle") and ("castle", "port") both give first "castle" and second
    // "port". The comparison is by character codes, so it is case-sensitive.
    route->m_strFirst = a < b ? a : b;
    route->m_strSecond = a < b ? b : a;
    if (Data().AddRoute(std::move(route)) < 1)
        yf::ShowScriptError(kAlias, "add world map route error");
    return 0;
}

int ScriptShowRoute(lua_State* L) {
    if (WorldMapRouteRecord* route = RouteArg(L, "qm_world_map_show_route"))
        route->m_bVisible = 1;
    return 0;
}

// yfQmWorldMapHideRoute(end, end). The route stays in the data and can be shown again by
// ScriptShowRoute.
int ScriptHideRoute(lua_State* L) {
    if (WorldMapRouteRecord* route = RouteArg(L, "qm_world_map_hide_route"))
        route->m_bVisible = 0;
    return 0;
}

// yfQmWorldMapEnableFreeBattle(point). The flag is separate from the point's visibility and its
// event, which stay as they are.
int ScriptEnableFreeBattle(lua_State* L) {
    if (WorldMapPointRecord* point = PointArg(L, kOneString, "qm_world_map_enable_free_battle"))
        point->m_bFreeBattle = 1;
    return 0;
}

int ScriptDisableFreeBattle(lua_State* L) {
    if (WorldMapPointRecord* point = PointArg(L, kOneString, "qm_world_map_disable_free_battle"))
        point->m_bFreeBattle = 0;
    return 0;
}

int ScriptClearAllFreeBattleFlags(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kNoArgs, "qm_world_map_clear_all_free_battle_flags"))
        Data().ClearAllFreeBattleFlags();
    return 0;
}

// yfQmWorldMapEnableShop(). One flag for the whole world map, not one for each point; the goods
// are kept apart from it in YFQmShopStock.
int ScriptEnableShop(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kNoArgs, "qm_world_map_enable_shop"))
        Data().m_bShopAvailable = 1;
    return 0;
}

int ScriptDisableShop(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kNoArgs, "qm_world_map_disable_shop"))
        Data().m_bShopAvailable = 0;
    return 0;
}

// yfQmWorldMapHideAllPointsAndRoutes(). Clears visibility without removing records, so a script
// can hide everything and then show just the points and routes it wants.
int ScriptHideAllPointsAndRoutes(lua_State* L) {
    if (!yf::ScriptArgumentsFit(L, kNoArgs, "qm_world_map_hide_all"))
        return 0;
    Data().SetAllPointsVisible(0);
    Data().SetAllRoutesVisible(0);
    return 0;
}

int ScriptClearAllEvents(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kNoArgs, "qm_world_map_clear_events"))
        Data().ClearAllPointEvents();
    return 0;
}

// yfQmWorldMapGetCurrentPointName(). Pushes one string in every case: after wrong arguments or
// without a world map it is "", so the script does not get nil.
int ScriptGetCurrentPointName(lua_State* L) {
    constexpr const char* kAlias = "qm_world_map_get_current_point";
    const YFQmWorldMapState* state = nullptr;
    if (yf::ScriptArgumentsFit(L, kNoArgs, kAlias)) {
        state = CurrentWorldMap();
        if (!state)
            yf::ShowScriptError(kAlias, kNotWorldMap);
    }
    const std::string name = state ? state->GetCurrentPoint() : std::string();
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

// yfQmShopWait(): the shop over the finished world map; "" when the player left it.
int ScriptShopWait(lua_State* L) {
    constexpr const char* kAlias = "qm_shop_wait";
    // Starts as the error word and is replaced only when the shop has really run, so wrong
    // arguments and a missing world map share one way out.
    std::string word = yf::screens::kWordError;
    if (yf::ScriptArgumentsFit(L, kNoArgs, kAlias)) {
        if (CurrentWorldMap())
            word = RunShopScreen(&YFQmShopStock::Instance());
        else
            yf::ShowScriptError(kAlias, kNotWorldMap);
    }
    yf::screens::LogScreenResult("yfQmShopWait", word);
    lua_pushlstring(L, word.data(), word.size());
    return 1;
}

// yfShopAddItem / yfShopDeleteItem (category word, item number).
int ChangeShopItem(lua_State* L, const char* alias, int32_t value, const char* verb) {
    // `value` is what is stored for the item, 1 to stock it and 0 to take it out; `verb` serves
    // only the error text.
    if (!yf::ScriptArgumentsFit(L, kShopItem, alias))
        return 0;
    const std::string word = yf::ScriptString(L, 1);
    const YFQmShopCategory category = ShopCategoryFromWord(word);
    // Category 0 stands for a word that is not known, so it is refused before the stock is
    // touched.
    if (category == 0) {
        yf::ShowScriptError(alias, "bad category : " + word);
        return 0;
    }
    const int32_t item = yf::ScriptInt(L, 2);
    if (YFQmShopStock::Instance().SetItem(category, item, value) < 1) {
        std::string reason;
        // The format takes C strings, hence c_str(). A failed add of item 12 in category "x" reads
        // "failed to add category : x no : 12 ".
        FormatText(reason, 200, "failed to %s category : %s no : %d ", verb, word.c_str(), item);
        yf::ShowScriptError(alias, reason);
    }
    return 0;
}

int ScriptShopAddItem(lua_State* L) {
    return ChangeShopItem(L, "shop_add_item", 1, "add");
}

int ScriptShopDeleteItem(lua_State* L) {
    return ChangeShopItem(L, "shop_delete_item", 0, "delete");
}

// yfShopInitAllItems(). Clears the stock as a whole, where ChangeShopItem works on one item; the
// shop's availability flag is not changed.
int ScriptShopInitAllItems(lua_State* L) {
    if (yf::ScriptArgumentsFit(L, kNoArgs, "shop_init_all_items"))
        YFQmShopStock::Instance().ClearAll();
    return 0;
}

} // namespace

// Makes each function a Lua global under the name scripts call, so it has to run on a state before
// its scripts use them. The names are the scripts' interface: renaming one here breaks the scripts
// that call it, while the C++ names may change freely.
void RegisterScriptWorldMapFunctions(lua_State* L) {
    lua_register(L, "yfQmWorldMapStart", ScriptWorldMapStart);
    lua_register(L, "yfQmWorldMapWait", ScriptWorldMapWait);
    lua_register(L, "yfQmWorldMapEnd", ScriptWorldMapEnd);
    lua_register(L, "yfQmWorldMapInitForEvent", ScriptWorldMapInitForEvent);
    lua_register(L, "yfQmWorldMapAddPoint", ScriptAddPoint);
    lua_register(L, "yfQmWorldMapSetPointBillboard", ScriptSetPointBillboard);
    lua_register(L, "yfQmWorldMapSetPointEvent", ScriptSetPointEvent);
    lua_register(L, "yfQmWorldMapShowPoint", ScriptShowPoint);
    lua_register(L, "yfQmWorldMapHidePoint", ScriptHidePoint);
    lua_register(L, "yfQmWorldMapAddRoute", ScriptAddRoute);
    lua_register(L, "yfQmWorldMapShowRoute", ScriptShowRoute);
    lua_register(L, "yfQmWorldMapHideRoute", ScriptHideRoute);
    lua_register(L, "yfQmWorldMapEnableFreeBattle", ScriptEnableFreeBattle);
    lua_register(L, "yfQmWorldMapDisableFreeBattle", ScriptDisableFreeBattle);
    lua_register(L, "yfQmWorldMapClearAllFreeBattleFlags", ScriptClearAllFreeBattleFlags);
    lua_register(L, "yfQmWorldMapEnableShop", ScriptEnableShop);
    lua_register(L, "yfQmWorldMapDisableShop", ScriptDisableShop);
    lua_register(L, "yfQmWorldMapHideAllPointsAndRoutes", ScriptHideAllPointsAndRoutes);
    lua_register(L, "yfQmWorldMapClearAllEvents", ScriptClearAllEvents);
    lua_register(L, "yfQmWorldMapGetCurrentPointName", ScriptGetCurrentPointName);
    lua_register(L, "yfQmDoStatusScreen", ScriptDoStatusScreen);
    lua_register(L, "yfQmShopWait", ScriptShopWait);
    lua_register(L, "yfShopAddItem", ScriptShopAddItem);
    lua_register(L, "yfShopDeleteItem", ScriptShopDeleteItem);
    lua_register(L, "yfShopInitAllItems", ScriptShopInitAllItems);
}
