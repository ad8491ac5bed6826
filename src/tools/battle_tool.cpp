/*
 * Carries out the battle tool's commands on the singletons of the running game: battle state, flag
 * store, world map and pack manager. Inputs and results both travel through the dialog's strings:
 * a command parses its edits with ReadNumber, and the dumps replace the whole output box. Playing
 * a technique is the one command here that queues itself, because it waits for the camera, and the
 * battle may be gone when the wait returns.
 */
#include "tools/battle_tool.h"

#include <cstring>

#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "game/rules/battle_field.h"
#include "game/saves/flag_store.h"
#include "io/pack_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "screens/world_map_data.h"
#include "tools/dialog_values.h"
#include "tools/save_param_file.h"

using yf::platform::Sjis;
using yf::tools::Format;

namespace {

// Every "\n" of a dump as "\r\n", the line ends of the output box.
std::string WithCrLf(const std::string& text) {
    // The extra eighth leaves room for the added "\r": 800 characters reserve 900, enough for 100
    // line ends before the string has to grow.
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Whether a text holds anything besides blanks, tabs and line ends.
bool HasText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

// Null is possible here; callers test the result before use.
YFQmBattleField* Field() {
    return YFQmBattleState::Instance().BattleField();
}

} // namespace

CDialogBattle::CDialogBattle() : YFToolWindow("battle") {
    m_kinds = {Sjis("魔法"), Sjis("特殊技")};
}

// A text such as "12abc" gives 12 and the edit then shows "12", so the user sees the number that
// was really used.
int CDialogBattle::ReadNumber(std::string& text) {
    const int value = yf::tools::AtoiLike(text);
    text = Format("%d", value);
    return value;
}

// The old choice is dropped before any test, so without a battle field or a kind the combo box
// ends up empty with nothing chosen.
void CDialogBattle::OnSelchangeKind() {
    m_techniques.clear();
    m_nTechnique = -1;
    const YFQmBattleField* field = Field();
    if (!field || m_nKind < 0)
        return;
    const bool spells = m_nKind == 0;
    const int count = spells ? kSpellCount : kSpecialCount;
    for (int i = 0; i < count; ++i) {
        // Zeroed for each number, so a call that writes nothing adds an empty row instead of the
        // previous name. Every number adds its row, which keeps the row index equal to the
        // technique number.
        char name[100];
        std::memset(name, 0, sizeof name);
        if (spells)
            field->GetSpellName(i, name);
        else
            field->GetSpecialName(i, name);
        m_techniques.emplace_back(name);
    }
}

void CDialogBattle::OnUse() {
    Queue("use", [this] { UseNow(); });
}

void CDialogBattle::UseNow() {
    YFQmBattleState& state = YFQmBattleState::Instance();
    YFQmBattleScreenState* screen = state.FindBattleScreenState();
    if (!screen)
        return;
    if (m_nTechnique < 0) {
        yf::platform::ShowMessageBox(Sjis("特殊技を選んでね"));
        return;
    }
    // All edits are read before the camera wait, so typing during the wait no longer changes this
    // use.
    const int actor = ReadNumber(m_strActor);
    // The first target is taken even from a blank box, so targets.front() below always exists.
    std::vector<int32_t> targets{ReadNumber(m_strTarget1)};
    for (std::string* extra : {&m_strTarget2, &m_strTarget3})
        if (HasText(*extra))
            targets.push_back(ReadNumber(*extra));
    const int cellX = ReadNumber(m_strCellX);
    const int cellY = ReadNumber(m_strCellY);
    if (!state.WaitCameraSettle(screen))
        return;
    // The frames of the waits may have ended the battle; its screen is looked up again after each.
    screen = state.FindBattleScreenState();
    if (!screen || m_nKind < 0)
        return;
    const bool special = m_nKind != 0;
    screen->m_effectTargets = targets;
    screen->m_nEffectCellX = cellX;
    screen->m_nEffectCellY = cellY;
    state.PlayMagicAnimation(screen, actor, targets.front(), m_nTechnique, 1, false, special);
    if ((screen = state.FindBattleScreenState()))
        screen->FocusUnit(actor);
}

void CDialogBattle::OnCellLookup() {
    const int unit = ReadNumber(m_strLookupUnit);
    int32_t x = 0, y = 0;
    if (YFQmBattleState::Instance().GetUnitCell(unit, &x, &y) > 0) {
        m_strCellX = Format("%d", x);
        m_strCellY = Format("%d", y);
    } else {
        // These are the same boxes UseNow takes its target cell from; a successful lookup
        // therefore also fills in the cell for the next use.
        m_strCellX = "err";
        m_strCellY = "err";
    }
}

void CDialogBattle::OnGameFlags() {
    std::string dump;
    YFQmFlagStore::Instance().DumpGameFlags(&dump);
    m_strOutput = WithCrLf(dump);
}

void CDialogBattle::OnSystemFlags() {
    std::string dump;
    YFQmFlagStore::Instance().DumpSystemFlags(&dump);
    m_strOutput = WithCrLf(dump);
}

void CDialogBattle::OnRoutes() {
    std::string text = "world map routes : \n";
    const auto& routes = YFQmWorldMapData::Instance().Routes();
    // Empty slots are skipped but still counted, so the printed number remains the route's index
    // in the table.
    for (size_t i = 0; i < routes.size(); ++i)
        if (const WorldMapRouteRecord* route = routes[i].get())
            text += Format("%d: %s-%s \n", static_cast<int>(i), route->m_strFirst.c_str(),
                           route->m_strSecond.c_str());
    m_strOutput = text;
}

void CDialogBattle::OnSaveParams() {
    if (YFQmBattleField* field = Field())
        SaveParamFileFromTool(field);
}

void CDialogBattle::OnClearPackCache() {
    YFPackManager::Instance().Clear();
}
