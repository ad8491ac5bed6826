// The scene set-up's windows, fonts and frame-rate text, and the frame move's work for the 2D
// layer: the message commands, the GUI time and the pointer events front-most window first.
#include "gui/message/message_manager.h"
#include "gui/sprites/font.h"
#include "gui/windows/window_manager.h"
#include "root_fixture.h"

namespace roottest {
namespace {

// A window that notes the pointer calls it gets and answers as told.
class NotingWindow : public YFGuiWindow {
public:
    bool OnButtonDown(float x, float y, int32_t button, int32_t) override {
        return Note("down", x, y, button);
    }
    bool OnButtonUp(float x, float y, int32_t button, int32_t) override { return Note("up", x, y, button); }
    bool OnPointerMove(float x, float y, int32_t) override { return Note("move", x, y, 0); }
    bool OnWheel(float x, float y, float wheel, int32_t) override {
        return Note("wheel", x, y, static_cast<int32_t>(wheel));
    }

    std::vector<std::string>* log = nullptr;
    std::string name;
    bool handles = true;

private:
    bool Note(const char* what, float x, float y, int32_t button) {
        log->push_back(name + " " + what + " " + std::to_string(static_cast<int>(x)) + "," +
                       std::to_string(static_cast<int>(y)) + " b" + std::to_string(button));
        return handles;
    }
};

class FrameMoveTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
    }

    // A shown child of the root at (x, y) with a hit rectangle of w x h.
    NotingWindow* AddWindow(const std::string& name, float x, float y, float w, float h) {
        auto ownedWindow = std::make_unique<NotingWindow>();
        NotingWindow* window = ownedWindow.get();
        window->log = &m_log;
        window->name = name;
        YFWindowManager& windows = GetWindowManager();
        const int32_t id = windows.RegisterWindow(ownedWindow, name);
        EXPECT_NE(id, 0);
        window->SetShown();
        window->AddHitRect(YFGuiRect{0.0f, 0.0f, w, h});
        windows.GetRootWindow()->AddChild(id, x, y);
        return window;
    }

    std::vector<std::string> m_log;
};

TEST_F(FrameMoveTest, SceneSetUpBuildsTheWindowsFontsAndFrameRateText) {
    YFWindowManager& windows = GetWindowManager();
    YFGuiWindow* root = windows.GetRootWindow();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(m_engine->m_pMessageManager, nullptr);
    ASSERT_NE(m_engine->m_pDecoRoot, nullptr);
    EXPECT_EQ(root->m_childIds,
              (std::vector<int32_t>{m_engine->m_pMessageManager->m_nId, m_engine->m_pDecoRoot->m_nId}));
    EXPECT_TRUE(m_engine->m_pMessageManager->IsShown());
    EXPECT_TRUE(m_engine->m_pDecoRoot->IsShown());
    EXPECT_EQ(windows.m_pSprites, &m_engine->m_sprites);

    YFSpriteManager& sprites = m_engine->m_sprites;
    EXPECT_EQ(sprites.GetFontCount(), 3);
    EXPECT_EQ(m_engine->m_nDefaultFontId, sprites.FindFont("16dot"));
    EXPECT_EQ(windows.m_nDefaultFontId, m_engine->m_nDefaultFontId);
    const YFFont* small = sprites.GetFont(sprites.FindFont("12dot"));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->m_nCellHeight, 14);
    EXPECT_EQ(small->m_nTextureHeight, 256);
    // A status or battle screen shows some 200 distinct characters of each small font at once.
    const YFFont* medium = sprites.GetFont(sprites.FindFont("14dot"));
    ASSERT_NE(medium, nullptr);
    EXPECT_GE(medium->m_nCellCount, 256);
    EXPECT_GE(small->m_nCellCount, 256);
    EXPECT_EQ(sprites.GetFont(m_engine->m_nDefaultFontId)->GetDevice(), m_device.get());

    // The frame-rate text follows the statistics switch.
    ASSERT_NE(m_engine->m_nFpsTextSprite, 0);
    auto* text = dynamic_cast<YFTextSprite*>(sprites.FindSprite(m_engine->m_nFpsTextSprite));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(Frame(), 0);
    EXPECT_FALSE(text->m_bVisible);
    m_framework.statsVisible = true;
    ASSERT_EQ(Frame(), 0);
    EXPECT_TRUE(text->m_bVisible);
    const YFFontText* line = sprites.GetFont(text->m_nFontId)->FindText(text->m_nTextId);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_codes, SjisToCodes(" 59.9 fps"));
    EXPECT_EQ(line->m_dwColor, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(line->m_fCharWidth + line->m_fSpacing, 1.5f * 17.0f);
    m_framework.statsVisible = false;
    ASSERT_EQ(Frame(), 0);
    EXPECT_FALSE(text->m_bVisible);
}

TEST_F(FrameMoveTest, MessageCommandsAndTheGuiTimeFollowTheGameClock) {
    YFMessageManager* messages = m_engine->m_pMessageManager;
    messages->AddWait(0.1f);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(messages->m_nRunnerState, MR_WAITING);
    EXPECT_FLOAT_EQ(GetWindowManager().m_fGuiTime, static_cast<float>(m_engine->GetGameTime()));
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(messages->m_nRunnerState, MR_IDLE);
}

// Over two overlapping windows the front one is asked first; only when it declines does the one
// behind get the event. Key events reach no window.
TEST_F(FrameMoveTest, PointerEventsGoFrontMostFirstUntilOneIsHandled) {
    NotingWindow* back = AddWindow("back", 100, 100, 200, 200);
    NotingWindow* front = AddWindow("front", 150, 150, 200, 200);
    ASSERT_EQ(Frame(), 0); // places the new windows
    YFInputDevice& input = GetInputDevice();
    input.QueueMouseEvent(YFInputEvent::kLButtonDown, 1, 200, 210); // over both
    input.QueueMouseEvent(YFInputEvent::kMouseMove, 0, 120, 120);   // over the back one only
    input.QueueWheelEvent(0, -240, 400, 400);                       // over none
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"front down 50,60 b0", "back move 20,20 b0"}));

    m_log.clear();
    front->handles = false;
    input.QueueMouseEvent(YFInputEvent::kRButtonUp, 0, 200, 210);
    input.QueueWheelEvent(0, 240, 280, 280);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"front up 50,60 b2", "back up 100,110 b2",
                                               "front wheel 130,130 b2", "back wheel 180,180 b2"}));

    // A hidden window is passed over.
    m_log.clear();
    front->m_nFlags &= ~WF_SHOWN;
    back->handles = true;
    ASSERT_EQ(Frame(), 0);
    input.QueueMouseEvent(YFInputEvent::kLButtonDblClk, 0, 200, 210);
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"back down 100,110 b0"}));
}

TEST_F(FrameMoveTest, ADraggedWindowTakesEveryPointerEvent) {
    NotingWindow* window = AddWindow("dragged", 100, 100, 50, 50);
    ASSERT_EQ(Frame(), 0);
    ASSERT_TRUE(GetWindowManager().BeginDrag(window->m_nId, 10, 10));
    YFInputDevice& input = GetInputDevice();
    input.QueueMouseEvent(YFInputEvent::kMouseMove, 1, 300, 200);
    input.QueueMouseEvent(YFInputEvent::kLButtonUp, 0, 300, 200);
    ASSERT_EQ(Frame(), 0);
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(GetWindowManager().IsDragging());
    EXPECT_NEAR(window->m_fLocalX, 290.0f, 1.0f);
    EXPECT_NEAR(window->m_fLocalY, 190.0f, 1.0f);
}

} // namespace
} // namespace roottest
