#pragma once
#include <cstdint>

#include "gui/windows/picture_window.h"

// A small framed window with the party's money ("所持金 ... zt"), on the shop and the world map.
class YFQmShopMoneyWindow : public YFPictureWindow {
public:
    YFQmShopMoneyWindow() = default;
    ~YFQmShopMoneyWindow() override = default;

    // Frame, caption, amount and unit; shown. The owner registers, builds, refreshes and attaches it.
    void Build();
    // The money now, right-aligned in eight characters.
    void Refresh();

    int32_t m_nAmountPart = 0;
};
