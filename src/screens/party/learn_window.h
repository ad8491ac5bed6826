#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/sprites/font.h"
#include "screens/party/party_window.h"

// A full-screen sub-window of the commander status window that teaches the commander from the
// party's stock and forgets what it learned: the magic window uses spell scrolls, the skill
// window skill books. Left, the owned scrolls or books (nine a page, "習得" and "詳細"); right,
// the learned spells or skills ("忘却" and "詳細") and the detail panel. Each learn or forget
// posts kEventSubWindowChanged to the owner.
class YFQmLearnWindow : public YFQmPartyWindow {
public:
    static constexpr int32_t kRowsPerPage = 9;

    explicit YFQmLearnWindow(bool skills) : YFQmPartyWindow(800.0f, 600.0f), m_bSkills(skills) {}
    ~YFQmLearnWindow() override = default;

    // Its buttons' clicks and the forget confirmation: true; anything else false.
    bool OnNotify(const YFWindowEvent& event) override;

    void Init(int32_t owner, int32_t unit);
    void BuildOwnedList();
    void BuildLearnedList();
    // The spell's (skill's) name and description lines; 0 empties the panel.
    void ShowDetail(int32_t id);
    void AddOwnedRow(int32_t index, int32_t count, float x, float y);
    void AddLearnedRow(int32_t id, int32_t cost, float x, float y);

    // The spell (skill) an owned entry teaches: the scroll index itself, a book's field 28.
    int32_t TaughtBy(int32_t index) const;
    // Learns from one owned entry, using up one of it; notices say when it is known or full.
    void LearnFrom(int32_t index);
    void Forget(int32_t id);

    bool IsSkillWindow() const { return m_bSkills; }

    std::vector<int32_t> m_ownedRows;    // the scroll (book) index of each owned row shown
    std::vector<int32_t> m_learnButtons; // 0 where the row shows "習得×"
    std::vector<int32_t> m_ownedDetailButtons;
    std::vector<int32_t> m_learnedIds;
    std::vector<int32_t> m_forgetButtons;
    std::vector<int32_t> m_learnedDetailButtons;
    std::vector<int32_t> m_ownedParts;
    std::vector<int32_t> m_learnedParts;
    std::vector<int32_t> m_detailParts;

private:
    std::string Name(int32_t id) const;
    // Shows the spell (skill) and asks in a yes/no box whether to forget it.
    void AskToForget(int32_t id);
    void Changed();

    bool m_bSkills;
};

// "status_learn_magic_win" and "status_learn_skill_win".
class YFQmMagicLearnWindow : public YFQmLearnWindow {
public:
    YFQmMagicLearnWindow() : YFQmLearnWindow(false) {}
};
class YFQmSkillLearnWindow : public YFQmLearnWindow {
public:
    YFQmSkillLearnWindow() : YFQmLearnWindow(true) {}
};
