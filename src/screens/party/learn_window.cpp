/*
 * Teaches one unit spells from the party's scrolls, or skills from its books, and lets it forget
 * them again. One class does both jobs: m_bSkills picks the texts, the inventory category, the id
 * bound and the calls into the learned lists. Init builds both lists and an empty detail panel;
 * after that OnNotify turns a click into a row, and the row into an entry or id, through vectors
 * filled in the same pass as the buttons. LearnFrom and a confirmed Forget change the battle field
 * and then go through Changed, which rebuilds both lists, so a row number holds good only until
 * the next rebuild.
 */
#include "screens/party/learn_window.h"

#include <algorithm>

#include "battle/battle_state.h"
#include "game/data/magic_table.h"
#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "screens/party/learned_lists.h"
#include "screens/party/party_support.h"
#include "screens/party/status_sub_windows.h"
#include "screens/screen_support.h"

using yf::platform::Sjis;

namespace {

// Exclusive upper bound, with 0 meaning no spell. learned_lists.cpp keeps its own copies of this
// bound and of the skill bound, so the two files have to change together.
constexpr int32_t kSpellIds = 20;
constexpr int32_t kSkillIds = 17;
constexpr int32_t kFirstBook = 8; // consumables before it are usable items
constexpr int32_t kBookSkillField = 28;

// Attribute 0 stands in when there is no battle field or when validation writes nothing for the
// code, so the opposition test in BuildOwnedList gets a defined value either way.
int32_t SpellAttribute(int32_t spell) {
    const YFQmBattleField* field = yf::party::State().BattleField();
    return field ? yf::party::ValidAttribute(field->GetSpellAttribute(spell), 0) : 0;
}

// The texts that differ between the two windows.
struct Texts {
    // Ends in a dash because OpenPartyWindow appends the unit's name to it.
    const char* title;
    const char* ownedHeading;
    const char* ownedNone;
    const char* learnedHeading;
    const char* learnedNone;
    const char* known;
    const char* full;
    // Goes out as the second line of the same notice as full, not as a box of its own.
    const char* fullHint;
    // This text and forget are format strings: each needs exactly one %s, which takes the spell or
    // skill name.
    const char* learned;
    const char* forget;
};
constexpr Texts kMagicTexts{"魔法習得　－　",
                            "所持スクロール：",
                            "スクロールがありません",
                            "習得済み魔法：",
                            "使える魔法がありません",
                            "この魔法は既に覚えています。",
                            "これ以上魔法を覚えられません。",
                            "覚えている魔法を忘却してください。",
                            "魔法「%s」を習得しました。",
                            "魔法「%s」を忘却しますか？"};
constexpr Texts kSkillTexts{"スキル習得　－　",
                            "所持書物：",
                            "書物がありません",
                            "習得済みスキル：",
                            "使えるスキルがありません",
                            "このスキルは既に覚えています。",
                            "これ以上スキルを覚えられません。",
                            "覚えているスキルを忘却してください。",
                            "スキル「%s」を習得しました。",
                            "スキル「%s」を忘却しますか？"};

} // namespace

// Both lookups get the "none" text as their fallback, so callers print the result without testing
// it.
std::string YFQmLearnWindow::Name(int32_t id) const {
    return m_bSkills ? yf::party::SkillName(id, yf::party::NoneText())
                     : yf::party::SpellName(id, yf::party::NoneText());
}

// A scroll's index is already its spell id and passes straight through, while a book is looked up
// in the consumable table. Without an item database that lookup gives 0, an id LearnFrom refuses.
int32_t YFQmLearnWindow::TaughtBy(int32_t index) const {
    return m_bSkills ? yf::party::ItemField(yf::party::ItemTable::kConsumable, index, kBookSkillField)
                     : index;
}

// The order matters: the page buttons must exist before BuildOwnedList runs, because it shows or
// hides them through ShowPageButtons.
void YFQmLearnWindow::Init(int32_t owner, int32_t unit) {
    const Texts& texts = m_bSkills ? kSkillTexts : kMagicTexts;
    m_nOwner = owner;
    m_nUnit = unit;
    yf::party::OpenPartyWindow(*this, m_fWidth, m_fHeight, Sjis(texts.title), unit, &m_strUnitName);
    // With a width of 800 the button starts at 724 and ends at 784, 16 short of the right edge.
    m_nCloseButton =
        yf::party::AddTextButton(*this, "閉じる", 60.0f, "weapon_sel_close_btn", m_fWidth - 76.0f, 8.0f);
    m_nNextButton = yf::party::AddTextButton(*this, "　≫", 60.0f, "status_weapon_next_btn", 324.0f, 572.0f);
    m_nPrevButton = yf::party::AddTextButton(*this, "　≪", 60.0f, "status_weapon_prev_btn", 260.0f, 572.0f);
    BuildOwnedList();
    BuildLearnedList();
    // This plate is not recorded in m_detailParts, so it stays when ShowDetail replaces the text
    // on it. The skill panel can start higher because at most five skills are listed: the fifth
    // row ends at 64 + 32 * 4 + 28 = 220, before 232. Ten spells end at 64 + 32 * 9 + 28 = 380,
    // before 392.
    if (m_bSkills)
        yf::party::AddPlate(*this, 400.0f, 232.0f, 384.0f, 352.0f);
    else
        yf::party::AddPlate(*this, 400.0f, 392.0f, 384.0f, 192.0f);
    ShowDetail(0);
}

// Collects the owned indices from the current inventory, settles the page, then creates that
// page's rows. m_ownedRows, m_learnButtons and m_ownedDetailButtons each get one entry per row,
// since OnNotify uses a button's position in its vector as the row number. Without an item
// database it returns before clearing, so the old rows stay.
void YFQmLearnWindow::BuildOwnedList() {
    if (!yf::party::FieldWithItems())
        return;
    const Texts& texts = m_bSkills ? kSkillTexts : kMagicTexts;
    yf::party::ClearList(*this, m_ownedParts, {&m_learnButtons, &m_ownedDetailButtons});
    m_ownedRows.clear();
    const YFTextMetrics main = yf::party::LargeText();
    // A builder can answer 0 when it made no part, as AddKeyIcon does for an unknown key; such an
    // id must not reach the list that ClearList removes later.
    const auto keep = [this](int32_t part) {
        if (part != 0)
            m_ownedParts.push_back(part);
    };
    // Added ahead of the early returns, so the heading is there even when nothing is owned.
    keep(yf::party::AddText(*this, Sjis(texts.ownedHeading), 16.0f, 32.0f, main));

    std::vector<int32_t> counters;
    if (GetInventoryCounts(yf::party::State(), m_bSkills ? kInventoryConsumables : kInventoryScrolls,
                           &counters) < 1)
        return;
    std::vector<int32_t> owned;
    // The position in counters is the scroll or consumable index, so it has to be saved before the
    // gaps are closed. Scroll 0 and consumables 0..7 are skipped. Scroll counts of {0, 2, 0, 1}
    // give owned = {1, 3}.
    for (size_t i = m_bSkills ? kFirstBook : 1; i < counters.size(); ++i)
        if (counters[i] > 0)
            owned.push_back(static_cast<int32_t>(i));
    const auto n = static_cast<int32_t>(owned.size());
    if (n == 0) {
        keep(yf::party::AddPlate(*this, 16.0f, 64.0f, 368.0f, 50.0f));
        keep(yf::party::AddText(*this, Sjis(texts.ownedNone), 80.0f, 68.0f, main));
        return;
    }
    // May move m_nFirstRow, so it has to run before the loop reads it. If the second page held
    // only a tenth entry and that one was just used up, n is 9 and m_nFirstRow goes from 9 back to
    // 0.
    yf::party::ShowPageButtons(n, kRowsPerPage, m_nNextButton, m_nPrevButton, &m_nFirstRow);
    const YFQmBattleField* field = yf::party::State().BattleField();
    // Unit parameter 22 is used as the unit's own attribute. The field needs no null test here,
    // since FieldWithItems answered non-null at the top.
    const int32_t own = yf::party::ValidAttribute(field->GetParam(m_nUnit, 22), 0);
    for (int32_t i = 0; i < kRowsPerPage && m_nFirstRow + i < n; ++i) {
        // The ninth row ends at 64 + 56 * 8 + 52 = 564, just before the page buttons at 572.
        const float y = 64.0f + 56.0f * static_cast<float>(i);
        const int32_t index = owned[static_cast<size_t>(m_nFirstRow + i)];
        m_ownedRows.push_back(index);
        AddOwnedRow(index, counters[static_cast<size_t>(index)], 0.0f, y);
        if (!m_bSkills && YFQmParamTexts::IsOpposedAttribute(SpellAttribute(index), own)) {
            keep(yf::party::AddText(*this, Sjis("習得×"), 336.0f, y + 26.0f, main, 1.0f, 0xFFC04040));
            // The 0 holds this row's place, so the buttons of later rows keep their row numbers.
            // It cannot match a click, because OnNotify drops sender 0 before it looks up rows.
            m_learnButtons.push_back(0);
        } else {
            m_learnButtons.push_back(
                yf::party::AddTextButton(*this, "習得", 48.0f, "weapon_learn_btn", 336.0f, y + 24.0f));
        }
        m_ownedDetailButtons.push_back(
            yf::party::AddTextButton(*this, "詳細", 48.0f, "weapon_detail_btn", 272.0f, y + 24.0f));
    }
}

// Draws the plate, icon, name and count only; the row's buttons are left to BuildOwnedList. The
// parts go into m_ownedParts, so the next rebuild takes them away with the rest.
void YFQmLearnWindow::AddOwnedRow(int32_t index, int32_t count, float x, float y) {
    if (!yf::party::FieldWithItems() || !yf::party::State().Characters())
        return;
    const auto keep = [this](int32_t part) {
        if (part != 0)
            m_ownedParts.push_back(part);
    };
    const YFTextMetrics main = yf::party::LargeText();
    keep(yf::party::AddPlate(*this, x + 16.0f, y, 368.0f, 52.0f));
    std::string text;
    if (m_bSkills) {
        keep(yf::party::AddKeyIcon(*this, "book", x + 24.0f, y + 2.0f));
        const std::string name =
            index == 0 ? yf::party::NoneText()
                       : yf::party::ItemName(yf::party::ItemTable::kConsumable, index, yf::party::NoneText());
        keep(yf::party::AddText(*this, name, x + 80.0f, y + 2.0f, main));
        const int32_t skill = TaughtBy(index);
        // A book whose field gives 0 or less shows the "none" text as its skill, and LearnFrom
        // refuses to use it.
        const std::string skillName =
            skill > 0 ? yf::party::SkillName(skill, yf::party::NoneText()) : yf::party::NoneText();
        keep(yf::party::AddText(*this,
                                FormatText(text, 100, Sjis("（スキル：%s）").c_str(), skillName.c_str()),
                                x + 80.0f, y + 24.0f, yf::party::MediumText()));
        keep(yf::party::AddText(*this, FormatText(text, 20, "x%2d", count), x + 336.0f, y + 2.0f, main));
        return;
    }
    // Only indices 1..19 are looked up as spells; others show the "none" text.
    const std::string name = index == 0 || index >= kSpellIds ? yf::party::NoneText() : Name(index);
    keep(yf::party::AddText(*this, name, x + 80.0f, y + 2.0f, main));
    if (index == 0)
        return;
    if (count > 0)
        keep(yf::party::AddText(*this, FormatText(text, 20, "x%2d", count), x + 336.0f, y + 2.0f, main));
    keep(yf::party::AddKeyIcon(*this, "scroll", x + 24.0f, y + 2.0f));
    int32_t attribute = 0;
    // SpellAttribute turns an unusable code into 0, but here a code that fails validation gets no
    // icon.
    if (YFQmParamTexts::ValidateAttribute(yf::party::State().BattleField()->GetSpellAttribute(index),
                                          &attribute) > 0)
        keep(yf::party::AddAttributeIcon(*this, attribute, x + 48.0f, y + 10.0f, 16.0f));
}

// Brings spells and skills into one list of id and cost, so a single loop can build the rows for
// both windows. m_learnedIds and the two button vectors grow together, one entry per row, and
// there is no paging because ten rows fit above the panel.
void YFQmLearnWindow::BuildLearnedList() {
    YFQmBattleField* field = yf::party::FieldWithItems();
    if (!field)
        return;
    const Texts& texts = m_bSkills ? kSkillTexts : kMagicTexts;
    yf::party::ClearList(*this, m_learnedParts, {&m_forgetButtons, &m_learnedDetailButtons});
    m_learnedIds.clear();
    const YFTextMetrics main = yf::party::LargeText();
    const auto keep = [this](int32_t part) {
        if (part != 0)
            m_learnedParts.push_back(part);
    };
    keep(yf::party::AddText(*this, Sjis(texts.learnedHeading), 416.0f, 32.0f, main));

    std::vector<std::pair<int32_t, int32_t>> learned; // id, cost
    if (m_bSkills) {
        std::vector<int32_t> skills;
        GetLearnedSkills(field, m_nUnit, &skills);
        // Skills have no cost to show; AddLearnedRow leaves the 0 unused.
        for (const int32_t skill : skills)
            learned.emplace_back(skill, 0);
    } else {
        YFQmMagicInfo spells[10] = {};
        // Read through GetUnitSpells and not GetLearnedMagic because the rows also need each
        // spell's cost. The count is held to the array's ten entries, and numbers outside 1..19
        // are skipped, the same range GetLearnedMagic lists.
        const int count = field->GetUnitSpells(spells, m_nUnit);
        for (int i = 0; i < count && i < 10; ++i)
            if (spells[i].m_number > 0 && spells[i].m_number < kSpellIds)
                learned.emplace_back(spells[i].m_number, spells[i].m_cost);
    }
    if (learned.empty()) {
        keep(yf::party::AddPlate(*this, 416.0f, 64.0f, 352.0f, 50.0f));
        keep(yf::party::AddText(*this, Sjis(texts.learnedNone), 480.0f, 68.0f, main));
        return;
    }
    for (size_t i = 0; i < learned.size() && i < 10; ++i) {
        const float y = 64.0f + 32.0f * static_cast<float>(i);
        m_learnedIds.push_back(learned[i].first);
        AddLearnedRow(learned[i].first, learned[i].second, 400.0f, y);
        m_forgetButtons.push_back(
            yf::party::AddTextButton(*this, "忘却", 48.0f, "magic_forget_btn", 720.0f, y + 2.0f));
        m_learnedDetailButtons.push_back(
            yf::party::AddTextButton(*this, "詳細", 48.0f, "weapon_detail_btn", 656.0f, y + 2.0f));
    }
}

// x is the column's left edge, not the plate's: BuildLearnedList passes 400, so the plate starts
// at 416 and its contents at 424. Only the magic window uses cost.
void YFQmLearnWindow::AddLearnedRow(int32_t id, int32_t cost, float x, float y) {
    if (!yf::party::FieldWithItems() || !yf::party::State().Characters())
        return;
    const auto keep = [this](int32_t part) {
        if (part != 0)
            m_learnedParts.push_back(part);
    };
    const YFTextMetrics main = yf::party::LargeText();
    keep(yf::party::AddPlate(*this, x + 16.0f, y, 352.0f, 28.0f));
    if (m_bSkills) {
        keep(yf::party::AddText(*this, Name(id), x + 24.0f, y + 6.0f, main));
        return;
    }
    int32_t attribute = 0;
    if (YFQmParamTexts::ValidateAttribute(yf::party::State().BattleField()->GetSpellAttribute(id),
                                          &attribute) > 0)
        keep(yf::party::AddAttributeIcon(*this, attribute, x + 24.0f, y + 2.0f, 24.0f));
    keep(yf::party::AddText(*this, Name(id), x + 56.0f, y + 6.0f, main));
    std::string text;
    keep(yf::party::AddText(*this, FormatText(text, 20, "MP %1d", cost), x + 224.0f, y + 10.0f,
                            yf::party::SmallText(), 0.5f));
}

// The old parts are removed before id is tested, which is how id 0 leaves the panel empty.
void YFQmLearnWindow::ShowDetail(int32_t id) {
    for (const int32_t part : m_detailParts)
        RemovePart(part);
    m_detailParts.clear();
    if (id == 0 || !yf::party::FieldWithItems())
        return;
    const YFTextMetrics main = yf::party::LargeText();
    const auto keep = [this](int32_t part) {
        if (part != 0)
            m_detailParts.push_back(part);
    };
    std::vector<std::string> lines;
    if (m_bSkills) {
        keep(yf::party::AddText(*this, Sjis("スキル名称"), 416.0f, 240.0f, main));
        keep(yf::party::AddText(*this, Name(id), 512.0f, 240.0f, main));
        // An id outside the valid range leaves lines empty, so the result needs no test: the loop
        // then adds nothing below the name.
        GetSkillDescription(id, &lines);
        for (size_t k = 0; k < lines.size(); ++k)
            keep(yf::party::AddText(*this, lines[k], 416.0f, 275.0f + 23.0f * static_cast<float>(k), main));
        return;
    }
    keep(yf::party::AddText(*this, Sjis("魔法名称"), 416.0f, 400.0f, main));
    keep(yf::party::AddText(*this, Name(id), 496.0f, 400.0f, main));
    GetMagicDescription(id, &lines);
    // The seventh line starts at 423 + 23 * 6 = 561, inside the panel, which ends at 392 + 192 =
    // 584.
    for (size_t k = 0; k < lines.size(); ++k)
        keep(yf::party::AddText(*this, lines[k], 416.0f, 423.0f + 23.0f * static_cast<float>(k), main));
}

// Common end of a successful learn or forget. The lists are rebuilt before the owner is told, and
// the detail panel is left alone, so it goes on showing the spell or skill just handled.
void YFQmLearnWindow::Changed() {
    BuildOwnedList();
    BuildLearnedList();
    YFWindowManager::Instance().PostEvent(m_nOwner, m_nId, kEventSubWindowChanged, 0, 0, 0, 0);
    yf::screens::PlayScreenSE("qmse07.wvc", 95.0f);
}

// Tests the stock, then the id's range, then lets the learned list decide. Only a result of 1
// takes a copy from the stock; a known or full answer uses up nothing and ends in a notice.
void YFQmLearnWindow::LearnFrom(int32_t index) {
    const Texts& texts = m_bSkills ? kSkillTexts : kMagicTexts;
    const int32_t id = TaughtBy(index);
    ShowDetail(id);
    YFQmBattleField* field = yf::party::State().BattleField();
    const int32_t category = m_bSkills ? kInventoryConsumables : kInventoryScrolls;
    // Read again from the inventory, because the row only shows the count as it was at the last
    // rebuild.
    int32_t count = 0;
    if (!field || GetInventoryCount(yf::party::State(), category, index, &count) < 1 || count <= 0)
        return;
    // A scroll or book that teaches nothing listed would be used up for nothing.
    if (id <= 0 || id >= (m_bSkills ? kSkillIds : kSpellIds))
        return;
    const int32_t result = m_bSkills ? LearnSkill(field, m_nUnit, id) : LearnMagic(field, m_nUnit, id);
    if (result == kLearnAlreadyKnown || result == kLearnFull) {
        if (result == kLearnAlreadyKnown)
            yf::party::ShowNotice(Sjis(texts.known));
        else
            yf::party::ShowNotice(Sjis(texts.full), Sjis(texts.fullHint));
        yf::party::PlayRefusalSound();
        return;
    }
    // The result must be tested first: short-circuiting keeps a failed learn, -1, from using up
    // the entry.
    if (result != 1 || RemoveInventoryCount(yf::party::State(), category, index, 1) < 1)
        return;
    std::string text;
    yf::party::ShowNotice(FormatText(text, 200, Sjis(texts.learned).c_str(), Name(id).c_str()));
    Changed();
}

// Runs when the confirmation arrives, some time after the question, so the field is fetched again.
// If the id is no longer learned the answer is kLearnNotLearned, not 1, and nothing is rebuilt or
// posted.
void YFQmLearnWindow::Forget(int32_t id) {
    YFQmBattleField* field = yf::party::State().BattleField();
    if (!field)
        return;
    ShowDetail(id);
    if ((m_bSkills ? ForgetSkill(field, m_nUnit, id) : ForgetMagic(field, m_nUnit, id)) == 1)
        Changed();
}

// Changes nothing itself; the answer comes back later as an event. The id is handed over with the
// button's event and OnNotify reads it from param3, so no member has to remember what was asked.
void YFQmLearnWindow::AskToForget(int32_t id) {
    ShowDetail(id);
    const Texts& texts = m_bSkills ? kSkillTexts : kMagicTexts;
    const int32_t confirmed = m_bSkills ? kEventForgetSkillConfirmed : kEventForgetMagicConfirmed;
    std::string text;
    if (YFMessageBox* box = YFMessageBox::Open(
            YFMessageBox::Centred(400.0f, 200.0f),
            {FormatText(text, 200, Sjis(texts.forget).c_str(), Name(id).c_str())}, YFMessageBox::kKindYesNo))
        box->SetButtonEvent(0, m_nId, confirmed, id);
}

// The confirmation is tested first because it is not a click: ClickSender would turn it into 0 and
// the event would be dropped. Each kind of window answers only to its own confirmation code.
bool YFQmLearnWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code == (m_bSkills ? kEventForgetSkillConfirmed : kEventForgetMagicConfirmed)) {
        Forget(event.param3);
        return true;
    }
    const int32_t sender = yf::party::ClickSender(event);
    if (sender == 0)
        return false;
    // The callback rebuilds the left list alone, since the learned side has no pages.
    if (CloseOrTurnPage(sender, kRowsPerPage, [this] { BuildOwnedList(); }))
        return true;
    using yf::party::ClickedRow;
    // Returns a copy, because LearnFrom can end in a rebuild that clears m_ownedRows while the
    // index is still in use.
    const auto at = [](const std::vector<int32_t>& values, int32_t row) {
        return values[static_cast<size_t>(row)];
    };
    // Row 0 is a valid hit and -1 means no match, hence the test for >= 0 here and below.
    if (const int32_t row = ClickedRow(sender, m_learnButtons, m_ownedRows.size()); row >= 0) {
        LearnFrom(at(m_ownedRows, row));
        return true;
    }
    if (const int32_t row = ClickedRow(sender, m_forgetButtons, m_learnedIds.size()); row >= 0) {
        AskToForget(at(m_learnedIds, row));
        return true;
    }
    if (const int32_t row = ClickedRow(sender, m_ownedDetailButtons, m_ownedRows.size()); row >= 0) {
        // An owned row holds a scroll or book index, so it is translated to the id first; learned
        // rows hold ids already.
        ShowDetail(TaughtBy(at(m_ownedRows, row)));
        return true;
    }
    if (const int32_t row = ClickedRow(sender, m_learnedDetailButtons, m_learnedIds.size()); row >= 0) {
        ShowDetail(at(m_learnedIds, row));
        return true;
    }
    return false;
}
