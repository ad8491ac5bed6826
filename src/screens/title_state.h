#pragma once
#include <cstdint>

#include "screens/menu_state.h"

// The title menu: five picture buttons in a column (new game, continue, memories, volume options,
// end), each answering with its word; the end asks first. The rest of the title screen (picture,
// background, music) is the script's.
class YFQmTitleWindow : public YFQmMenuWindow {
public:
    static constexpr int32_t kEntryCount = 5;
    static constexpr int32_t kCommandNewGame = 1000; // 1000 + entry
    static constexpr int32_t kCommandEndGame = 1004;

    YFQmTitleWindow() = default;
    ~YFQmTitleWindow() override = default;

    // Clicks of its buttons, its own commands 1000..1003 and the end confirmation's 1004.
    bool OnNotify(const YFWindowEvent& event) override;

    // Shown over the whole screen with the five buttons from y 375, 40 apart.
    void Build();

    // The word of command 1000..1004, or null.
    static const char* CommandWord(int32_t code);
};

// The title screen's state window ("title_state").
class YFQmTitleState : public YFQmMenuState {
public:
    YFQmTitleState();
    ~YFQmTitleState() override = default;

    // Lays the state out and adds the built menu window at (0, 0); the state stays empty when
    // the window cannot be registered.
    void Init();
};
