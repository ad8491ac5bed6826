// The 22 functions of the battle animation scripts: named values of the animation handle, the
// action's actor and target lists, the units' looks, animations to load, the screen flash,
// damage numbers, the battle messages of the action and the freeing of a frozen stat window.
// A failure shows its box and the script goes on. A handle is honoured only while its
// sub-state's script part runs: one kept by a script past its animation is refused.
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "battle/anim_sub_states.h"
#include "battle/battle_character_set.h"
#include "battle/battle_message_stock.h"
#include "battle/battle_picking.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/damage_number_window.h"
#include "battle/screen_flash_window.h"
#include "battle/script/battle_script_common.h"
#include "gui/windows/window_manager.h"
#include "platform/math/matrix.h"
#include "runtime/lua_adapter.h"
#include "runtime/script_args.h"

namespace {

using yf::battle_script::Fail;
using yf::battle_script::PushUnitList;
using yf::battle_script::State;

constexpr int U = kScriptArgUserdata;
constexpr int S = kScriptArgString;
constexpr int N = kScriptArgNumber;
constexpr int T = kScriptArgTable;

// The argument check of a function whose arguments are of the kinds given: true when they fit,
// false after its box.
template <int... Kinds> bool Fits(lua_State* L, const char* alias) {
    static const int kinds[] = {Kinds..., 0};
    return yf::battle_script::ArgsFit(L, kinds, alias);
}

// The live animation sub-state the handle names, or null after the "null battle state" box.
YFQmAnimSubState* Handle(lua_State* L, const char* alias) {
    void* pointer = yf::lua::ToUserPointer(L, 1);
    if (!YFQmAnimSubState::IsLiveHandle(pointer)) {
        Fail(alias, "null battle state");
        return nullptr;
    }
    return static_cast<YFQmAnimSubState*>(pointer);
}

// A function on the handle and arguments of the kinds given after it: the live sub-state, or
// null after the box of the first check that failed (the arguments, then the handle).
template <int... Kinds> YFQmAnimSubState* Checked(lua_State* L, const char* alias) {
    return Fits<U, Kinds...>(L, alias) ? Handle(L, alias) : nullptr;
}

std::string Name(lua_State* L, int index) {
    return yf::ScriptString(L, index);
}

// Checked, then the name at the index, which may not be blank: the sub-state with *name, or
// null after the box of the first check that failed.
template <int... Kinds>
YFQmAnimSubState* Named(lua_State* L, const char* alias, int index, std::string* name,
                        const char* blank = "tag name is blank") {
    YFQmAnimSubState* h = Checked<Kinds...>(L, alias);
    if (!h)
        return nullptr;
    *name = Name(L, index);
    if (name->empty()) {
        Fail(alias, blank);
        return nullptr;
    }
    return h;
}

// The named value filed under name, or null after the box "tag<name> not found".
template <typename Map>
const typename Map::mapped_type* Find(const Map& values, const std::string& name, const char* alias) {
    const auto it = values.find(name);
    if (it != values.end())
        return &it->second;
    Fail(alias, yf::battle_script::Reason("tag<%s> not found", name));
    return nullptr;
}

// The table at the index as a vector: false after the "vector param error" box.
bool ReadVector(lua_State* L, int index, const char* alias, yf::math::Vector3* out) {
    const int top = lua_gettop(L);
    const bool ok = ScriptGetVector3(L, index, *out) == 1;
    lua_settop(L, top);
    if (!ok)
        Fail(alias, "vector param error");
    return ok;
}

// An eight-character AARRGGBB colour: true with the value of its leading hexadecimal digits.
bool ParseColour(const std::string& text, uint32_t* colour) {
    if (text.size() != 8)
        return false;
    uint32_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * 16u + static_cast<uint32_t>(digit);
    }
    *colour = value;
    return true;
}

// The colour text at the index: false after the "invalid color format" box.
bool ReadColour(lua_State* L, int index, const char* alias, uint32_t* colour) {
    if (ParseColour(Name(L, index), colour))
        return true;
    Fail(alias, "invalid color format");
    return false;
}

// The battle screen the sub-state runs under, or null after the "null battle state win" box.
YFQmBattleScreenState* Owner(const YFQmAnimSubState* h, const char* alias) {
    if (!h->m_pOwner)
        Fail(alias, "null battle state win");
    return h->m_pOwner;
}

int SetNamedNumber(lua_State* L) {
    std::string name;
    if (YFQmAnimSubState* h = Named<S, N>(L, "btl_anm_setnum", 2, &name))
        h->m_params.m_numbers[name] = static_cast<float>(lua_tonumber(L, 3));
    return 0;
}

int GetNamedNumber(lua_State* L) {
    const char* alias = "btl_anm_getnum";
    std::string name;
    const YFQmAnimSubState* h = Named<S>(L, alias, 2, &name);
    const float* value = h ? Find(h->m_params.m_numbers, name, alias) : nullptr;
    lua_pushnumber(L, value ? *value : 0.0f);
    return 1;
}

int SetNamedString(lua_State* L) {
    std::string name;
    if (YFQmAnimSubState* h = Named<S, S>(L, "btl_anm_setstr", 2, &name))
        h->m_params.m_strings[name] = Name(L, 3);
    return 0;
}

int GetNamedString(lua_State* L) {
    const char* alias = "btl_anm_getstr";
    std::string name;
    const YFQmAnimSubState* h = Named<S>(L, alias, 2, &name);
    const std::string* value = h ? Find(h->m_params.m_strings, name, alias) : nullptr;
    const std::string text = value ? *value : std::string();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int SetNamedVector(lua_State* L) {
    const char* alias = "btl_anm_setvec";
    std::string name;
    YFQmAnimSubState* h = Named<S, T>(L, alias, 2, &name);
    yf::math::Vector3 v;
    if (h && ReadVector(L, 3, alias, &v))
        h->m_params.m_vectors[name] = v;
    return 0;
}

int GetNamedVector(lua_State* L) {
    const char* alias = "btl_anm_getvec";
    std::string name;
    const YFQmAnimSubState* h = Named<S>(L, alias, 2, &name);
    const yf::math::Vector3* value = h ? Find(h->m_params.m_vectors, name, alias) : nullptr;
    if (!value)
        return 0;
    if (ScriptPushVector3(L, *value) != 1) {
        Fail(alias, "push vector error");
        return 0;
    }
    return 1;
}

int GetCharAnimName(lua_State* L) {
    std::string word;
    if (!Named<N, S>(L, "btl_anm_getcharanim", 3, &word))
        return 0;
    const int32_t unit = yf::ScriptInt(L, 2);
    const YFQmUnitTypeActions* looks = unit >= 0 && unit <= 39 ? State().GetUnitActionNames(unit) : nullptr;
    const std::string name = GetUnitTypeAction(looks, word);
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int UnitList(lua_State* L, const char* alias, bool actors) {
    YFQmAnimSubState* h = Checked<>(L, alias);
    if (!h)
        return PushUnitList(L, {});
    return PushUnitList(L, actors ? h->m_actors : h->m_targets);
}

int GetActorCharNos(lua_State* L) {
    return UnitList(L, "btl_anm_get_actor_charnos", true);
}

int GetTargetCharNos(lua_State* L) {
    return UnitList(L, "btl_anm_get_target_charnos", false);
}

int AddAnimToLoad(lua_State* L) {
    std::string name;
    if (YFQmAnimSubState* h = Named<S>(L, "btl_anm_addanim", 2, &name, "anim name is blank"))
        h->m_animations.push_back(name);
    return 0;
}

void Flash(const YFQmAnimSubState* h, const char* alias, uint32_t colour) {
    if (YFQmBattleScreenState* owner = Owner(h, alias))
        if (auto* flash = dynamic_cast<YFQmScreenFlashWindow*>(owner->GetFlashWindow()))
            flash->Start(colour, 0.2f, 1.0f);
}

int StartFlash(lua_State* L) {
    const char* alias = "btl_anm_flash";
    const YFQmAnimSubState* h = Checked<N, N, N, N>(L, alias);
    if (!h)
        return 0;
    const auto part = [&](int index) { return static_cast<uint32_t>(yf::ScriptInt(L, index)) & 0xFFu; };
    Flash(h, alias, part(5) << 24 | part(2) << 16 | part(3) << 8 | part(4));
    return 0;
}

int StartFlashS(lua_State* L) {
    const char* alias = "btl_anm_flash";
    const YFQmAnimSubState* h = Checked<S>(L, alias);
    uint32_t colour = 0;
    if (h && ReadColour(L, 2, alias, &colour))
        Flash(h, alias, colour);
    return 0;
}

// The world point on the screen: false after the "no 3d controller" box without battle figures,
// else true with x and y (0, 0 where the point does not project).
bool ScreenPoint(const yf::math::Vector3& point, const char* alias, float* x, float* y) {
    *x = 0.0f;
    *y = 0.0f;
    if (!State().Characters()) {
        Fail(alias, "no 3d controller");
        return false;
    }
    yf::math::Vector3 screen;
    if (ProjectToScreen(point, yf::math::MatrixIdentity(), &screen) == 1) {
        *x = screen.x;
        *y = screen.y;
    }
    return true;
}

int GetScreenPosForWorldPos(lua_State* L) {
    const char* alias = "btl_anm_get_screen_pos";
    yf::math::Vector3 point;
    float x = 0.0f, y = 0.0f;
    if (!Checked<T>(L, alias) || !ReadVector(L, 2, alias, &point) || !ScreenPoint(point, alias, &x, &y))
        return 0;
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

int StartDamageAnim(lua_State* L) {
    const char* alias = "btl_anm_damage";
    const YFQmAnimSubState* h = Checked<N, T, S, N, N>(L, alias);
    if (!h)
        return 0;
    const int32_t number = yf::ScriptInt(L, 2);
    yf::math::Vector3 point;
    uint32_t colour = 0;
    if (!ReadVector(L, 3, alias, &point) || !ReadColour(L, 4, alias, &colour))
        return 0;
    const auto offsetX = static_cast<float>(lua_tonumber(L, 5));
    const auto offsetY = static_cast<float>(lua_tonumber(L, 6));
    float x = 0.0f, y = 0.0f;
    if (!ScreenPoint(point, alias, &x, &y))
        return 0;
    if (YFQmBattleScreenState* owner = Owner(h, alias))
        OpenDamageNumber(*owner, number, x + offsetX, y + offsetY, colour);
    return 0;
}

YFQmBattleMessageStock* StockOrFail(const char* alias) {
    YFQmBattleMessageStock* stock = State().MessageStock();
    if (!stock)
        Fail(alias, "null battle mes stock");
    return stock;
}

int Points(lua_State* L, const char* alias, bool heal, bool asFlag) {
    int32_t value = 0;
    int32_t found = 0;
    YFQmBattleMessageStock* stock = Fits<N>(L, alias) ? StockOrFail(alias) : nullptr;
    if (stock) {
        const int32_t unit = yf::ScriptInt(L, 1);
        found =
            (heal ? stock->GetHealPoints(unit, &value) : stock->GetDamagePoints(unit, &value)) == 1 ? 1 : 0;
    }
    lua_pushnumber(L, asFlag ? found : (found ? value : 0));
    return 1;
}

int GetHealPts(lua_State* L) {
    return Points(L, "btl_mes_get_heal_pts", true, false);
}
int GetDamagePts(lua_State* L) {
    return Points(L, "btl_mes_get_damage_pts", false, false);
}
int IsHealed(lua_State* L) {
    return Points(L, "btl_mes_is_healed", true, true);
}
int IsDamaged(lua_State* L) {
    return Points(L, "btl_mes_is_damaged", false, true);
}

int IsKilled(lua_State* L) {
    const char* alias = "btl_mes_is_killed";
    YFQmBattleMessageStock* stock = Fits<N>(L, alias) ? StockOrFail(alias) : nullptr;
    int32_t killed = 0;
    if (stock)
        stock->IsKilled(yf::ScriptInt(L, 1), &killed);
    if (killed)
        lua_pushnumber(L, 1);
    else
        lua_pushnil(L);
    return 1;
}

int LooksCreate(lua_State* L) {
    if (!Fits<S>(L, "btl_looks_create"))
        return 0;
    YFQmUnitTypeTable& looks = State().UnitTypes();
    const std::string name = Name(L, 1);
    if (!name.empty() && looks.FindIdByName(name) != 0)
        return 0;
    // Refused only when the ids are used up; the entry then goes with this scope.
    auto entry = std::make_unique<YFQmUnitTypeActions>();
    looks.Register(entry, name);
    return 0;
}

int LooksSetValue(lua_State* L) {
    const char* alias = "btl_looks_set_value";
    if (!Fits<S, S, S>(L, alias))
        return 0;
    YFQmUnitTypeTable& looks = State().UnitTypes();
    const std::string name = Name(L, 1);
    const int32_t id = looks.FindIdByName(name);
    if (id == 0) {
        Fail(alias, yf::battle_script::Reason("looks<%s> not defined.", name));
        return 0;
    }
    YFQmUnitTypeActions* entry = looks.FindById(id);
    if (!entry) {
        Fail(alias, "looks is null");
        return 0;
    }
    SetUnitTypeAction(entry, Name(L, 2), Name(L, 3));
    return 0;
}

int UnfreezeStatWindow(lua_State* L) {
    const char* alias = "btl_unfreeze_stat_win";
    if (!Fits<N>(L, alias))
        return 0;
    YFQmBattleScreenState* screen = State().FindBattleScreenState();
    if (!screen || GetWindowManager().m_pStateWindow != screen) {
        Fail(alias, "null battle state win");
        return 0;
    }
    screen->UnfreezeStatWindows({yf::ScriptInt(L, 1)});
    return 0;
}

} // namespace

void RegisterScriptBattleAnimFunctions(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"yfBattleAnimSetNamedNumber", SetNamedNumber},
        {"yfBattleAnimGetNamedNumber", GetNamedNumber},
        {"yfBattleAnimSetNamedString", SetNamedString},
        {"yfBattleAnimGetNamedString", GetNamedString},
        {"yfBattleAnimSetNamed3DVector", SetNamedVector},
        {"yfBattleAnimGetNamed3DVector", GetNamedVector},
        {"yfBattleAnimGetCharAnimName", GetCharAnimName},
        {"yfBattleAnimGetActorCharNos", GetActorCharNos},
        {"yfBattleAnimGetTargetCharNos", GetTargetCharNos},
        {"yfBattleAnimAddAnimToLoad", AddAnimToLoad},
        {"yfBattleAnimStartFlash", StartFlash},
        {"yfBattleAnimStartFlashS", StartFlashS},
        {"yfBattleAnimGetScreenPosForWorldPos", GetScreenPosForWorldPos},
        {"yfBattleAnimStartDamageAnim", StartDamageAnim},
        {"yfBattleMesGetHealPts", GetHealPts},
        {"yfBattleMesGetDamagePts", GetDamagePts},
        {"yfBattleMesIsHealed", IsHealed},
        {"yfBattleMesIsDamaged", IsDamaged},
        {"yfBattleMesIsKilled", IsKilled},
        {"yfBattleLooksCreate", LooksCreate},
        {"yfBattleLooksSetValue", LooksSetValue},
        {"yfBattleUnfreezeStatWindow", UnfreezeStatWindow},
    };
    for (const luaL_Reg& entry : kFunctions)
        lua_register(L, entry.name, entry.func);
}
