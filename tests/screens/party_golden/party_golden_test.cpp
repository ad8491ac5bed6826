// The shop's weapon list and the weapon equipment window drawn by the engine root on the OpenGL
// device with the demo's pictures, against golden images. Each picture is also written where the
// test runs; YF_UPDATE_GOLDEN=1 rewrites the golden images.
#include <cstring>

#include "battle/battle_state.h"
#include "game/data/params_stock.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "game/saves/flag_store.h"
#include "gui/windows/window_manager.h"
#include "screen_golden_fixture.h"
#include "screens/party/equip_window.h"
#include "screens/party/shop_main_window.h"
#include "screens/party/shop_stock.h"
#include "screens/party/status_sub_windows.h"

namespace {

// The size comes from the fixture's constants, so the comparison in both tests uses the same width
// and height the fixture declares.
constexpr uint32_t kWidth = yf::test::kGoldenWidth;
constexpr uint32_t kHeight = yf::test::kGoldenHeight;

using PartyGoldenTest = yf::test::ScreenGoldenFixture;

TEST_F(PartyGoldenTest, ShopWeaponList) {
    // The goods rows read names, prices and counters through the battle state's game data.
    if (!YFQmBattleState::Instance().IsCreated()) {
        // The battle state is one instance for the whole process, so it is created only if nothing
        // before this test has done so.
        ASSERT_EQ(YFQmBattleState::Instance().CreateBattleObjects(), 1);
    }
    YFQmBattleState::Instance().BattleField()->ClearInventory();
    YFQmFlagStore::Instance().InitGameInt("money", 150);
    YFQmShopStock& stock = YFQmShopStock::Instance();
    stock.ClearAll();
    // Weapons 1, 3 and 5 go on sale, but the inventory below holds only weapon 3, twice. The
    // picture therefore covers goods the player already owns and goods he does not.
    for (const int32_t weapon : {1, 3, 5})
        stock.SetItem(kShopWeapon, weapon, 1);
    ASSERT_EQ(SetInventoryCount(YFQmBattleState::Instance(), kInventoryWeapons, 3, 2), 1);
    YFWindowManager& windows = YFWindowManager::Instance();
    auto ownedShop = std::make_unique<YFQmShopMainWindow>();
    // The raw pointer is taken before ownedShop goes to RegisterWindow, so the later calls do not
    // depend on what ownedShop holds after registration.
    YFQmShopMainWindow* shop = ownedShop.get();
    const int32_t id = windows.RegisterWindow(ownedShop, "shop_main_win");
    ASSERT_NE(id, 0);
    shop->Setup();
    windows.GetRootWindow()->AddChild(id, 0.0f, 0.0f);
    shop->OpenGoodsList(kShopWeapon);
    const std::vector<uint8_t> rgb = RenderFrames(3);
    yf::test::ExpectMatchesGolden("screens/party_golden", "shop", kWidth, kHeight, rgb);
    // The window goes first, then the stock and the inventory it was opened on. Both belong to
    // shared instances that outlive this test.
    windows.DestroyWindow(id);
    stock.ClearAll();
    YFQmBattleState::Instance().BattleField()->ClearInventory();
}

TEST_F(PartyGoldenTest, WeaponEquipmentWindow) {
    YFQmBattleState& state = YFQmBattleState::Instance();
    if (!state.IsCreated()) {
        ASSERT_EQ(state.CreateBattleObjects(), 1);
    }
    YFQmBattleField& field = *state.BattleField();
    field.ClearInventory();
    YFQmUnitParam hero;
    // Zeroing the record gives every field not set below the value 0. It also ends the name, since
    // strncpy may write up to the last byte but one and adds no terminator when the text fills
    // that space.
    std::memset(&hero, 0, sizeof(hero));
    std::strncpy(hero.m_name, "hero", sizeof(hero.m_name) - 1);
    hero.m_side = 1;
    hero.m_alive = 1;
    hero.m_onField = 1;
    hero.m_weapon = 1;
    ASSERT_EQ(state.StoreParamsStockEntry("hero", &hero), 1);
    // The weapon kinds are kept on the stock entry, not in the unit record just stored, so the
    // entry is looked up again to add them.
    YFQmParamsStockEntry* entry = state.ParamsStock().Find("hero");
    ASSERT_NE(entry, nullptr);
    entry->m_weaponKinds.emplace_back(1);
    entry->m_weaponKinds.emplace_back(3);
    // The join names the commander by the stock entry's key, so the entry must be stored and
    // completed first. The groups are rebuilt after it to take in the new unit.
    ASSERT_GT(state.JoinAllyCommander("hero", 0, false, false, true), 0);
    state.RebuildUnitGroups();
    // Only the first element spells out std::pair: it fixes the list's element type, and the later
    // braces convert to it. The count 12 puts a two-digit number beside 1 and 2.
    for (const auto& [weapon, count] : {std::pair{3, 1}, {2, 2}, {6, 12}})
        ASSERT_EQ(SetInventoryCount(state, kInventoryWeapons, weapon, count), 1);
    YFWindowManager& windows = YFWindowManager::Instance();
    const int32_t id = OpenStatusSubWindow(windows.GetRootWindow()->m_nId, YFQmStatusSubWindow::kWeapon, 0);
    // The cast gives null both for an id without a window and for a window of another type, so the
    // next check covers both.
    auto* window = dynamic_cast<YFQmEquipWindow*>(windows.FindWindow(id));
    ASSERT_NE(window, nullptr);
    window->ShowDetail(3);
    const std::vector<uint8_t> rgb = RenderFrames(3);
    yf::test::ExpectMatchesGolden("screens/party_golden", "weapon_equipment", kWidth, kHeight, rgb);
    windows.DestroyWindow(id);
    // The groups are rebuilt only after unit 0 is cleared, so that they match the units again for
    // whatever runs next in this process.
    state.ClearUnit(0);
    state.ParamsStock().Clear();
    state.RebuildUnitGroups();
    field.ClearInventory();
}

} // namespace
