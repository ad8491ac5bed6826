/*
 * Checks how a state window is fitted to the root, closed and replaced, using the fixture's window
 * manager wm and its root. Each test gives a state a design size and hands it to
 * wm.SetStateWindow, which puts it under the root with an id of its own. Raw pointers are taken
 * before that call because the tests go on using the window after its unique_ptr has been passed
 * on.
 */
#include <gtest/gtest.h>

#include "gui/windows/state_window.h"
#include "widget_fixture.h"

namespace {

class TitleState : public YFStateWindow {
public:
    TitleState() { m_strStateName = "title_state"; }
};

using StateWindowTest = yf::test::WidgetTest;

TEST_F(StateWindowTest, FitsTheRootAndScalesOnlyChildrenThatScaleWithIt) {
    wm.SetScreenSize(1024, 768);
    auto stateOwned = std::make_unique<TitleState>();
    auto* state = stateOwned.get();
    state->SetDesignSize(800.0f, 600.0f);
    EXPECT_TRUE(state->IsShown());
    ASSERT_EQ(state->m_hitRects.size(), 1u);
    EXPECT_FLOAT_EQ(state->m_hitRects[0].width, 800.0f);
    // Both axes come out at the same factor here: 1024 / 800 = 1.28 and 768 / 600 = 1.28.
    wm.SetStateWindow(stateOwned);
    ASSERT_NE(state->m_nId, 0);
    EXPECT_EQ(state->GetParent(), root);
    EXPECT_FLOAT_EQ(state->m_fLocalScaleX, 1.28f);
    EXPECT_FLOAT_EQ(state->m_fLocalScaleY, 1.28f);
    EXPECT_EQ(wm.m_pStateWindow, state);
    EXPECT_EQ(static_cast<YFStateWindow*>(wm.m_pStateWindow)->GetStateName(), "title_state");

    YFGuiWindow* scaled = Recorder(state, 100.0f, 100.0f, 10.0f, 10.0f);
    scaled->m_nFlags |= WF_SCALE_WITH_PARENT;
    YFGuiWindow* plain = Recorder(state, 100.0f, 100.0f, 10.0f, 10.0f);
    // Both children sit at 100 in design units, so on screen they land at 100 x 1.28 = 128, less
    // half a pixel.
    Frame();
    // Positions always scale; sizes only with WF_SCALE_WITH_PARENT.
    EXPECT_FLOAT_EQ(scaled->m_fScreenX, -0.5f + 128.0f);
    EXPECT_FLOAT_EQ(plain->m_fScreenX, -0.5f + 128.0f);
    EXPECT_FLOAT_EQ(scaled->m_fScreenScaleX, 1.28f);
    EXPECT_FLOAT_EQ(plain->m_fScreenScaleX, 1.0f);

    // The whole design space takes input: its far corner maps onto the root's.
    float x = 1023.0f, y = 767.0f;
    // 1023 / 1.28 is about 799 and 767 / 1.28 about 599, just inside the 800 x 600 hit rectangle.
    ASSERT_EQ(state->ScreenToLocal(&x, &y), 1);
    EXPECT_TRUE(state->HitTest(x, y));

    // A zero design size keeps the scale instead of dividing by zero.
    state->SetDesignSize(0.0f, 0.0f);
    state->SetLocalPosition(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(state->m_fLocalScaleX, 1.28f);
}

TEST_F(StateWindowTest, BeginFinishClosesWithoutFinishing) {
    auto stateOwned = std::make_unique<TitleState>();
    auto* state = stateOwned.get();
    state->SetDesignSize(800.0f, 600.0f);
    wm.SetStateWindow(stateOwned);
    YFGuiWindow* child = Recorder(state, 10.0f, 10.0f, 50.0f, 50.0f);
    // BeginFinish takes the closing time from this clock, and the Finish calls made at 5.0 must
    // leave it at 2.0.
    wm.m_fGuiTime = 2.0f;
    state->BeginFinish("event");
    EXPECT_FALSE(state->IsFinished());
    EXPECT_EQ(state->GetResult(), "event");
    EXPECT_TRUE(state->m_bClosing);
    EXPECT_TRUE(child->m_bClosing);
    // Closing windows take no input.
    EXPECT_FALSE(state->HitTest(100.0f, 100.0f));
    EXPECT_FALSE(child->HitTest(1.0f, 1.0f));

    // Finish keeps the first closing time and stores the later result.
    wm.m_fGuiTime = 5.0f;
    state->Finish("title");
    EXPECT_TRUE(state->IsFinished());
    EXPECT_EQ(state->GetResult(), "title");
    EXPECT_FLOAT_EQ(state->m_fClosingTime, 2.0f);
    state->Finish("quit");
    EXPECT_EQ(state->GetResult(), "quit");
    EXPECT_FLOAT_EQ(state->m_fClosingTime, 2.0f);
}

TEST_F(StateWindowTest, TheNextStateReplacesAFinishedOne) {
    auto firstOwned = std::make_unique<TitleState>();
    auto* first = firstOwned.get();
    first->SetDesignSize(800.0f, 600.0f);
    wm.SetStateWindow(firstOwned);
    // Ids are kept because the first state and its child must be gone after the next Frame; their
    // old pointers are not used again.
    const int32_t firstId = first->m_nId;
    const int32_t childId = Recorder(first, 0.0f, 0.0f, 1.0f, 1.0f)->m_nId;
    first->Finish("quit");

    auto secondOwned = std::make_unique<YFStateWindow>();
    auto* second = secondOwned.get();
    second->m_strStateName = "world_map_state";
    second->SetDesignSize(800.0f, 600.0f);
    wm.SetStateWindow(secondOwned);
    // The old state leaves the root at once, while the lookups by id are checked only after a
    // Frame.
    EXPECT_EQ(root->GetChildCount(), 1);
    Frame();
    EXPECT_EQ(wm.FindWindow(firstId), nullptr);
    EXPECT_EQ(wm.FindWindow(childId), nullptr);
    EXPECT_EQ(wm.m_pStateWindow, second);
    EXPECT_FALSE(second->IsFinished());
    EXPECT_TRUE(second->GetResult().empty());
}

} // namespace
