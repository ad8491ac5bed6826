#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_button.h"
#include "gui/windows/picture_window.h"

// One memory of the gallery, as the script gave it.
struct YFQmMemoryRecord {
    bool m_bSeen = false; // only seen memories can be clicked
    std::string m_strGroup;
    std::string m_strPicture;
    YFGuiRect m_dest; // in the 800 x 600 design space
    YFGuiRect m_src;
    std::string m_strEvent1;
    std::string m_strEvent2;
};

// The button over a seen memory's thumbnail; it carries the memory's two event words.
class YFQmMemoryButton : public YFPictureButton {
public:
    YFQmMemoryButton() = default;
    ~YFQmMemoryButton() override = default;

    std::string m_strEvent1;
    std::string m_strEvent2;
};

// The memories gallery: five pages of thumbnails (a common page and one per character) with page
// buttons along the top and a return button; a seen memory answers with its two event words.
class YFQmMemoriesWindow : public YFPictureWindow {
public:
    static constexpr int32_t kPageCount = 5;

    YFQmMemoriesWindow() = default;
    ~YFQmMemoriesWindow() override = default;

    void UpdateLayout() override;
    bool OnNotify(const YFWindowEvent& event) override;

    // The frame, the return button and the five page buttons.
    void Build();
    // 1, or -1 (nothing added) for a page outside 0..4. The page shows it from its next build.
    int32_t AddMemory(int32_t page, const YFQmMemoryRecord& record);
    // Shows the window with the current page's thumbnails, buttons, page label and title.
    void BuildCurrentPage();
    // Removes the current page's thumbnails, texts and buttons.
    void ClearCurrentPage();

    // The page's caption (Shift-JIS), or null outside 0..4.
    static const std::string* PageCaption(int32_t page);
    // "common" 0, "nel" 1, "dun" 2, "hob" 3, "bex" 4, compared exactly; -1 for any other key.
    static int32_t PageOfKey(const std::string& key);

    std::vector<YFQmMemoryRecord> m_pages[kPageCount];
    int32_t m_pageButtonIds[kPageCount] = {};
    int32_t m_nReturnButtonId = 0;
    std::vector<int32_t> m_frameParts;
    std::vector<int32_t> m_pageParts;
    std::vector<int32_t> m_memoryButtonIds;
    int32_t m_nCurrentPage = 0;
};

// The gallery's module: one gallery at a time.
void OpenMemoriesWindow();
YFQmMemoriesWindow* FindMemoriesWindow();
// Clears the finished flag and, with an open gallery, builds and shows its current page.
void ShowMemoriesPage();
bool IsMemoriesFinished();
// "return" with two empty strings, or "event" with the chosen memory's words.
void GetMemoriesResult(std::string* word, std::string* first, std::string* second);
void HideMemoriesWindow();
// Closes the open gallery; its id and the finished flag stay.
void CloseMemoriesWindow();
