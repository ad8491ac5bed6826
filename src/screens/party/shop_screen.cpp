// The shop visit: its windows over the finished world map and the loop that runs the shop's
// scripts at the turns of the visit until the player leaves.
#include <string>

#include "engine/root/engine.h"
#include "gui/message/message_manager.h"
#include "gui/windows/window_manager.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "platform/window/clock.h"
#include "runtime/app_services.h"
#include "runtime/script_runner.h"
#include "screens/party/shop_main_window.h"

namespace {

constexpr const char* kShopFolder = "evshop";

enum class ScriptOutcome { kGoOn, kQuit };

// Runs one shop script with the mask up; a script that cannot run is reported and the visit
// goes on as if it had.
ScriptOutcome RunShopScript(YFQmShopMainWindow& shop, const char* name, YFQmShopStock* goods) {
    const int32_t shopId = shop.m_nId;
    shop.SetBusy(true);
    const int result = RunScript(name, kShopFolder, goods);
    if (result == kResultQuit)
        return ScriptOutcome::kQuit;
    if (result < 1)
        yf::platform::ShowMessageBox(yf::platform::Sjis("Error: スクリプト< evshop / ") + name +
                                     yf::platform::Sjis(" >が実行できません。"));
    // The script may have taken the shop down (a state switch empties the root); then only the
    // mask is left as it was.
    if (YFWindowManager::Instance().FindWindow(shopId) == &shop)
        shop.SetBusy(false);
    return ScriptOutcome::kGoOn;
}

} // namespace

std::string RunShopScreen(YFQmShopStock* goods) {
    YFWindowManager& windows = YFWindowManager::Instance();
    auto ownedShop = std::make_unique<YFQmShopMainWindow>();
    YFQmShopMainWindow* shop = ownedShop.get();
    const int32_t shopId = windows.RegisterWindow(ownedShop, "shop_main_win");
    if (shopId == 0)
        return "error";
    shop->Setup();
    if (YFGuiWindow* root = windows.GetRootWindow()) {
        root->AddChild(shopId, 0.0f, 0.0f);
        // The shop scripts' message windows lie over the shop.
        const YF3DEngine* engine = Get3DEngine();
        if (engine && engine->m_pMessageManager)
            engine->m_pMessageManager->BringToFront();
    }

    if (RunShopScript(*shop, "shop_welcome", goods) == ScriptOutcome::kQuit)
        return "quit";
    shop->ShowBuyMenu();

    YFAppServices* app = GetAppServices();
    for (;;) {
        app->RenderOneFrame();
        if (app->PumpMessages(100) != 0)
            return "quit";
        // Should anything have destroyed the shop, there is nothing left to wait for.
        if (windows.FindWindow(shopId) != shop)
            return "error";
        if (!shop->m_bEventPending) {
            yf::platform::SleepMilliseconds(0);
            continue;
        }
        const char* script = shop->m_nEventCode == kShopEventBought    ? "shop_bought"
                             : shop->m_nEventCode == kShopEventNoMoney ? "shop_nomoney"
                             : shop->m_nEventCode == kShopEventExit    ? "shop_exit"
                                                                       : nullptr;
        if (!script) {
            shop->m_bEventPending = false;
            continue;
        }
        if (RunShopScript(*shop, script, goods) == ScriptOutcome::kQuit)
            return "quit";
        if (windows.FindWindow(shopId) != shop)
            return "error";
        if (shop->m_nEventCode == kShopEventExit) {
            shop->Close();
            return "";
        }
        shop->m_bEventPending = false;
    }
}
