/*
 * Shows an attack forecast and rewrites it whenever the aimed-at unit changes. Build fixes the
 * attacker, lays out the frame and calls BuildContents, which creates the labels and blank value
 * parts and keeps their part ids. SetTarget then only changes the text, picture and visibility of
 * those parts, so Build has to come first. Attributes and the guard state come from the battle
 * state, while damage, hit and critical rates come from the battle field's ForecastAttack.
 */
#include "battle/ui/attack_estimate_window.h"

#include <string>

#include "battle/battle_state.h"
#include "battle/ui/ui_text.h"
#include "game/data/item_database.h"
#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;
namespace ui = yf::battle_ui;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
// Skill number given to HasSkill: a guarding target that has it gets "（鉄壁）" added after "防御中".
constexpr int kGuardWallSkill = 13;

// The defence or weapon attribute of a unit with its display text and icon key; "？" and no key
// when it has none.
struct AttributeView {
    bool found = false;
    int32_t code = 0;
    std::string text;
    std::string key;
};

// found is the result of the battle state's attribute getters, and code counts only when it is
// positive. Otherwise code stays 0, which SetTarget also uses for a target without an attribute.
AttributeView ViewOf(int32_t found, int32_t code) {
    AttributeView view;
    view.text = Sjis("？");
    if (found > 0) {
        view.found = true;
        view.code = code;
        YFQmParamTexts::GetAttributeDisplayText(code, &view.text);
        YFQmParamTexts::GetAttributeName(code, &view.key);
    }
    return view;
}

} // namespace

void YFQmAttackEstimateWindow::Build(int32_t attacker) {
    m_nDepthOffset = 5;
    m_nAttacker = attacker < 0 ? -1 : attacker;
    m_nFlags |= WF_SHOWN | WF_DRAGGABLE;
    AddHitRect(YFGuiRect{0.0f, 0.0f, m_fWidth, m_fHeight});
    const float w = m_fWidth, h = m_fHeight;
    // Destination (x, y, width, height) and the 16 x 16 source cell of each frame piece.
    const float pieces[9][6] = {
        {0.0f, 0.0f, 16.0f, 16.0f, 0.0f, 0.0f},
        {16.0f, 0.0f, w - 32.0f, 16.0f, 16.0f, 0.0f},
        {w - 16.0f, 0.0f, 16.0f, 16.0f, 32.0f, 0.0f},
        {0.0f, 16.0f, 16.0f, h - 32.0f, 0.0f, 16.0f},
        {16.0f, 16.0f, w - 32.0f, h - 32.0f, 16.0f, 16.0f},
        {w - 16.0f, 16.0f, 16.0f, h - 32.0f, 32.0f, 16.0f},
        {0.0f, h - 16.0f, 16.0f, 16.0f, 0.0f, 32.0f},
        {16.0f, h - 16.0f, w - 32.0f, 16.0f, 16.0f, 32.0f},
        {w - 16.0f, h - 16.0f, 16.0f, 16.0f, 32.0f, 32.0f},
    };
    // The corners keep their 16 x 16 size while the edges and the centre stretch between them. At
    // 300 x 120 the centre is 268 x 88 and the right column starts at x 284. Width and height must
    // both exceed 32, or the stretched pieces get no size.
    for (const auto& p : pieces)
        AddImagePart("deco", "sys_hany_win.pic", p[0], p[1], p[2], p[3], 0.0f, p[4], p[5], 16.0f, 16.0f, 0.0f,
                     m_dwTint);
    BuildContents();
}

// Without a sprite manager no part is created and the part ids stay 0; SetTarget makes the same
// check before it touches them.
void YFQmAttackEstimateWindow::BuildContents() {
    if (!YFWindowManager::Instance().m_pSprites)
        return;
    const YFQmBattleState& state = YFQmBattleState::Instance();
    const ui::FontCell f12 = ui::FindFontCell("12dot", 12.0f, 14.0f);
    const float wide = ui::WideSpacing(f12), narrow = ui::NarrowSpacing(f12);
    std::string text;

    int32_t code = 0;
    const int32_t found = state.GetUnitWeaponAttribute(m_nAttacker, &code);
    const AttributeView attacker = ViewOf(found, code);
    ui::AddFontText(*this, FormatText(text, 200, Sjis("攻撃側属性：%s").c_str(), attacker.text.c_str()),
                    24.0f, 16.0f, f12, wide, kWhite);
    ui::AddKeyIconOrSquare(*this, attacker.key, 112.0f, 12.0f);
    ui::AddFontText(*this, Sjis("防御側属性："), 152.0f, 16.0f, f12, wide, kWhite);
    // A blank text is enough to create the part and obtain its id; SetTarget fills in the words
    // later.
    m_nTargetAttributePart = ui::AddFontText(*this, " ", 224.0f, 16.0f, f12, wide, kWhite);
    // The icon and the black square below occupy the same 24 x 24 place at (240, 12), and one of
    // them is shown at a time. The source cell given here is a placeholder, so the icon stays
    // hidden until SetTarget has chosen its cell.
    m_nTargetIconPart = AddImagePart("deco", "sys_icon.pic", 240.0f, 12.0f, 24.0f, 24.0f, 0.0f, 0.0f, 0.0f,
                                     24.0f, 24.0f, 0.0f, kWhite);
    SetPartVisible(m_nTargetIconPart, false);
    m_nAttributeNotePart = ui::AddFontText(*this, " ", 224.0f, 44.0f, f12, wide, kRed);
    m_nGuardNotePart = ui::AddFontText(*this, " ", 224.0f, 57.0f, f12, wide, kRed);
    m_nTargetSquarePart =
        AddImagePart("", "", 240.0f, 12.0f, 24.0f, 24.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0xFF000000);
    ui::AddFontText(*this, Sjis("期待ダメージ"), 24.0f, 42.0f, f12, wide, kWhite);
    m_nDamagePart = ui::AddFontText(*this, " ", 120.0f, 42.0f, f12, narrow, kWhite);
    ui::AddFontText(*this, Sjis("命中率"), 24.0f, 68.0f, f12, wide, kWhite);
    m_nHitPart = ui::AddFontText(*this, " ", 120.0f, 68.0f, f12, narrow, kWhite);
    ui::AddFontText(*this, Sjis("クリティカル率"), 24.0f, 81.0f, f12, wide, kWhite);
    const YFQmBattleField* field = state.BattleField();
    const YFQmItemDatabase* items = field ? field->Items() : nullptr;
    // Until the first target is set, the critical rate shown is the one of the attacker's weapon
    // in the item database, or 0 without a field or items. SetTarget(-1) on a fresh window returns
    // early and leaves it visible; the first real target replaces it with the forecast rate.
    const int32_t critical = items ? items->GetWeaponField(field->GetParam(m_nAttacker, 60), 13) : 0;
    m_nCriticalPart =
        ui::AddFontText(*this, FormatText(text, 200, "%3d%%", critical), 120.0f, 81.0f, f12, narrow, kWhite);
    m_nSparePart = ui::AddFontText(*this, " ", 120.0f, 94.0f, f12, wide, kWhite);
}

// The work is done only when the unit changes, so the panel holds a snapshot from that moment.
// Calling it on every pointer move is cheap, but a change in the state of the same unit does not
// show until another target has been set in between.
void YFQmAttackEstimateWindow::SetTarget(int32_t unit) {
    if (unit == m_nTarget)
        return;
    m_nTarget = unit;
    if (!YFWindowManager::Instance().m_pSprites)
        return;
    // These parts appear and disappear together. The icon and the square are left out because
    // exactly one of the two has to be visible.
    const int32_t values[] = {m_nDamagePart,          m_nHitPart,           m_nCriticalPart, m_nSparePart,
                              m_nTargetAttributePart, m_nAttributeNotePart, m_nGuardNotePart};
    if (unit < 0) {
        SetPartVisible(m_nTargetIconPart, false);
        SetPartVisible(m_nTargetSquarePart, true);
        for (const int32_t part : values)
            SetPartVisible(part, false);
        return;
    }
    for (const int32_t part : values)
        SetPartVisible(part, true);
    const YFQmBattleState& state = YFQmBattleState::Instance();
    const YFQmBattleField* field = state.BattleField();
    if (!field)
        return;

    int32_t code = 0;
    const int32_t found = state.GetUnitDefenceAttribute(unit, &code);
    const AttributeView target = ViewOf(found, code);
    SetPartText(m_nTargetAttributePart, target.text, 0);
    YFGuiRect cell;
    // The source is changed only when a cell was found for the key; otherwise the black square
    // stands in, so no icon of an earlier target remains.
    if (ui::IconCell(target.key, &cell) > 0) {
        ui::SetPartSource(m_nTargetIconPart, cell);
        SetPartVisible(m_nTargetIconPart, true);
        SetPartVisible(m_nTargetSquarePart, false);
    } else {
        SetPartVisible(m_nTargetIconPart, false);
        SetPartVisible(m_nTargetSquarePart, true);
    }

    // The dash stays when the attacker's weapon has no attribute or when the two attributes are
    // neither the same nor opposed.
    std::string note = Sjis("－");
    int32_t weapon = 0;
    if (state.GetUnitWeaponAttribute(m_nAttacker, &weapon) > 0) {
        const int32_t defence = target.found ? target.code : 0;
        // Sameness is tested first, so it wins should a pair satisfy both tests.
        if (YFQmParamTexts::IsSameAttribute(weapon, defence))
            note = Sjis("※同属性");
        else if (YFQmParamTexts::IsOpposedAttribute(weapon, defence))
            note = Sjis("※対抗属性");
    }
    SetPartText(m_nAttributeNotePart, note, 0);

    std::string guard = Sjis("－");
    YFQmUnitParam record{};
    // The guard flag is read only after the record was fetched, and the skill matters only while
    // the unit guards: a unit that has it but is not guarding still shows the dash.
    if (state.GetUnitParam(unit, &record) > 0 && record.m_guarding != 0) {
        guard = Sjis("防御中");
        if (field->HasSkill(unit, kGuardWallSkill))
            guard += Sjis("（鉄壁）");
    }
    SetPartText(m_nGuardNotePart, guard, 0);

    int damage = 0, hit = 0, critical = 0;
    field->ForecastAttack(m_nAttacker, unit, &damage, &hit, &critical);
    std::string text;
    // The fixed widths keep the digits right-aligned as values change: damage 35 becomes "  35"
    // and a hit rate of 95 becomes " 95%".
    SetPartText(m_nDamagePart, FormatText(text, 200, "%4d", damage), 0);
    SetPartText(m_nHitPart, FormatText(text, 200, "%3d%%", hit), 0);
    SetPartText(m_nCriticalPart, FormatText(text, 200, "%3d%%", critical), 0);
}
