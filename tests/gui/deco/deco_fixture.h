#pragma once
// The widget fixture with a decoration root under the desktop, an engine that points at it, a
// script state with the decoration functions, a sink that records the error boxes, and a game
// folder whose only picture, "deco\\title.pic", the sprite layer's textures can load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture_manager.h"
#include "engine/root/engine.h"
#include "game_folder.h"
#include "gui/script/deco_script_functions.h"
#include "gui/windows/deco_image_window.h"
#include "gui/windows/deco_root_window.h"
#include "picture_files.h"
#include "platform/dialog/message_box.h"
#include "platform/gfx/recording_device.h"
#include "runtime/lua_adapter.h"
#include "script_probes.h"
#include "widget_fixture.h"

namespace yf::test {

class DecoTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        game.Write("modelpic/deco/title.pic", SolidPic(4, 4, 0x808080));
        textures.SetDevice(&device);
        sprites.SetTextureManager(&textures);
        previousSink = yf::platform::GetMessageBoxSink();
        yf::platform::SetMessageBoxSink(&sink);
        Set3DEngine(std::make_unique<YF3DEngine>());
        // The engine's own sprite layer stays out: the fixture's is the window manager's.
        wm.m_pSprites = &sprites;
        wm.m_nDefaultFontId = fontId;
        decoRoot = Attach(std::make_unique<YFDecoRootWindow>(), root, 0.0f, 0.0f, "decoroot");
        Get3DEngine()->m_pDecoRoot = decoRoot;
        L = yf::lua::Open(1024);
        ASSERT_NE(L, nullptr);
        yf::lua::OpenBaseLib(L);
        RegisterScriptDecoFunctions(L);
    }
    void TearDown() override {
        yf::lua::Close(L);
        Set3DEngine(nullptr); // destroys every window
        yf::platform::SetMessageBoxSink(previousSink);
        WidgetTest::TearDown();
        // The textures go before the sprite layer that holds them.
        sprites.ReleaseAll();
        sprites.SetTextureManager(nullptr);
    }

    // Runs script text; the chunk must run.
    void Run(const std::string& text) { ASSERT_EQ(yf::lua::DoString(L, text.c_str()), yf::lua::kOk) << text; }

    // The texts of the boxes shown since the last call.
    std::vector<std::string> Boxes() { return BoxTexts(sink, true); }

    YFDecoImageWindow* ImageWindow(const std::string& name) const {
        return dynamic_cast<YFDecoImageWindow*>(decoRoot->FindImageWindow(name));
    }

    GameFolder game;
    yf::gfx::RecordingDevice device;
    YFTextureManager textures;
    yf::platform::RecordingMessageBoxSink sink;
    yf::platform::MessageBoxSink* previousSink = nullptr;
    YFDecoRootWindow* decoRoot = nullptr;
    lua_State* L = nullptr;
};

} // namespace yf::test
