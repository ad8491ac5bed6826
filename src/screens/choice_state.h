#pragma once
#include <string>
#include <vector>

#include "screens/menu_state.h"

// A script's choice: one button per (label, word) pair in a column from the screen's centre
// downward; a click answers with the pair's word. No sound, no default choice.
class YFQmChoiceWindow : public YFQmMenuWindow {
public:
    YFQmChoiceWindow() = default;
    ~YFQmChoiceWindow() override = default;

    bool OnNotify(const YFWindowEvent& event) override;

    // Positions are local to the window, whose origin is the screen's centre. As many buttons as
    // the shorter of the two lists.
    void Build(const std::vector<std::string>& labels, const std::vector<std::string>& words);

    std::vector<std::string> m_words;
};

// The choice screen's state window ("selection_state").
class YFQmChoiceState : public YFQmMenuState {
public:
    YFQmChoiceState();
    ~YFQmChoiceState() override = default;

    // Lays the state out and adds the built choice window at (400, 300); the state stays empty
    // when the window cannot be registered.
    void Init(const std::vector<std::string>& labels, const std::vector<std::string>& words);
};
