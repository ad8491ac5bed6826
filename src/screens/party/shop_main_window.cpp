/*
 * Builds the shop's window tree and switches it between two views: the category menu and the goods
 * list of one category. The main window holds its children as ids and looks the interior, menu and
 * money windows up again at each use, so one that is gone is skipped. Choosing a category row
 * opens its goods list, while the exit row posts an event that waits until the loop in
 * RunShopScreen runs its script. Setup comes first and leaves the menu hidden; ShowBuyMenu then
 * reveals it.
 */
#include "screens/party/shop_main_window.h"

#include <vector>

#include "gui/windows/color_fade_window.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "screens/party/shop_buy_window.h"
#include "screens/party/shop_money_window.h"

using yf::platform::Sjis;

namespace {

YFWindowManager& Windows() {
    return YFWindowManager::Instance();
}

// Id 0 stands for no window. The cast also gives null when the id belongs to a window of another
// type, so callers test the result before using it.
template <typename W> W* FindAs(int32_t id) {
    return id == 0 ? nullptr : dynamic_cast<W*>(Windows().FindWindow(id));
}

} // namespace

// ---- interior ----

void YFQmShopInteriorWindow::Build() {
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    AddHitRect(YFGuiRect{-128.0f, -128.0f, 256.0f, 256.0f});
    m_nPicturePart = AddImagePart("deco", "qm_shopback1.pic", -128.0f, -128.0f, 256.0f, 256.0f, 0.0f, 0.0f,
                                  0.0f, 256.0f, 256.0f, 0.0f, 0xFFFFFFFF);
}

// ---- category menu ----

bool YFQmShopBuyMenu::OnPointerMove(float x, float y, int32_t keyState) {
    return YFGuiWindow::OnPointerMove(x, y, keyState);
}

// The data is the row number given in Build, and categories start at 1: row 0 opens category 1,
// row 5 opens category 6. The exit row only posts its event; the loop closes the shop after the
// exit script has run.
void YFQmShopBuyMenu::OnItemChosen(int32_t, int32_t data) {
    auto* owner = FindAs<YFQmShopMainWindow>(m_nOwner);
    if (!owner)
        return;
    if (data >= 0 && data < kExitRow)
        owner->OpenGoodsList(data + 1);
    else if (data == kExitRow)
        owner->PostShopEvent(kShopEventExit);
}

void YFQmShopBuyMenu::Build(int32_t host, int32_t owner) {
    m_nOwner = owner;
    m_strTitle = Sjis("購入");
    m_fTopMargin = 32.0f;
    m_fBottomMargin = 8.0f;
    m_fRowWidth = 116.0f;
    m_bCloseOnRightButton = false;
    m_nFlags &= ~WF_SCALE_WITH_PARENT;
    m_nFlags |= WF_KEEP_IN_ROOT;
    Open(host, 96.0f, 80.0f);
    constexpr const char* kRows[] = {"ポーション", "武器", "防具",    "アクセサリー",
                                     "スクロール", "書物", "店を出る"};
    // Each row carries its own number as data, which OnItemChosen turns into a category.
    for (int32_t row = 0; row <= kExitRow; ++row)
        AddItem(Sjis(kRows[row]), row, 0xFFFFFFFF, 0xFFA0A0A0);
    // Enables or disables rows by number, so it has to follow the loop that adds them.
    UpdateCategories();
    Relayout();
}

void YFQmShopBuyMenu::UpdateCategories() {
    std::vector<int32_t> goods;
    for (int32_t row = 0; row < kExitRow; ++row) {
        // GetItems returns 1 for an empty shelf too, so the list itself is tested as well.
        const bool stocked = YFQmShopStock::Instance().GetItems(row + 1, &goods) > 0 && !goods.empty();
        EnableItem(row, stocked);
    }
}

// ---- main window ----

void YFQmShopMainWindow::UpdateLayout() {
    FitToScreenLayout(*this, m_fDesignWidth, m_fDesignHeight);
}

bool YFQmShopMainWindow::OnNotify(const YFWindowEvent&) {
    return false;
}

// On failure the child is gone when this returns, so a caller may use the raw pointer it kept only
// if the id is not 0.
int32_t YFQmShopMainWindow::AttachChild(std::unique_ptr<YFGuiWindow> child, const char* name, float x,
                                        float y) {
    const int32_t id = Windows().RegisterWindow(child, name);
    if (id == 0)
        return 0;
    AddChild(id, x, y);
    return id;
}

// The window must be registered before this runs, since its m_nId is handed to the menu as the way
// back to the shop.
void YFQmShopMainWindow::Setup() {
    m_nFlags |= WF_SHOWN;
    ClearHitRects();
    AddHitRect(YFGuiRect{0.0f, 0.0f, 800.0f, 600.0f});

    auto ownedMask = std::make_unique<YFColorFadeWindow>();
    YFColorFadeWindow* mask = ownedMask.get();
    m_nMask = AttachChild(std::move(ownedMask), "shop_mask_win", 0.0f, 0.0f);
    if (m_nMask != 0)
        mask->m_nDepthOffset = 10;

    auto ownedInterior = std::make_unique<YFQmShopInteriorWindow>();
    YFQmShopInteriorWindow* interior = ownedInterior.get();
    m_nInterior = AttachChild(std::move(ownedInterior), "shop_interior_win", 400.0f, 250.0f);
    if (m_nInterior != 0)
        interior->Build();

    auto ownedMenu = std::make_unique<YFQmShopBuyMenu>();
    YFQmShopBuyMenu* menu = ownedMenu.get();
    m_nMenu = AttachChild(std::move(ownedMenu), "shop_buy_menu", 650.0f, 40.0f);
    if (m_nMenu != 0) {
        menu->Build(0, m_nId);
        menu->m_nFlags &= ~WF_SHOWN; // until the welcome script has run
    }

    auto ownedInput = std::make_unique<YFGuiWindow>();
    YFGuiWindow* input = ownedInput.get();
    m_nInputMask = AttachChild(std::move(ownedInput), "shop_input_mask", 0.0f, 0.0f);
    if (m_nInputMask != 0) {
        // Starts hidden; SetBusy shows it for the length of a script. Its hit rectangle spans the
        // whole 800 x 600 design area.
        input->m_nFlags = (input->m_nFlags & ~WF_SHOWN) | WF_SCALE_WITH_PARENT;
        input->AddHitRect(YFGuiRect{0.0f, 0.0f, 800.0f, 600.0f});
        input->m_nDepthOffset = 1000;
    }

    auto ownedMoney = std::make_unique<YFQmShopMoneyWindow>();
    YFQmShopMoneyWindow* money = ownedMoney.get();
    m_nMoney = AttachChild(std::move(ownedMoney), "shop_money_win", 32.0f, 32.0f);
    if (m_nMoney != 0)
        money->Build();
    // Build leaves a placeholder amount, so the real sum is filled in at once.
    RefreshMoney();
}

void YFQmShopMainWindow::SetBusy(bool busy) {
    Windows().ShowWindow(m_nInputMask, busy);
}

// Undoes OpenGoodsList: the interior returns to the middle, the menu is shown and the goods list
// destroyed. It also serves the first showing after the welcome script, when there is no list yet.
void YFQmShopMainWindow::ShowBuyMenu() {
    if (YFQmShopInteriorWindow* interior = Interior())
        interior->SetLocalPosition(400.0f, 250.0f);
    Windows().ShowWindow(m_nMenu, true);
    if (m_nGoodsList != 0)
        Windows().DestroyWindow(m_nGoodsList);
    // Cleared so that a later call does not try to destroy the same id again.
    m_nGoodsList = 0;
    if (YFQmShopBuyMenu* menu = Menu())
        menu->UpdateCategories();
}

// The interior moves left to make room: centred at x 160 with a half width of 128 it ends at 288,
// clear of the list that starts at 368.
void YFQmShopMainWindow::OpenGoodsList(YFQmShopCategory category) {
    if (YFQmShopInteriorWindow* interior = Interior())
        interior->SetLocalPosition(160.0f, 250.0f);
    Windows().ShowWindow(m_nMenu, false);
    auto ownedList = std::make_unique<YFQmShopBuyWindow>();
    YFQmShopBuyWindow* list = ownedList.get();
    const int32_t id = Windows().RegisterWindow(ownedList, "shop_buy_item_list");
    if (id == 0)
        return;
    list->Init(m_nId, category);
    m_nGoodsList = id;
    AddChild(id, 368.0f, 32.0f);
}

void YFQmShopMainWindow::RefreshMoney() {
    if (YFQmShopMoneyWindow* money = Money())
        money->Refresh();
    // The world map's money window stands at the same place under the shop's, whose frame lets
    // it show through: it must show the same sum, or its old digits shine through the new ones.
    if (const YFGuiWindow* state = Windows().m_pStateWindow)
        for (const int32_t id : state->m_childIds)
            if (auto* below = dynamic_cast<YFQmShopMoneyWindow*>(Windows().FindWindow(id)))
                below->Refresh();
}

// An event posted while another is pending is dropped. This keeps m_nEventCode steady during the
// script, because the loop reads it again afterwards to decide whether to close the shop.
void YFQmShopMainWindow::PostShopEvent(int32_t code) {
    if (m_bEventPending)
        return;
    m_nEventCode = code;
    m_bEventPending = true;
}

YFQmShopInteriorWindow* YFQmShopMainWindow::Interior() const {
    return FindAs<YFQmShopInteriorWindow>(m_nInterior);
}

YFQmShopBuyMenu* YFQmShopMainWindow::Menu() const {
    return FindAs<YFQmShopBuyMenu>(m_nMenu);
}

YFQmShopMoneyWindow* YFQmShopMainWindow::Money() const {
    return FindAs<YFQmShopMoneyWindow>(m_nMoney);
}
