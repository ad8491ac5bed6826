/*
 * Tests the window tree from registration to destruction: naming, depth sorting, coordinates, hit
 * tests, events, dragging and the replacement of the state window. The window manager is a single
 * shared instance, so each test empties it before and after and starts with only a root window.
 * Windows are handed over as unique pointers and used afterwards through raw pointers or ids.
 * Closing a window or replacing the state window only queues an event, and the window lives on
 * until DispatchEvents() handles it, while DestroyWindow() and DestroyAllWindows() act at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/windows/deco_root_window.h"
#include "gui/windows/window_manager.h"
#include "runtime/input_device.h"

namespace {

// Every test starts from an empty window manager with a root of 800 x 600.
class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Other tests of the same process may have left windows in the shared manager, so it is
        // cleared before the root is created.
        Reset();
        ASSERT_EQ(wm.CreateRootWindow(800.0f, 600.0f), 1);
        root = wm.GetRootWindow();
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override { Reset(); }
    // Queued events are dropped first so that none outlives its window. The root and drag ids are
    // zeroed by hand, and the final sort rebuilds the sorted list from what is left, which is
    // nothing.
    void Reset() {
        YFWindowEvent drained;
        while (wm.PopEvent(&drained)) {
        }
        wm.DestroyAllWindows();
        wm.m_nRootId = 0;
        wm.m_nDragWindowId = 0;
        wm.SortWindowsByDepth();
    }

    // A shown window with one hit rectangle, child of `parent` at (x, y).
    YFGuiWindow* Child(YFGuiWindow* parent, float x, float y, float w = 100.0f, float h = 100.0f) {
        auto ownedWindow = std::make_unique<YFGuiWindow>();
        // Taken before registration, because registering empties the unique pointer.
        YFGuiWindow* window = ownedWindow.get();
        const int32_t id = wm.RegisterWindow(ownedWindow, "child");
        EXPECT_NE(id, 0);
        window->SetShown();
        window->AddHitRect(YFGuiRect{0.0f, 0.0f, w, h});
        parent->AddChild(id, x, y);
        return window;
    }

    YFWindowManager& wm = YFWindowManager::Instance();
    YFGuiWindow* root = nullptr;
};

TEST_F(WindowManagerTest, RegisteredNamesAreNumberedAndCutAtFifty) {
    auto ownedA = std::make_unique<YFGuiWindow>();
    YFGuiWindow* a = ownedA.get();
    auto ownedB = std::make_unique<YFGuiWindow>();
    YFGuiWindow* b = ownedB.get();
    // Read before registering: the counter's current value becomes the number in the next name.
    const int32_t counter = wm.m_nNameCounter;
    const std::string longName(60, 'x');
    const int32_t idA = wm.RegisterWindow(ownedA, longName);
    const int32_t idB = wm.RegisterWindow(ownedB, "menu_button");
    // The manager took both over.
    EXPECT_EQ(ownedA, nullptr);
    EXPECT_EQ(ownedB, nullptr);
    EXPECT_GT(idA, 0);
    EXPECT_EQ(idB, idA + 1);
    // Only the given name is cut, from 60 to 50 characters; the "win" prefix with its number and
    // colon comes on top.
    EXPECT_EQ(a->m_strName, "win" + std::to_string(counter) + ":" + std::string(50, 'x'));
    EXPECT_EQ(b->m_strName, "win" + std::to_string(counter + 1) + ":menu_button");
    EXPECT_EQ(a->m_nId, idA);
    EXPECT_EQ(wm.FindWindow(idA), a);
    EXPECT_EQ(wm.FindWindow(0), nullptr);
    EXPECT_EQ(wm.FindWindow(idB + 100), nullptr);

    // The same own name twice is fine: the number keeps the registered names apart.
    auto ownedC = std::make_unique<YFGuiWindow>();
    EXPECT_NE(wm.RegisterWindow(ownedC, "menu_button"), 0);
    // An empty pointer is refused before it is numbered.
    const int32_t before = wm.m_nNameCounter;
    std::unique_ptr<YFGuiWindow> none;
    EXPECT_EQ(wm.RegisterWindow(none, "none"), 0);
    EXPECT_EQ(wm.m_nNameCounter, before);
}

TEST_F(WindowManagerTest, RootWindowIsShownAtTheHalfPixelOffset) {
    EXPECT_EQ(root->m_nFlags & (WF_SHOWN | WF_ROOT), WF_SHOWN | WF_ROOT);
    ASSERT_EQ(root->m_hitRects.size(), 1u);
    EXPECT_FLOAT_EQ(root->m_hitRects[0].width, 800.0f);
    EXPECT_FLOAT_EQ(root->m_hitRects[0].height, 600.0f);
    EXPECT_FLOAT_EQ(root->m_fLocalX, -0.5f);
    EXPECT_FLOAT_EQ(root->m_fLocalY, -0.5f);
    EXPECT_NE(root->m_strName.find(":desktop"), std::string::npos);

    wm.SetScreenSize(1024, 768);
    EXPECT_EQ(wm.m_nScreenWidth, 1024);
    // Resizing replaces the root's rectangle; a second one would leave the old area active.
    ASSERT_EQ(root->m_hitRects.size(), 1u);
    EXPECT_FLOAT_EQ(root->m_hitRects[0].width, 1024.0f);
    EXPECT_FLOAT_EQ(root->m_hitRects[0].height, 768.0f);
}

TEST_F(WindowManagerTest, DepthSortIsFrontMostFirstAndLaterIdsWinTies) {
    YFGuiWindow* back = Child(root, 0, 0);
    YFGuiWindow* front = Child(root, 0, 0);
    YFGuiWindow* inner = Child(back, 0, 0);
    YFGuiWindow* hidden = Child(root, 0, 0);
    YFGuiWindow* underHidden = Child(hidden, 0, 0);
    // Only the parent loses its flag. The child under it keeps its own, yet it must drop out of
    // the sort as well.
    hidden->m_nFlags &= ~WF_SHOWN;

    wm.SortWindowsByDepth();
    ASSERT_EQ(wm.GetSortedWindowCount(), 4); // root, back, inner, front: the hidden subtree is out
    EXPECT_EQ(wm.GetSortedWindow(0), front);
    EXPECT_EQ(wm.GetSortedWindow(1), inner);
    EXPECT_EQ(wm.GetSortedWindow(2), back);
    EXPECT_EQ(wm.GetSortedWindow(3), root);
    EXPECT_EQ(wm.GetSortedWindow(4), nullptr);
    EXPECT_EQ(wm.GetSortedWindow(-1), nullptr);
    // The root's children stand one apart, 11 for the first and 12 for the second, and the first
    // grandchild adds 0.1 to its parent. A subtree therefore stays between its parent and the
    // parent's next sibling.
    EXPECT_DOUBLE_EQ(back->m_dDepth, 11.0);
    EXPECT_DOUBLE_EQ(front->m_dDepth, 12.0);
    EXPECT_DOUBLE_EQ(inner->m_dDepth, 11.1);
    EXPECT_FALSE(underHidden->m_bPlaced);

    // Equal depths: the later registered window comes first.
    front->m_nDepthOffset = -1;
    wm.SortWindowsByDepth();
    EXPECT_DOUBLE_EQ(front->m_dDepth, back->m_dDepth);
    EXPECT_EQ(wm.GetSortedWindow(0), inner);
    EXPECT_EQ(wm.GetSortedWindow(1), front);
    EXPECT_EQ(wm.GetSortedWindow(2), back);

    // A window lifted by an offset keeps its children in front of it.
    front->m_nDepthOffset = 0;
    // 11 + 10 = 21 lifts the window over its sibling at 12, and its child follows to 21.1.
    back->m_nDepthOffset = 10;
    wm.SortWindowsByDepth();
    EXPECT_DOUBLE_EQ(back->m_dDepth, 21.0);
    EXPECT_DOUBLE_EQ(inner->m_dDepth, 21.1);
    EXPECT_EQ(wm.GetSortedWindow(0), inner);
    EXPECT_EQ(wm.GetSortedWindow(1), back);
    // Brings back the tied order from before, so that the window destroyed next sits at index 1.
    back->m_nDepthOffset = 0;
    front->m_nDepthOffset = -1;
    wm.SortWindowsByDepth();

    // A window destroyed after the sort leaves a null entry for the rest of the frame.
    wm.DestroyWindow(front->m_nId);
    // The entries are not moved up: the count stays at 4 and the following windows keep their
    // indexes, so a loop over the list stays valid while windows are destroyed.
    EXPECT_EQ(wm.GetSortedWindow(1), nullptr);
    EXPECT_EQ(wm.GetSortedWindow(2), back);
    EXPECT_EQ(wm.GetSortedWindowCount(), 4);
}

TEST_F(WindowManagerTest, ShownInTreeNeedsEveryAncestorUpToTheRoot) {
    YFGuiWindow* parent = Child(root, 0, 0);
    YFGuiWindow* child = Child(parent, 0, 0);
    EXPECT_TRUE(child->IsShownInTree());
    parent->m_nFlags &= ~WF_SHOWN;
    EXPECT_FALSE(child->IsShownInTree());
    parent->SetShown();
    child->m_nFlags &= ~WF_SHOWN;
    // The window's own flag counts as well as those of its ancestors.
    EXPECT_FALSE(child->IsShownInTree());
    child->SetShown();

    // A chain that breaks before a root counts as not shown.
    auto ownedOrphan = std::make_unique<YFGuiWindow>();
    YFGuiWindow* orphan = ownedOrphan.get();
    wm.RegisterWindow(ownedOrphan, "orphan");
    orphan->SetShown();
    EXPECT_FALSE(orphan->IsShownInTree());
    // An id that finds no window breaks the chain just as having no parent does.
    orphan->m_nParentId = 9999;
    EXPECT_FALSE(orphan->IsShownInTree());
}

TEST_F(WindowManagerTest, ScreenToLocalFollowsTheScalesDownTheTree) {
    YFGuiWindow* panel = Child(root, 100.0f, 50.0f);
    panel->m_fLocalScaleX = 2.0f;
    panel->m_fLocalScaleY = 2.0f;
    YFGuiWindow* button = Child(panel, 4.0f, 4.0f);
    button->m_nFlags |= WF_SCALE_WITH_PARENT;

    float x = 110.0f, y = 60.0f;
    ASSERT_EQ(panel->ScreenToLocal(&x, &y), 1);
    // (110 - 100) / 2 = 5 and (60 - 50) / 2 = 5. The root's half-pixel offset does not enter into
    // this conversion.
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    x = 110.0f;
    y = 60.0f;
    ASSERT_EQ(button->ScreenToLocal(&x, &y), 1);
    // The button's position is measured in the panel's scaled units, so 5 - 4 = 1.
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);

    // The way back gives the screen point again.
    float sx = 0.0f, sy = 0.0f;
    ASSERT_EQ(button->LocalToScreen(&sx, &sy, 1.0f, 1.0f), 1);
    // The same steps backwards: 100 + 2 * (4 + 1) = 110 and 50 + 2 * (4 + 1) = 60.
    EXPECT_FLOAT_EQ(sx, 110.0f);
    EXPECT_FLOAT_EQ(sy, 60.0f);

    // Without a way to the root the point stays as it was.
    button->m_nParentId = 9999;
    x = 110.0f;
    y = 60.0f;
    // The coordinates are passed in and out through the same variables, so a caller that ignores
    // the result goes on with the screen point.
    EXPECT_LT(button->ScreenToLocal(&x, &y), 1);
    EXPECT_FLOAT_EQ(x, 110.0f);
    EXPECT_FLOAT_EQ(y, 60.0f);
}

TEST_F(WindowManagerTest, HitTestShiftsTheEdgesByHalfAPixel) {
    YFGuiWindow* window = Child(root, 0, 0, 10.0f, 10.0f);
    // A rectangle from 0 to 10 covers -0.5 up to but not including 9.5, in line with the root's
    // offset of -0.5.
    EXPECT_TRUE(window->HitTest(-0.5f, -0.5f));
    EXPECT_FALSE(window->HitTest(9.5f, 0.0f));
    EXPECT_FALSE(window->HitTest(0.0f, 9.5f));
    EXPECT_TRUE(window->HitTest(9.4f, 9.4f));
    // A closing window takes no more hits, although it is still there and the point is inside it.
    window->MarkClosing();
    EXPECT_FALSE(window->HitTest(1.0f, 1.0f));
    // A window without hit rectangles is never hit.
    YFGuiWindow bare;
    EXPECT_FALSE(bare.HitTest(0.0f, 0.0f));
}

TEST_F(WindowManagerTest, CloseDestroysTheSubtreeWhenTheQueueIsDrained) {
    YFGuiWindow* parent = Child(root, 0, 0);
    YFGuiWindow* child = Child(parent, 0, 0);
    // The ids are saved now because both pointers dangle after the dispatch.
    const int32_t parentId = parent->m_nId;
    const int32_t childId = child->m_nId;
    const int32_t count = wm.GetWindowCount();

    parent->Close();
    parent->Close(); // the second destroy finds nothing
    // Close() alone leaves the window in place, so code that is still running in one of its
    // methods can finish.
    EXPECT_NE(wm.FindWindow(parentId), nullptr);
    EXPECT_EQ(wm.DispatchEvents(), 1);
    EXPECT_EQ(wm.FindWindow(parentId), nullptr);
    EXPECT_EQ(wm.FindWindow(childId), nullptr);
    EXPECT_EQ(wm.GetWindowCount(), count - 2);
    EXPECT_EQ(root->GetChildCount(), 0);
}

// Counts the events it receives and answers its own first one with another to itself.
class EchoWindow : public YFGuiWindow {
public:
    bool OnNotify(const YFWindowEvent& event) override {
        received.push_back(event.code);
        // Only 100 is answered. Answering 101 too would refill the queue each time, and the
        // dispatch below would never come to an end.
        if (event.code == 100)
            PostEvent(m_nId, 101, 0, 0, 0, 0);
        return true;
    }
    std::vector<int32_t> received;
};

TEST_F(WindowManagerTest, EventsPostedWhileDispatchingArriveInTheSameCall) {
    auto ownedEcho = std::make_unique<EchoWindow>();
    EchoWindow* echo = ownedEcho.get();
    const int32_t id = wm.RegisterWindow(ownedEcho, "echo");
    wm.PostEvent(id, 0, 100, 1, 2, 3, 4);
    wm.PostEvent(id + 500, 0, 100, 0, 0, 0, 0); // no such window: dropped
    wm.DispatchEvents();
    EXPECT_EQ(echo->received, (std::vector<int32_t>{100, 101}));
}

TEST_F(WindowManagerTest, DragMovesTheWindowUntilAButtonGoesUp) {
    YFGuiWindow* window = Child(root, 100.0f, 100.0f);
    window->m_nFlags |= WF_DRAGGABLE;
    // The press is in window coordinates, and (10, 20) becomes the point by which the window is
    // held.
    EXPECT_TRUE(window->OnButtonDown(10.0f, 20.0f, 0, 0));
    EXPECT_TRUE(wm.IsDragging());
    EXPECT_FALSE(wm.BeginDrag(window->m_nId, 0.0f, 0.0f)); // one capture at a time

    YFInputEvent move;
    move.kind = YFInputEvent::kMouseMove;
    move.x = 300.0f;
    move.y = 200.0f;
    wm.UpdateDrag(move);
    // The window keeps its hold point under the pointer: 300 - 10 = 290 and 200 - 20 = 180.
    EXPECT_FLOAT_EQ(window->m_fLocalX, 290.0f);
    EXPECT_FLOAT_EQ(window->m_fLocalY, 180.0f);
    EXPECT_TRUE(wm.IsDragging());

    YFInputEvent up = move;
    up.kind = YFInputEvent::kRButtonUp;
    up.x = 310.0f;
    // The release first moves the window to its own position, 310 - 10 = 300, and then ends the
    // drag. The right button does this as well.
    wm.UpdateDrag(up);
    EXPECT_FLOAT_EQ(window->m_fLocalX, 300.0f);
    EXPECT_FALSE(wm.IsDragging());
}

TEST_F(WindowManagerTest, InputTransparentWindowsLetInputPass) {
    YFGuiWindow* window = Child(root, 0, 0);
    // By default a window reports input as handled, which keeps it from going further; the
    // transparent flag turns each of these answers to false.
    EXPECT_TRUE(window->OnButtonUp(0, 0, 0, 0));
    EXPECT_TRUE(window->OnWheel(0, 0, 1.0f, 0));
    window->m_nFlags |= WF_INPUT_TRANSPARENT;
    EXPECT_FALSE(window->OnButtonDown(0, 0, 0, 0));
    EXPECT_FALSE(window->OnButtonUp(0, 0, 0, 0));
    EXPECT_FALSE(window->OnPointerMove(0, 0, 0));
    EXPECT_FALSE(window->OnWheel(0, 0, 1.0f, 0));
}

// Counts its updates.
class CountingWindow : public YFGuiWindow {
public:
    void Update(float time) override {
        ++updates;
        lastTime = time;
    }
    int updates = 0;
    float lastTime = -1.0f;
};

TEST_F(WindowManagerTest, UpdateWindowsPlacesShownWindowsAndUpdatesEveryWindow) {
    YFGuiWindow* panel = Child(root, 100.0f, 50.0f);
    auto ownedHidden = std::make_unique<CountingWindow>();
    CountingWindow* hidden = ownedHidden.get();
    // This window is never set to shown. It gets no place on the screen, but its Update() still
    // runs once with the current GUI time.
    wm.RegisterWindow(ownedHidden, "hidden");
    panel->AddChild(hidden->m_nId, 10.0f, 10.0f);
    wm.m_fGuiTime = 2.5f;
    wm.UpdateWindows();
    EXPECT_TRUE(panel->m_bPlaced);
    // 100 - 0.5 = 99.5.
    EXPECT_FLOAT_EQ(panel->m_fScreenX, 99.5f); // the root's half-pixel offset
    EXPECT_FLOAT_EQ(panel->m_fScreenY, 49.5f);
    EXPECT_FALSE(hidden->m_bPlaced);
    EXPECT_EQ(hidden->updates, 1);
    EXPECT_FLOAT_EQ(hidden->lastTime, 2.5f);
}

TEST_F(WindowManagerTest, ReplacingTheStateWindowTwiceDestroysBothOlderOnesInOrder) {
    auto firstOwned = std::make_unique<CountingWindow>();
    auto secondOwned = std::make_unique<CountingWindow>();
    auto thirdOwned = std::make_unique<CountingWindow>();
    CountingWindow* first = firstOwned.get();
    CountingWindow* third = thirdOwned.get();
    ASSERT_EQ(wm.SetStateWindow(firstOwned), first);
    EXPECT_EQ(firstOwned, nullptr);
    const int32_t firstId = first->m_nId;
    EXPECT_NE(first->m_strName.find(":state_win"), std::string::npos);
    EXPECT_EQ(first->GetParent(), root);
    // The same window again: nothing changes, and the manager keeps owning it.
    std::unique_ptr<CountingWindow> again(first);
    EXPECT_EQ(wm.SetStateWindow(again), first);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(wm.m_nStateWindowId, firstId);
    // Setting the same window again must not add it to the root a second time.
    EXPECT_EQ(root->GetChildCount(), 1);

    // The previous window is not deleted here; a destroy event is queued for it. The next
    // replacement queues a second one without losing the first.
    const int32_t secondId = wm.SetStateWindow(secondOwned)->m_nId;
    wm.SetStateWindow(thirdOwned);
    EXPECT_EQ(wm.m_pStateWindow, third);
    EXPECT_NE(wm.FindWindow(firstId), nullptr); // destroyed at the next dispatch
    YFWindowEvent event;
    // Popping shows the order of the two events, older window first, but also takes them off the
    // queue.
    ASSERT_TRUE(wm.PopEvent(&event));
    EXPECT_EQ(event.target, firstId);
    ASSERT_TRUE(wm.PopEvent(&event));
    EXPECT_EQ(event.target, secondId);
    // Puts the two events back in the same order so that the dispatch can carry them out.
    wm.PushEvent(YFWindowEvent{firstId, firstId, WE_DESTROY, 0, 0, 0, 0});
    wm.PushEvent(YFWindowEvent{secondId, secondId, WE_DESTROY, 0, 0, 0, 0});
    wm.DispatchEvents();
    EXPECT_EQ(wm.FindWindow(firstId), nullptr);
    EXPECT_EQ(wm.FindWindow(secondId), nullptr);
    EXPECT_EQ(wm.FindWindow(third->m_nId), third);
    EXPECT_EQ(root->GetChildCount(), 1);

    // Null takes the current state window away without a successor.
    wm.SetStateWindow(nullptr);
    wm.DispatchEvents();
    EXPECT_EQ(wm.m_pStateWindow, nullptr);
    EXPECT_EQ(root->GetChildCount(), 0);
}

TEST_F(WindowManagerTest, DecorationRootScalesToTheRootAndForgetsItsImages) {
    auto ownedDeco = std::make_unique<YFDecoRootWindow>();
    YFDecoRootWindow* deco = ownedDeco.get();
    const int32_t id = wm.RegisterWindow(ownedDeco, "decoroot");
    deco->SetShown();
    root->AddChild(id, 0, 0);
    wm.SetScreenSize(1600, 1200);
    // The scale follows the root's size only when the layout is updated, so this call comes after
    // the resize. 1600 / 800 and 1200 / 600 both give 2.
    deco->UpdateLayout();
    EXPECT_FLOAT_EQ(deco->m_fLocalScaleX, 2.0f);
    EXPECT_FLOAT_EQ(deco->m_fLocalScaleY, 2.0f);

    YFGuiWindow* image = Child(deco, 0, 0);
    // The table maps a name to a window id, not to a pointer.
    deco->m_imageTable["title"] = image->m_nId;
    EXPECT_EQ(deco->FindImageWindow("title"), image);
    // An unknown name gives -6. A known one removes both the table entry and the window, and the
    // child count drops without a dispatch.
    EXPECT_EQ(deco->RemoveImage("none"), -6);
    EXPECT_EQ(deco->RemoveImage("title"), 1);
    EXPECT_EQ(deco->FindImageId("title"), 0);
    EXPECT_EQ(deco->GetChildCount(), 0);

    // Destroying everything deletes the decoration root; its own clean-up finds nothing left.
    Child(deco, 0, 0);
    // TearDown() clears the manager once more after this, so destroying all windows has to work on
    // an empty manager too.
    wm.DestroyAllWindows();
    EXPECT_EQ(wm.GetWindowCount(), 0);
    EXPECT_EQ(wm.GetRootWindow(), nullptr);
}

} // namespace
