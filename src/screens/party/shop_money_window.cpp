/*
 * Lays out the money window once in Build and afterwards rewrites only the amount, whose part id
 * Build keeps in m_nAmountPart, so Build has to run before Refresh.
 */
#include "screens/party/shop_money_window.h"

#include <string>

#include "gui/windows/window_builders.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "screens/party/shop_stock.h"
#include "screens/screen_support.h"

void YFQmShopMoneyWindow::Build() {
    const YFTextMetrics text = yf::screens::ScreenTextMetrics("16dot", 16.0f);
    AddHitRect(YFGuiRect{0.0f, 0.0f, 256.0f, 32.0f});
    AddWindowFrame(*this, 0.0f, 0.0f, 256.0f, 32.0f, 0xB0FFFFFF);
    AddSpacedTextPart(yf::platform::Sjis("所持金"), 32.0f, 8.0f, text, 1.0f, 0xFFFFFFFF, 0.0f);
    // Placeholder digits, as wide as the eight characters Refresh writes over them.
    m_nAmountPart = AddSpacedTextPart("00123456", 108.0f, 8.0f, text, 0.625f, 0xFFFFFFFF, 0.0f);
    AddSpacedTextPart("zt", 192.0f, 8.0f, text, 0.625f, 0xFFFFFFFF, 0.0f);
    m_nFlags |= WF_SHOWN;
}

void YFQmShopMoneyWindow::Refresh() {
    std::string amount;
    FormatText(amount, 50, "%8d", GetMoney());
    SetPartText(m_nAmountPart, amount, 0);
}
