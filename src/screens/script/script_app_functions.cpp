// Script functions of the screen block that end the game: game over, ending and quit.
#include "platform/window/clock.h"
#include "platform/window/message_pump.h"
#include "runtime/app_services.h"
#include "screens/script/script_gui_functions.h"

namespace {

// Asks the main frame to close and draws frames until the quit message has arrived. Before the
// main frame exists (a "preinit" that quits) there is nothing to close: quit is asked at once.
void RequestQuitAndWait() {
    YFAppServices* app = GetAppServices();
    if (!app->RequestMainFrameClose() && !app->QuitRequested())
        yf::platform::GetMessagePump().PostQuit();
    for (;;) {
        app->RenderOneFrame();
        if (app->PumpMessages(100) != 0)
            return;
        yf::platform::SleepMilliseconds(0);
    }
}

} // namespace

namespace yf::gui_script {

// yfQmGameOver() and yfAppQuit(): the game ends; the script runner then reports quit.
int QmGameOver(lua_State*) {
    RequestQuitAndWait();
    return 0;
}

int AppQuit(lua_State*) {
    RequestQuitAndWait();
    return 0;
}

// yfQmEnding(): nothing to do.
int QmEnding(lua_State*) {
    return 0;
}

} // namespace yf::gui_script
