// The 22 functions of the battle animation scripts: named values of the animation handle, the
// action's actor and target lists, the units' looks, animations to load, the screen flash,
// damage numbers, the battle messages of the action and the freeing of a frozen stat window.
// A failure shows its box and the script goes on. A handle is honoured only while its
// sub-state's script part runs: one kept by a script past its animation is refused.
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "app/lua_adapter.h"
#include "app/script_args.h"
#include "battle/anim_sub_states.h"
#include "battle/battle_character_set.h"
#include "battle/battle_message_stock.h"
#include "battle/battle_picking.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "battle/damage_number_window.h"
#include "battle/screen_flash_window.h"
#include "battle/script/battle_script_common.h"
#include "gui/window_manager.h"
#include "platform/math/matrix.h"

namespace {

using yf::battle_script::Fail;
using yf::battle_script::PushUnitList;
using yf::battle_script::State;

constexpr int U = kScriptArgUserdata;
constexpr int S = kScriptArgString;
constexpr int N = kScriptArgNumber;
constexpr int T = kScriptArgTable;

bool Fit(lua_State* L, const int* kinds, const char* alias) {
    return yf::ScriptArgumentsFit(L, kinds, alias);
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

std::string Name(lua_State* L, int index) {
    return yf::ScriptString(L, index);
}

bool ReadVector(lua_State* L, int index, yf::math::Vector3* out) {
    const int top = lua_gettop(L);
    const bool ok = ScriptGetVector3(L, index, *out) == 1;
    lua_settop(L, top);
    return ok;
}

// An eight-character AARRGGBB colour: true with the value of its leading hexadecimal digits.
bool ReadColour(const std::string& text, uint32_t* colour) {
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

int SetNamedNumber(lua_State* L) {
    static const int kinds[] = {U, S, N, 0};
    const char* alias = "btl_anm_setnum";
    if (!Fit(L, kinds, alias))
        return 0;
    YFQmAnimSubState* h = Handle(L, alias);
    if (!h)
        return 0;
    const std::string name = Name(L, 2);
    if (name.empty()) {
        Fail(alias, "tag name is blank");
        return 0;
    }
    h->m_params.m_numbers[name] = static_cast<float>(lua_tonumber(L, 3));
    return 0;
}

int GetNamedNumber(lua_State* L) {
    static const int kinds[] = {U, S, 0};
    const char* alias = "btl_anm_getnum";
    YFQmAnimSubState* h = Fit(L, kinds, alias) ? Handle(L, alias) : nullptr;
    const std::string name = h ? Name(L, 2) : std::string();
    if (h && name.empty())
        Fail(alias, "tag name is blank");
    if (h && !name.empty()) {
        const auto it = h->m_params.m_numbers.find(name);
        if (it != h->m_params.m_numbers.end()) {
            lua_pushnumber(L, it->second);
            return 1;
        }
        Fail(alias, yf::battle_script::Reason("tag<%s> not found", name));
    }
    lua_pushnumber(L, 0);
    return 1;
}

int SetNamedString(lua_State* L) {
    static const int kinds[] = {U, S, S, 0};
    const char* alias = "btl_anm_setstr";
    if (!Fit(L, kinds, alias))
        return 0;
    YFQmAnimSubState* h = Handle(L, alias);
    if (!h)
        return 0;
    const std::string name = Name(L, 2);
    if (name.empty()) {
        Fail(alias, "tag name is blank");
        return 0;
    }
    h->m_params.m_strings[name] = Name(L, 3);
    return 0;
}

int GetNamedString(lua_State* L) {
    static const int kinds[] = {U, S, 0};
    const char* alias = "btl_anm_getstr";
    YFQmAnimSubState* h = Fit(L, kinds, alias) ? Handle(L, alias) : nullptr;
    const std::string name = h ? Name(L, 2) : std::string();
    if (h && name.empty())
        Fail(alias, "tag name is blank");
    if (h && !name.empty()) {
        const auto it = h->m_params.m_strings.find(name);
        if (it != h->m_params.m_strings.end()) {
            lua_pushlstring(L, it->second.data(), it->second.size());
            return 1;
        }
        Fail(alias, yf::battle_script::Reason("tag<%s> not found", name));
    }
    lua_pushstring(L, "");
    return 1;
}

int SetNamedVector(lua_State* L) {
    static const int kinds[] = {U, S, T, 0};
    const char* alias = "btl_anm_setvec";
    if (!Fit(L, kinds, alias))
        return 0;
    YFQmAnimSubState* h = Handle(L, alias);
    if (!h)
        return 0;
    const std::string name = Name(L, 2);
    if (name.empty()) {
        Fail(alias, "tag name is blank");
        return 0;
    }
    yf::math::Vector3 v;
    if (!ReadVector(L, 3, &v)) {
        Fail(alias, "vector param error");
        return 0;
    }
    h->m_params.m_vectors[name] = v;
    return 0;
}

int GetNamedVector(lua_State* L) {
    static const int kinds[] = {U, S, 0};
    const char* alias = "btl_anm_getvec";
    if (!Fit(L, kinds, alias))
        return 0;
    YFQmAnimSubState* h = Handle(L, alias);
    if (!h)
        return 0;
    const std::string name = Name(L, 2);
    if (name.empty()) {
        Fail(alias, "tag name is blank");
        return 0;
    }
    const auto it = h->m_params.m_vectors.find(name);
    if (it == h->m_params.m_vectors.end()) {
        Fail(alias, yf::battle_script::Reason("tag<%s> not found", name));
        return 0;
    }
    if (ScriptPushVector3(L, it->second) != 1) {
        Fail(alias, "push vector error");
        return 0;
    }
    return 1;
}

int GetCharAnimName(lua_State* L) {
    static const int kinds[] = {U, N, S, 0};
    const char* alias = "btl_anm_getcharanim";
    if (!Fit(L, kinds, alias) || !Handle(L, alias))
        return 0;
    const std::string word = Name(L, 3);
    if (word.empty()) {
        Fail(alias, "tag name is blank");
        return 0;
    }
    const int32_t unit = yf::ScriptInt(L, 2);
    const YFQmUnitTypeActions* looks = unit >= 0 && unit <= 39 ? State().GetUnitActionNames(unit) : nullptr;
    const std::string name = GetUnitTypeAction(looks, word);
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int UnitList(lua_State* L, const char* alias, bool actors) {
    static const int kinds[] = {U, 0};
    YFQmAnimSubState* h = Fit(L, kinds, alias) ? Handle(L, alias) : nullptr;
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
    static const int kinds[] = {U, S, 0};
    const char* alias = "btl_anm_addanim";
    if (!Fit(L, kinds, alias))
        return 0;
    YFQmAnimSubState* h = Handle(L, alias);
    if (!h)
        return 0;
    const std::string name = Name(L, 2);
    if (name.empty()) {
        Fail(alias, "anim name is blank");
        return 0;
    }
    h->m_animations.push_back(name);
    return 0;
}

void Flash(YFQmAnimSubState* h, const char* alias, uint32_t colour) {
    if (!h->m_pOwner) {
        Fail(alias, "null battle state win");
        return;
    }
    if (auto* flash = dynamic_cast<YFQmScreenFlashWindow*>(h->m_pOwner->GetFlashWindow()))
        flash->Start(colour, 0.2f, 1.0f);
}

int StartFlash(lua_State* L) {
    static const int kinds[] = {U, N, N, N, N, 0};
    const char* alias = "btl_anm_flash";
    if (!Fit(L, kinds, alias))
        return 0;
    YFQmAnimSubState* h = Handle(L, alias);
    if (!h)
        return 0;
    const auto part = [&](int index) { return static_cast<uint32_t>(yf::ScriptInt(L, index)) & 0xFFu; };
    Flash(h, alias, part(5) << 24 | part(2) << 16 | part(3) << 8 | part(4));
    return 0;
}

int StartFlashS(lua_State* L) {
    static const int kinds[] = {U, S, 0};
    const char* alias = "btl_anm_flash";
    if (!Fit(L, kinds, alias))
        return 0;
    YFQmAnimSubState* h = Handle(L, alias);
    if (!h)
        return 0;
    uint32_t colour = 0;
    if (!ReadColour(Name(L, 2), &colour)) {
        Fail(alias, "invalid color format");
        return 0;
    }
    Flash(h, alias, colour);
    return 0;
}

// The world point on the screen: true with x and y.
bool Project(const yf::math::Vector3& point, float* x, float* y) {
    yf::math::Vector3 screen;
    if (ProjectToScreen(point, yf::math::MatrixIdentity(), &screen) != 1)
        return false;
    *x = screen.x;
    *y = screen.y;
    return true;
}

int GetScreenPosForWorldPos(lua_State* L) {
    static const int kinds[] = {U, T, 0};
    const char* alias = "btl_anm_get_screen_pos";
    if (!Fit(L, kinds, alias) || !Handle(L, alias))
        return 0;
    yf::math::Vector3 point;
    if (!ReadVector(L, 2, &point)) {
        Fail(alias, "vector param error");
        return 0;
    }
    if (!State().Characters()) {
        Fail(alias, "no 3d controller");
        return 0;
    }
    float x = 0.0f, y = 0.0f;
    Project(point, &x, &y);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

int StartDamageAnim(lua_State* L) {
    static const int kinds[] = {U, N, T, S, N, N, 0};
    const char* alias = "btl_anm_damage";
    if (!Fit(L, kinds, alias))
        return 0;
    YFQmAnimSubState* h = Handle(L, alias);
    if (!h)
        return 0;
    const int32_t number = yf::ScriptInt(L, 2);
    yf::math::Vector3 point;
    if (!ReadVector(L, 3, &point)) {
        Fail(alias, "vector param error");
        return 0;
    }
    uint32_t colour = 0;
    if (!ReadColour(Name(L, 4), &colour)) {
        Fail(alias, "invalid color format");
        return 0;
    }
    const auto offsetX = static_cast<float>(lua_tonumber(L, 5));
    const auto offsetY = static_cast<float>(lua_tonumber(L, 6));
    if (!State().Characters()) {
        Fail(alias, "no 3d controller");
        return 0;
    }
    float x = 0.0f, y = 0.0f;
    Project(point, &x, &y);
    x += offsetX;
    y += offsetY;
    YFQmBattleScreenState* owner = h->m_pOwner;
    if (!owner) {
        Fail(alias, "null battle state win");
        return 0;
    }
    OpenDamageNumber(*owner, number, x, y, colour);
    return 0;
}

YFQmBattleMessageStock* StockOrFail(const char* alias) {
    YFQmBattleMessageStock* stock = State().MessageStock();
    if (!stock)
        Fail(alias, "null battle mes stock");
    return stock;
}

int Points(lua_State* L, const char* alias, bool heal, bool asFlag) {
    static const int kinds[] = {N, 0};
    int32_t value = 0;
    int32_t found = 0;
    YFQmBattleMessageStock* stock = Fit(L, kinds, alias) ? StockOrFail(alias) : nullptr;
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
    static const int kinds[] = {N, 0};
    const char* alias = "btl_mes_is_killed";
    YFQmBattleMessageStock* stock = Fit(L, kinds, alias) ? StockOrFail(alias) : nullptr;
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
    static const int kinds[] = {S, 0};
    const char* alias = "btl_looks_create";
    if (!Fit(L, kinds, alias))
        return 0;
    YFQmUnitTypeTable& looks = State().UnitTypes();
    const std::string name = Name(L, 1);
    if (!name.empty() && looks.FindIdByName(name) != 0)
        return 0;
    auto* entry = new YFQmUnitTypeActions();
    if (looks.Register(entry, name) == 0)
        delete entry;
    return 0;
}

int LooksSetValue(lua_State* L) {
    static const int kinds[] = {S, S, S, 0};
    const char* alias = "btl_looks_set_value";
    if (!Fit(L, kinds, alias))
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
    static const int kinds[] = {N, 0};
    const char* alias = "btl_unfreeze_stat_win";
    if (!Fit(L, kinds, alias))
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
