#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "gui/windows/picture_window.h"
#include "gui/windows/popup_menu.h"
#include "screens/party/shop_stock.h"

class YFQmShopMoneyWindow;

// Shop events: what the goods list and the category menu ask the shop's loop to run.
constexpr int32_t kShopEventBought = 1;
constexpr int32_t kShopEventNoMoney = 3;
constexpr int32_t kShopEventExit = 4;

// "shop_interior_win": the shop's picture, centred on the window's position.
class YFQmShopInteriorWindow : public YFPictureWindow {
public:
    void Build();
    int32_t m_nPicturePart = 0;
};

// "shop_buy_menu": the categories of goods and the way out. Rows of empty categories are
// disabled; a right click does not close it.
class YFQmShopBuyMenu : public YFPopupMenu {
public:
    static constexpr int32_t kExitRow = 6;

    // Handled unless input-transparent, as a plain window.
    bool OnPointerMove(float x, float y, int32_t keyState) override;
    void OnItemChosen(int32_t row, int32_t data) override;

    void Build(int32_t host, int32_t owner);
    // Enables rows 0..5 by whether their category has goods.
    void UpdateCategories();

    int32_t m_nOwner = 0;
};

// "shop_main_win": the shop over the world map: interior, category menu, input mask, money and,
// while a category is browsed, its goods list. Holds the one pending shop event that the shop's
// loop runs a script for.
class YFQmShopMainWindow : public YFPictureWindow {
public:
    void UpdateLayout() override;
    // Ignores every notification.
    bool OnNotify(const YFWindowEvent& event) override;

    void Setup();
    // Shows (true) or hides the mask that takes every click while a shop script runs.
    void SetBusy(bool busy);
    void ShowBuyMenu();
    void OpenGoodsList(YFQmShopCategory category);
    void RefreshMoney();
    // The first event wins until the loop has handled it.
    void PostShopEvent(int32_t code);

    YFQmShopInteriorWindow* Interior() const;
    YFQmShopBuyMenu* Menu() const;
    YFQmShopMoneyWindow* Money() const;

    int32_t m_nInterior = 0;
    int32_t m_nGoodsList = 0;
    int32_t m_nMenu = 0;
    int32_t m_nMoney = 0;
    int32_t m_nInputMask = 0;
    int32_t m_nMask = 0; // "shop_mask_win", never started
    float m_fDesignWidth = 800.0f;
    float m_fDesignHeight = 600.0f;
    bool m_bEventPending = false;
    int32_t m_nEventCode = 0;

private:
    // Registers the child under the name and attaches it at (x, y): its id, 0 when the
    // registration fails (the child is destroyed then).
    int32_t AttachChild(std::unique_ptr<YFGuiWindow> child, const char* name, float x, float y);
};

// The shop visit over the finished world map: "" when the player left, "quit" when the program
// quits, "error" when the shop cannot be opened. Runs "shop_welcome", "shop_bought",
// "shop_nomoney" and "shop_exit" of "evshop" with the goods table as their argument.
std::string RunShopScreen(YFQmShopStock* goods);
