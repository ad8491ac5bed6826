/*
 * Draws the panel of one soldier and keeps it in step with the battle state. Init creates the
 * fixed parts and remembers the ids of those that change. Refresh reads the unit again, touches
 * the HP and MP parts only when their values differ from the last ones shown, and then updates the
 * condition icons. Init must come first, since it sets the unit and the part ids.
 */
#include "screens/party/soldier_panel_window.h"

#include <algorithm>

#include "battle/battle_state.h"
#include "battle/ui/ui_text.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"

namespace ui = yf::battle_ui;

namespace {

constexpr const char* kSheet = "sys_hen_win.pic";
constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Values {
    int32_t hp = 0, maxHp = 0, mp = 0, maxMp = 0;
};

// A unit whose record cannot be read counts as all zeros, which Refresh shows as 0/0 with an empty
// HP gauge.
Values ValuesOf(int32_t unit) {
    Values values;
    YFQmUnitParam record{};
    if (YFQmBattleState::Instance().GetUnitParam(unit, &record) > 0) {
        values.hp = record.m_hp;
        values.maxHp = record.m_maxHp;
        values.mp = record.m_mp;
        values.maxMp = record.m_maxMp;
    }
    return values;
}

// A failed query counts as not set, so the condition gets no icon.
bool ConditionSet(int32_t unit, int32_t condition) {
    uint8_t flag = 0;
    return GetUnitCondition(YFQmBattleState::Instance(), unit, condition, &flag) > 0 && flag != 0;
}

} // namespace

// The cells lie four to a row from (128, 208): condition 5 gives u = 128 + 16 * 1 = 144 and v =
// 208 + 16 * 1 = 224. For an invalid number *u and *v stay untouched.
int32_t ConditionIconCell(int32_t condition, int32_t* u, int32_t* v) {
    if (condition < 0 || condition > 8)
        return -1;
    *u = 128 + 16 * (condition % 4);
    *v = 208 + 16 * (condition / 4);
    return 1;
}

void YFQmSoldierPanelWindow::Init(int32_t unit) {
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    m_nUnit = unit;
    AddHitRect(YFGuiRect{0.0f, 0.0f, 128.0f, 80.0f});
    AddImagePart("deco", kSheet, 0.0f, 0.0f, 128.0f, 80.0f, 0.0f, 0.0f, 80.0f, 128.0f, 80.0f, 0.0f,
                 0xA0FFFFFF);

    std::string icon = ui::UnitFaceIcon(YFQmBattleState::Instance().GetUnitActionNames(unit));
    if (icon.empty())
        icon = "dragon";
    YFGuiRect cell{0.0f, 0.0f, 24.0f, 24.0f};
    ui::IconCell(icon, &cell);
    AddImagePart("deco", "sys_icon.pic", 16.0f, 16.0f, 24.0f, 24.0f, 0.0f, cell.x, cell.y, cell.width,
                 cell.height, 0.0f, kWhite);

    const ui::FontCell font = ui::FindFontCell("12dot", 12.0f, 14.0f);
    const Values values = ValuesOf(unit);
    std::string text;
    m_nHpTextPart = ui::AddFontText(*this, FormatText(text, 200, "%3d/%3d", values.hp, values.maxHp), 80.0f,
                                    6.0f, font, -6.0f, kWhite);
    if (const YFQmBattleField* field = YFQmBattleState::Instance().BattleField()) {
        char name[100] = {};
        field->GetUnitName(unit, name);
        ui::AddFontText(*this, name, 12.0f, 56.0f, font, 0.0f, kWhite);
    }
    m_nHpFillPart = AddImagePart("deco", kSheet, 60.0f, 21.0f, 10.0f, 6.0f, 0.0f, 0.0f, 162.0f, 10.0f, 6.0f,
                                 0.0f, kWhite);
    m_nHpRestPart =
        AddImagePart("", "", 70.0f, 21.0f, 54.0f, 6.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0xFF000000);
    m_nMpPart = AddImagePart("deco", kSheet, 60.0f, 41.0f, 10.0f, 6.0f, 0.0f, 0.0f, 170.0f, 10.0f, 6.0f, 0.0f,
                             kWhite);
    // The remembered values start at -1, so values of 0 or more count as changed here and give the
    // gauge and pips their real sizes.
    Refresh();
}

void YFQmSoldierPanelWindow::Refresh() {
    const Values values = ValuesOf(m_nUnit);
    if (values.hp != m_nShownHp || values.maxHp != m_nShownMaxHp) {
        m_nShownHp = values.hp;
        m_nShownMaxHp = values.maxHp;
        std::string text;
        SetPartText(m_nHpTextPart, FormatText(text, 200, "%3d/%3d", values.hp, values.maxHp), 0);
        // The gauge is 64 wide: 30 of 40 HP fill 30 * 64 / 40 = 48, and the black rest starts at x
        // 108, 16 wide. Division rounds down, so 1 of 100 HP shows no fill. A maximum of 0 skips
        // the division, and HP above the maximum stops at 64.
        const int32_t filled = values.maxHp > 0 ? std::clamp(values.hp * 64 / values.maxHp, 0, 64) : 0;
        SetPartSize(m_nHpFillPart, static_cast<float>(filled), 6.0f);
        SetPartVisible(m_nHpFillPart, filled > 0);
        SetPartPosition(m_nHpRestPart, 60.0f + static_cast<float>(filled), 21.0f);
        SetPartSize(m_nHpRestPart, static_cast<float>(64 - filled), 6.0f);
        SetPartVisible(m_nHpRestPart, filled < 64);
    }
    if (values.mp != m_nShownMp || values.maxMp != m_nShownMaxMp) {
        m_nShownMp = values.mp;
        m_nShownMaxMp = values.maxMp;
        const float width = ui::PipWidth(values.mp);
        // The source is cut to the same width as the part, so pips are left off at the end instead
        // of being squeezed.
        ui::SetPartSource(m_nMpPart, YFGuiRect{0.0f, 170.0f, width, 6.0f});
        SetPartSize(m_nMpPart, width, 6.0f);
        SetPartVisible(m_nMpPart, width > 0.0f);
    }
    RefreshConditions();
}

// Icons still valid keep their order and new ones are appended, so the order on screen depends on
// when the conditions appeared, not only on their numbers.
void YFQmSoldierPanelWindow::RefreshConditions() {
    std::vector<std::pair<int32_t, int32_t>> kept;
    for (const auto& [condition, part] : m_conditionIcons) {
        if (ConditionSet(m_nUnit, condition))
            kept.emplace_back(condition, part);
        else
            RemovePart(part);
    }
    for (int32_t i = 0; i <= 8; ++i) {
        if (!ConditionSet(m_nUnit, i))
            continue;
        // This condition already has its part; adding another would show it twice.
        if (std::any_of(kept.begin(), kept.end(), [i](const auto& entry) { return entry.first == i; }))
            continue;
        int32_t u = 0, v = 0;
        ConditionIconCell(i, &u, &v);
        const int32_t part =
            AddImagePart("deco", kSheet, 0.0f, 0.0f, 16.0f, 16.0f, 0.0f, static_cast<float>(u),
                         static_cast<float>(v), 16.0f, 16.0f, 0.0f, 0xA0FFFFFF);
        // An icon that could not be created is not remembered, so the next refresh tries again.
        if (part != 0)
            kept.emplace_back(i, part);
    }
    m_conditionIcons = std::move(kept);
    // All icons are placed anew because removals leave gaps. Three go in a row: the fifth, k = 4,
    // lands at x = 24 + 16 = 40, y = 8 + 16 = 24.
    for (size_t k = 0; k < m_conditionIcons.size(); ++k)
        SetPartPosition(m_conditionIcons[k].second, 24.0f + 16.0f * static_cast<float>(k % 3),
                        8.0f + 16.0f * static_cast<float>(k / 3));
}
