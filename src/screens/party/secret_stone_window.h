#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "screens/party/party_window.h"

// "status_secret_win": every secret stone in the party's stock or carried by an ally commander;
// the shown commander takes one from the stock ("装備", its own goes back) or swaps with another
// commander ("交換"). Each change posts kEventSubWindowChanged to the owner.
class YFQmSecretStoneWindow : public YFQmPartyWindow {
public:
    static constexpr int32_t kStones = 20;

    YFQmSecretStoneWindow() : YFQmPartyWindow(600.0f, 550.0f) {}

    // Its buttons' clicks: true; anything else false.
    bool OnNotify(const YFWindowEvent& event) override;

    void Init(int32_t owner, int32_t unit);
    void BuildList();
    // Takes the stone from the stock or swaps with its holder: true when something changed.
    bool Choose(size_t row);

    std::vector<int32_t> m_stones;
    std::vector<int32_t> m_holders;    // -1: in the stock
    std::vector<int32_t> m_rowButtons; // 0 for a row without one
    std::vector<int32_t> m_listParts;
};

// The leader of the first ally group carrying the stone, or -1 (also without a battle field).
int32_t FindStoneHolder(int32_t stone);
