#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/picture_window.h"

// "status_secret_win": every secret stone in the party's stock or carried by an ally commander;
// the shown commander takes one from the stock ("装備", its own goes back) or swaps with another
// commander ("交換"). Each change posts kEventSubWindowChanged to the owner.
class YFQmSecretStoneWindow : public YFPictureWindow {
public:
    static constexpr int32_t kStones = 20;

    // Its buttons' clicks: true; anything else false.
    bool OnNotify(const YFWindowEvent& event) override;

    void Init(int32_t owner, int32_t unit);
    void BuildList();
    // Takes the stone from the stock or swaps with its holder: true when something changed.
    bool Choose(size_t row);

    int32_t m_nUnit = -1;
    int32_t m_nOwner = 0;
    float m_fWidth = 600.0f;
    float m_fHeight = 550.0f;
    std::string m_strUnitName;
    int32_t m_nCloseButton = 0;
    std::vector<int32_t> m_stones;
    std::vector<int32_t> m_holders;    // -1: in the stock
    std::vector<int32_t> m_rowButtons; // 0 for a row without one
    std::vector<int32_t> m_listParts;
};

// The leader of the first ally group carrying the stone, or -1 (also without a battle field).
int32_t FindStoneHolder(int32_t stone);
