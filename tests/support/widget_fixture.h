/*
 * Drives the GUI's window manager from a test without a running game. WidgetTest empties the one
 * shared manager, gives it a root window, a font and its own sprite layer, and empties it again
 * afterwards. Tests attach windows, feed pointer records through Send or Click, and call Frame for
 * placement and updates. Handlers run during the walk, while queued events reach the windows in
 * the dispatch that follows, which is where RecordingWindow notes them.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/sprites/font.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/window_manager.h"
#include "runtime/input_device.h"

namespace yf::test {

// A window that records the events addressed to it.
class RecordingWindow : public YFGuiWindow {
public:
    bool OnNotify(const YFWindowEvent& event) override {
        events.push_back(event);
        return true;
    }
    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override {
        // Counted before the base class decides, so a press it declines is counted too.
        ++buttonDowns;
        return YFGuiWindow::OnButtonDown(x, y, button, keyState);
    }
    std::vector<YFWindowEvent> events;
    int32_t buttonDowns = 0;
};

// An empty window manager with an 800 x 600 root, a sprite layer with the default font "16dot"
// (cell 17 x 18) and the pointer walk of the frame step.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        auto* font = new YFFont();
        font->Configure(16, 16, 17, 18, 256, 256, false, true);
        fontId = sprites.RegisterFont(font, "16dot");
        wm.m_pSprites = &sprites;
        wm.m_nDefaultFontId = fontId;
        wm.m_fGuiTime = 0.0f;
        ASSERT_EQ(wm.CreateRootWindow(800.0f, 600.0f), 1);
        root = wm.GetRootWindow();
    }
    // Reset comes first, while m_pSprites still points at the layer. The layer dies with the
    // fixture, so the manager must not keep its address.
    void TearDown() override {
        Reset();
        wm.m_pSprites = nullptr;
        wm.m_nDefaultFontId = 0;
        wm.m_nScreenWidth = 800;
        wm.m_nScreenHeight = 600;
        GetInputDevice().m_fPointerX = 0.0f;
        GetInputDevice().m_fPointerY = 0.0f;
    }
    // The queue is drained before the state window goes and once more after, in case that step
    // queued events. The ids are zeroed because the windows they named are gone, and the sort
    // comes last to work on the emptied manager.
    void Reset() {
        YFWindowEvent drained;
        while (wm.PopEvent(&drained)) {
        }
        wm.SetStateWindow(nullptr);
        while (wm.PopEvent(&drained)) {
        }
        wm.DestroyAllWindows();
        wm.m_nRootId = 0;
        wm.m_nDragWindowId = 0;
        wm.m_nStateWindowId = 0;
        wm.SortWindowsByDepth();
    }

    // Registers a window under the name and attaches it, shown, under the parent at (x, y).
    template <typename W>
    W* Attach(std::unique_ptr<W> owned, YFGuiWindow* parent, float x, float y, const char* name = "w") {
        // Taken before registration, which receives the owning pointer by reference and may empty
        // it.
        W* window = owned.get();
        const int32_t id = wm.RegisterWindow(owned, name);
        EXPECT_NE(id, 0);
        window->SetShown();
        parent->AddChild(id, x, y);
        return window;
    }
    RecordingWindow* Recorder(YFGuiWindow* parent, float x, float y, float w, float h) {
        auto* window = Attach(std::make_unique<RecordingWindow>(), parent, x, y, "recorder");
        // The rectangle starts at 0, 0 because Send hit-tests points already converted to the
        // window's own coordinates.
        window->AddHitRect(YFGuiRect{0.0f, 0.0f, w, h});
        return window;
    }

    // One frame: events delivered, then placement and every window's update.
    void Frame() {
        // Dispatching first lets this frame's update cover whatever the handlers changed.
        wm.DispatchEvents();
        wm.UpdateWindows();
    }

    // The frame step's walk for one pointer record at a screen point, then the event dispatch.
    // The pointer position of the frame follows the record.
    void Send(int32_t kind, float x, float y) {
        GetInputDevice().m_fPointerX = x;
        GetInputDevice().m_fPointerY = y;
        // Sorted anew for each record, so windows attached or moved in depth since the last one
        // take their right turn in the walk.
        wm.SortWindowsByDepth();
        YFInputEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        // During a drag the record goes to UpdateDrag alone and no window's button or move handler
        // is called from here.
        if (wm.IsDragging()) {
            wm.UpdateDrag(event);
        } else {
            using E = YFInputEvent;
            const int32_t button = (kind == E::kRButtonDown || kind == E::kRButtonUp) ? 2 : 0;
            for (int32_t i = 0; i < wm.GetSortedWindowCount(); ++i) {
                YFGuiWindow* window = wm.GetSortedWindow(i);
                if (!window || !window->IsShownInTree())
                    continue;
                // Fresh copies for each window, since ScreenToLocal overwrites them; a result of 0
                // or less counts as a miss.
                float lx = x, ly = y;
                if (window->ScreenToLocal(&lx, &ly) <= 0 || !window->HitTest(lx, ly))
                    continue;
                bool handled = false;
                if (kind == E::kLButtonDown || kind == E::kRButtonDown)
                    handled = window->OnButtonDown(lx, ly, button, 0);
                else if (kind == E::kLButtonUp || kind == E::kRButtonUp)
                    handled = window->OnButtonUp(lx, ly, button, 0);
                else
                    handled = window->OnPointerMove(lx, ly, 0);
                // The first window to return true ends the walk; a false passes the record on to
                // the next one hit.
                if (handled)
                    break;
            }
        }
        wm.DispatchEvents();
    }
    // Each half dispatches its own events, so if the press starts a drag, the release goes to
    // UpdateDrag.
    void Click(float x, float y) {
        Send(YFInputEvent::kLButtonDown, x, y);
        Send(YFInputEvent::kLButtonUp, x, y);
    }

    YFSprite* Sprite(int32_t id) const { return sprites.FindSprite(id); }
    // The cast is unchecked: the id must belong to an image sprite.
    YFImageSprite* Image(int32_t id) const { return static_cast<YFImageSprite*>(sprites.FindSprite(id)); }
    // Goes from the sprite to its font and then to the text held there, so the id must name a live
    // text sprite whose font is registered in this layer.
    YFFontText* Text(int32_t id) const {
        auto* sprite = static_cast<YFTextSprite*>(sprites.FindSprite(id));
        return sprites.GetFont(sprite->m_nFontId)->FindText(sprite->m_nTextId);
    }

    YFWindowManager& wm = YFWindowManager::Instance();
    YFSpriteManager sprites;
    int32_t fontId = 0;
    YFGuiWindow* root = nullptr;
};

} // namespace yf::test
