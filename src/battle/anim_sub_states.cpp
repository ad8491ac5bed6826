/*
 * Plays the animation of one battle event, such as an attack, a spell or a death, by running a
 * script and then showing messages one after another. Begin copies the outcome from the owning
 * screen state into named parameters, runs the chosen script and loads the animations listed by
 * then. Update follows the motion time since Begin through a scripted part and a banner part, then
 * posts a command to the owner. End closes the banner and releases the animations. Scripts are
 * handed the object's address, and a shared set records which addresses are live.
 */
#include "battle/anim_sub_states.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "battle/battle_character_set.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "engine/root/engine.h"
#include "game/data/item_database.h"
#include "game/rules/battle_field.h"
#include "gui/sprites/font.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/window_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "runtime/run_log.h"
#include "runtime/script_runner.h"
#include "world/map/landscape.h"

namespace {

constexpr float kDefaultScriptedTime = 3.0f;
constexpr float kLongestScriptedTime = 30.0f;
constexpr int32_t kBannerMask = 96; // ailments inflicted and cured

// Holds the address of each object between its BeginScriptPart and its EndScriptPart or
// destruction. As a function-local static it exists from the first use on.
std::set<const void*>& LiveHandles() {
    static std::set<const void*> handles;
    return handles;
}

YFLandscape* Map() {
    YF3DEngine* engine = Get3DEngine();
    return engine ? engine->m_pLandscape.get() : nullptr;
}

float MotionTime() {
    YF3DEngine* engine = Get3DEngine();
    return engine ? static_cast<float>(engine->GetMotionTime()) : 0.0f;
}

yf::math::Vector3 CellPosition(int32_t x, int32_t y) {
    const YFLandscape* map = Map();
    return map ? map->GetCellPosition(x, y, false) : yf::math::Vector3{};
}

// The cell starts as 0, 0, so that is the position used if the battle state writes no cell for the
// unit.
yf::math::Vector3 UnitPosition(int32_t unit) {
    int32_t x = 0, y = 0;
    YFQmBattleState::Instance().GetUnitCenterCell(unit, &x, &y);
    return CellPosition(x, y);
}

// The word goes to the script as weapon_type and also picks the attack script. Units outside
// 0..35, missing battle data and kinds outside 1..5 all give an empty word.
std::string WeaponType(int32_t unit) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmBattleField* field = state.BattleField();
    const YFQmItemDatabase* items = state.ItemDatabase();
    if (!field || !items || unit < 0 || unit > 35)
        return "";
    static const char* const kKinds[] = {"", "sword", "katana", "axe", "gun", "rod"};
    const int kind = items->GetWeaponKind(field->GetParam(unit, 60));
    return kind >= 1 && kind <= 5 ? kKinds[kind] : "";
}

std::string AttackAttribute(int32_t unit) {
    static const char* const kAttributes[] = {"none", "light", "fire", "wind", "ground", "water", "dark"};
    int32_t attribute = 0;
    if (YFQmBattleState::Instance().GetUnitWeaponAttribute(unit, &attribute) != 1 || attribute < 0 ||
        attribute > 6)
        return "none";
    return kAttributes[attribute];
}

} // namespace

// Covers an object destroyed without End; erasing an address that is not in the set does nothing.
YFQmAnimSubState::~YFQmAnimSubState() {
    LiveHandles().erase(this);
}

void YFQmAnimSubState::BeginScriptPart() {
    m_bLive = true;
    LiveHandles().insert(this);
}

void YFQmAnimSubState::EndScriptPart() {
    m_bLive = false;
    LiveHandles().erase(this);
}

// Compares the address alone and never reads through it, so a handle whose object is already gone
// can be asked about.
bool YFQmAnimSubState::IsLiveHandle(const void* handle) {
    return handle && LiveHandles().count(handle) != 0;
}

std::string YFQmAnimSubState::AttackScript(const std::string& weaponType) {
    return weaponType == "gun" ? "anim_attack_gun" : "anim_attack_normal";
}

// Numbers are padded to two digits: spell 7 gives anim_magic07 and special 20 gives
// anim_special20. Special 19 and ids out of range fall back to anim_magic_test1.
std::string YFQmAnimSubState::MagicScript(int32_t id, bool special) {
    char name[32];
    if (!special && id >= 1 && id <= 18)
        std::snprintf(name, sizeof(name), "anim_magic%02d", id);
    else if (special && id >= 1 && id <= 29 && id != 19)
        std::snprintf(name, sizeof(name), "anim_special%02d", id);
    else
        return "anim_magic_test1";
    return name;
}

// Converted to Shift-JIS once, at the first call; the returned reference stays valid until the
// program ends.
const std::string& YFQmAnimSubState::DeathParticleText() {
    static const std::string text = "テクスチャパス effect\n"
                                    "テクスチャファイル名 ef_shine1.pic\n"
                                    "# << パーティクル射出パラメータ >>\n"
                                    "基本位置 0.000 0.000 0.000\n"
                                    "位置乱数 0.000\n"
                                    "射出円方向 0.000 1.000 0.000\n"
                                    "円上整列射出 false\n"
                                    "円周分割数 0\n"
                                    "射出円半径 0.000\n"
                                    "半径乱数比 0.000\n"
                                    "基本速度 0.000 0.000 0.000\n"
                                    "速度乱数 0.000\n"
                                    "半径方向加算速度 0.000\n"
                                    "円周方向加算速度 0.000\n"
                                    "タイミングタイプ interval\n"
                                    "総パーティクル数 50\n"
                                    "射出時間間隔 0.030\n"
                                    "時間間隔あたり射出数 1\n"
                                    "時間あたり射出数 30\n"
                                    "# << パーティクル移動パラメータ >>\n"
                                    "寿命 2.000\n"
                                    "開始時サイズ 0.000\n"
                                    "終了時サイズ 20.000\n"
                                    "開始時明るさ 1.000\n"
                                    "終了時明るさ 0.000\n"
                                    "開始時角度 0.000\n"
                                    "角速度 3.142\n"
                                    "速度保存 false\n"
                                    "重力 0.000 20.000 0.000\n"
                                    "引力位置 0.000 0.000 0.000\n"
                                    "引力位置速度 0.000 0.000 0.000\n"
                                    "引力強度 0.000\n"
                                    "開始時カラー 0000ff00\n"
                                    "終了時カラー 00ffffff\n";
    static const std::string sjis = yf::platform::Sjis(text);
    return sjis;
}

// Forgets the banner window and the animation list without closing or releasing them. That is the
// work of End, which has to come before the next Begin.
void YFQmAnimSubState::ClearFields() {
    m_actors.clear();
    m_targets.clear();
    m_params = YFQmBattleAnimParams{};
    m_animations.clear();
    m_banners.clear();
    m_bScriptFailed = 0;
    m_fPrevMotionTime = m_fStartTime = m_fScriptedTime = m_fBannerCount = 0.0f;
    // Banner indices start at 0, so -1 makes the first one count as a change in Update.
    m_nShownBanner = -1;
    m_nBannerWindow = 0;
    m_nTarget = m_nDeadUnit = -1;
    m_bCritical = m_bDead = m_bSpecial = 0;
    m_nDamage = m_nMagicId = m_nItemNo = 0;
    m_strScript.clear();
}

// The owner's switch arguments hold the acting unit, the target and, for an item, its number. The
// other results come from the owner's attack or effect fields, which must be filled before Begin.
void YFQmAnimSubState::FillOutcome() {
    YFQmBattleScreenState& screen = *m_pOwner;
    const int32_t actor = screen.m_switchArgs[0];
    auto& p = m_params;
    // A death concerns one unit, so this branch returns before the second argument is read and
    // m_nTarget stays -1.
    if (m_kind == kDead) {
        m_nDeadUnit = actor;
        p.m_numbers["dead_charno"] = static_cast<float>(actor);
        m_actors.push_back(actor);
        p.m_vectors["pos_dead"] = UnitPosition(actor);
        p.m_strings["particle_dead"] = DeathParticleText();
        m_strScript = "anim_dead";
        return;
    }
    m_nTarget = screen.m_switchArgs[1];
    m_actors.push_back(actor);
    if (m_kind == kAttack) {
        m_nDamage = screen.m_nAttackDamage;
        m_bDead = screen.m_bAttackTargetDead;
        m_bCritical = screen.m_bAttackCritical;
        const std::string weapon = WeaponType(actor);
        // A critical hit that did no damage is reported to the script as an ordinary one.
        p.m_numbers["is_critical"] = m_bCritical && m_nDamage >= 1 ? 1.0f : 0.0f;
        p.m_numbers["damage"] = static_cast<float>(m_nDamage);
        p.m_numbers["is_dead"] = m_bDead ? 1.0f : 0.0f;
        p.m_strings["weapon_type"] = weapon;
        p.m_strings["attack_attr"] = AttackAttribute(actor);
        p.m_vectors["pos_actor"] = UnitPosition(actor);
        p.m_vectors["pos_target"] = UnitPosition(m_nTarget);
        p.m_strings["particle_dead"] = DeathParticleText();
        m_targets.push_back(m_nTarget);
        m_strScript = AttackScript(weapon);
    } else if (m_kind == kMagic) {
        m_nMagicId = screen.m_nEffectNumber;
        m_nDamage = screen.m_nEffectDamage;
        m_bDead = screen.m_bEffectTargetDead;
        m_bSpecial = screen.m_bEffectIsSpecial;
        p.m_numbers["damage"] = static_cast<float>(m_nDamage);
        p.m_numbers["is_dead"] = m_bDead ? 1.0f : 0.0f;
        p.m_numbers["magic_id"] = static_cast<float>(m_nMagicId);
        p.m_numbers["magic_posx"] = static_cast<float>(screen.m_nEffectCellX);
        p.m_numbers["magic_posy"] = static_cast<float>(screen.m_nEffectCellY);
        p.m_vectors["pos_actor"] = UnitPosition(actor);
        p.m_vectors["pos_target"] = UnitPosition(m_nTarget);
        p.m_vectors["pos_magic"] = CellPosition(screen.m_nEffectCellX, screen.m_nEffectCellY);
        // A spell may hit several units, so the list comes from the owner, while pos_target still
        // follows the single target of the switch arguments.
        m_targets = screen.m_effectTargets;
        m_strScript = MagicScript(m_nMagicId, m_bSpecial != 0);
    } else {
        m_nItemNo = screen.m_switchArgs[2];
        p.m_numbers["damage"] = 0.0f;
        p.m_numbers["item_no"] = static_cast<float>(m_nItemNo);
        p.m_vectors["pos_actor"] = UnitPosition(actor);
        p.m_vectors["pos_target"] = UnitPosition(m_nTarget);
        m_targets.push_back(m_nTarget);
        m_strScript = "anim_item";
    }
}

// A failure sets m_bScriptFailed, which keeps Update and End from calling the script's functions.
// The scripted time is worked out all the same, so the battle still waits and moves on.
void YFQmAnimSubState::RunAnimScript() {
    if (yf::IsRunLogOpen())
        yf::WriteRunLog("battle animation " + m_strScript);
    // The battle script, its turn and this script nest; a full nesting is a clear error here
    // rather than a script that silently never ran.
    if (yf::ScriptNestingDepth() >= kScriptNestingLimit) {
        yf::platform::ShowMessageBox("battle animation " + m_strScript + " : script nesting limit (" +
                                     std::to_string(kScriptNestingLimit) + ") reached");
        m_bScriptFailed = 1;
    } else if (RunScript(m_strScript, "ev", this) < 1) {
        m_bScriptFailed = 1;
    }
    float value = 0.0f;
    // Looked up after the run because FillOutcome sets no such number, so it can only come from
    // the run itself. Without it the part lasts 3 seconds; 45 would be cut to 30, and 0 or less
    // goes straight to the banners.
    const auto it = m_params.m_numbers.find("timing_all_end");
    value = it == m_params.m_numbers.end() ? kDefaultScriptedTime : it->second;
    m_fScriptedTime = value > kLongestScriptedTime ? kLongestScriptedTime : value;
}

void YFQmAnimSubState::Begin(int32_t) {
    if (YF3DEngine* engine = Get3DEngine())
        engine->EnableGrid(false);
    ClearFields();
    // Returning here leaves the object not live, so with an owner present the first Update goes
    // directly to posting the command.
    if (!m_pOwner || !Map())
        return;
    FillOutcome();
    // The handle has to be live before the script runs, since the script is given this object.
    BeginScriptPart();
    m_fStartTime = MotionTime();
    RunAnimScript();
    YFQmBattleState& state = YFQmBattleState::Instance();
    if (YFQmBattleCharacterSet* characters = state.Characters())
        characters->LoadAnimations(m_animations, true);
    // A death asks for no messages; its banner count stays 0 and the banner part has no length.
    if (m_kind != kDead) {
        if (YFQmBattleMessageStock* stock = state.MessageStock())
            stock->Query(kBannerMask, &m_banners, false);
        // The count doubles as a duration, one second of motion time for each banner.
        m_fBannerCount = static_cast<float>(m_banners.size());
    }
}

// Id 0 means no banner is open, so a repeated call does nothing.
void YFQmAnimSubState::DestroyBanner() {
    if (m_nBannerWindow != 0)
        GetWindowManager().DestroyWindow(m_nBannerWindow);
    m_nBannerWindow = 0;
}

// The index must lie within m_banners, which Update checks. When no box opens, m_nBannerWindow
// stays 0 and there is nothing to destroy later.
void YFQmAnimSubState::ShowBanner(int32_t index) {
    const YFQmBattleMessage& message = m_banners[static_cast<size_t>(index)];
    YFQmBattleState& state = YFQmBattleState::Instance();
    char text[500];
    // The text is Shift-JIS, hence the particle written as two bytes; snprintf keeps at most 499
    // bytes.
    std::snprintf(text, sizeof(text), "%s\x82\xCD%s", // は
                  YFQmBattleMessageStock::GetMessageUnitName(message, state.BattleField()).c_str(),
                  YFQmBattleMessageStock::GetMessageText(message).c_str());
    YFMessageBox* box = YFMessageBox::Open(YFMessageBox::At(200.0f, 280.0f, 400.0f, 40.0f, 56, 12), {text},
                                           YFMessageBox::kKindNoButton);
    if (!box)
        return;
    YFTextMetrics metrics;
    metrics.m_nFontId = GetWindowManager().m_nDefaultFontId;
    metrics.SetCharSize(16.0f);
    box->AddSpacedTextPart(state.GetUnitLabel(message.m_unit), 16.0f, 12.0f, metrics, 0.5f, 0xFFFFFFFF, 0.0f);
    m_nBannerWindow = box->m_nId;
}

// With a scripted time of 3 and two banners, the script is called until 3, the banners show from 3
// to 4 and from 4 to 5, and from 5 on the command is posted.
void YFQmAnimSubState::Update(float) {
    if (!m_pOwner)
        return;
    const float t = MotionTime() - m_fStartTime;
    if (m_bLive && t < m_fScriptedTime) {
        m_params.m_numbers["motion_time"] = t;
        // The time of the previous update, 0 at the first, lets the script notice a moment that
        // was passed between two frames.
        m_params.m_numbers["prev_motion_time"] = m_fPrevMotionTime;
        if (!m_bScriptFailed)
            CallScriptFunction("battleanimfunc_update", this);
        m_fPrevMotionTime = t;
    } else if (m_bLive && t < m_fScriptedTime + m_fBannerCount) {
        // At 4.2 with a scripted time of 3 this gives 1, the second banner. The window is rebuilt
        // only when the index changes, not at every frame.
        const auto k = static_cast<int32_t>(std::floor(t - m_fScriptedTime));
        if (k != m_nShownBanner) {
            DestroyBanner();
            if (k < static_cast<int32_t>(m_banners.size()))
                ShowBanner(k);
            m_nShownBanner = k;
        }
        m_fPrevMotionTime = t;
    } else if (!m_pOwner->m_bCommandPending) {
        // The pending check before this keeps later updates from posting again while the owner has
        // yet to take the command.
        m_pOwner->PostCommand(0, -1, -1, -1);
    }
}

// The script's end function runs while the handle is still live and the animations are still
// loaded; only afterwards are both given up.
void YFQmAnimSubState::End(int32_t) {
    DestroyBanner();
    if (m_bLive && !m_bScriptFailed)
        CallScriptFunction("battleanimfunc_end", this);
    EndScriptPart();
    if (YFLandscape* map = Map())
        map->ShowSelection(false);
    // Takes the same list and flag as LoadAnimations in Begin, so the list must stay unchanged
    // until here and is cleared last.
    if (YFQmBattleCharacterSet* characters = YFQmBattleState::Instance().Characters())
        characters->ReleaseAnimations(m_animations, true);
    m_animations.clear();
}
