// The memories gallery: memories added by the script on their pages, seen ones answering with
// their event words, page changes, hiding and showing again, and the return.
#include "screen_fixture.h"
#include "screens/memories_window.h"

namespace {

using yf::test::ScreenFixture;

class MemoriesTest : public ScreenFixture {
protected:
    static void ClickButton(int32_t id) { ClickWindow(YFWindowManager::Instance().FindWindow(id)); }
};

TEST_F(MemoriesTest, ASeenMemoryAnswersWithItsWordsAndTheGalleryStays) {
    Exec("yfMemoriesInit() "
         "yfMemoriesAddMemory('common', 'seen', 'deco', 'mem1.pic', 'opening', 'ev', 100, 100, 160, 120, 0, "
         "0, 160, 120) "
         "yfMemoriesAddMemory('common', 'unseen', 'deco', 'mem2.pic', 'battle', 'ev', 300, 100, 160, 120, 0, "
         "0, 160, 120) "
         "yfMemoriesAddMemory('nel', 'seen', 'deco', 'mem3.pic', 'nel1', 'ev', 100, 300, 160, 120, 0, 0, "
         "160, 120)");
    ClickAt(3, 380.0f, 160.0f); // the unseen one: a thumbnail without a button
    ClickAt(5, 180.0f, 160.0f);
    Exec("w, a, b = yfMemoriesWait()");
    EXPECT_EQ(Global("w"), "event");
    EXPECT_EQ(Global("a"), "opening");
    EXPECT_EQ(Global("b"), "ev");
    YFQmMemoriesWindow* window = FindMemoriesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_memoryButtonIds.size(), 1u);
    EXPECT_EQ(window->m_pageParts.size(), 2u + 2u); // two thumbnails, page label, title
    EXPECT_EQ(SpriteText(window->m_pageParts.back()), Sjis("ＭＥＭＯＲＩＥＳ－　共通　"));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"qmse07.wvc"});

    // Hidden while the event plays; the next wait shows the same page again. Page 1 then holds
    // its own memory; the return closes the gallery.
    Exec("yfMemoriesHide()");
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(window->m_memoryButtonIds.empty());
    At(3, [window] { ClickButton(window->m_pageButtonIds[1]); });
    At(6, [window] {
        EXPECT_EQ(window->m_nCurrentPage, 1);
        EXPECT_FALSE(YFWindowManager::Instance().FindWindow(window->m_pageButtonIds[1])->IsShown());
        EXPECT_EQ(window->m_memoryButtonIds.size(), 1u);
        ClickButton(window->m_nReturnButtonId);
    });
    Exec("w, a, b = yfMemoriesWait()");
    EXPECT_EQ(Global("w"), "return");
    EXPECT_EQ(Global("a"), "");
    EXPECT_EQ(FindMemoriesWindow(), nullptr);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"qmse03.wvc", "qmse03.wvc"}));
    Exec("yfMemoriesEnd()"); // nothing left to close
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MemoriesTest, AddMemoryRefusesPagesOutsideTheFive) {
    OpenMemoriesWindow();
    YFQmMemoriesWindow* window = FindMemoriesWindow();
    ASSERT_NE(window, nullptr);
    YFQmMemoryRecord record;
    EXPECT_EQ(window->AddMemory(5, record), -1);
    EXPECT_EQ(window->AddMemory(-1, record), -1);
    EXPECT_EQ(window->AddMemory(4, record), 1);
    EXPECT_EQ(window->m_pages[4].size(), 1u);
    EXPECT_EQ(YFQmMemoriesWindow::PageOfKey("Common"), -1);
    EXPECT_EQ(YFQmMemoriesWindow::PageOfKey("bex"), 4);
    CloseMemoriesWindow();
    Frames(1);
    EXPECT_EQ(FindMemoriesWindow(), nullptr);
}

} // namespace
