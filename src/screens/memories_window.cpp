/*
 * Shows pages of memory thumbnails and reports which one the player picked. Records are collected
 * per page with AddMemory, and BuildCurrentPage turns those of the current page into pictures and
 * buttons, so records added later appear only after another build. OnNotify either switches pages,
 * which rebuilds the contents, or leaves an answer in the shared module state for callers to poll.
 * Returning closes the window, while picking a memory leaves it open to be hidden and shown again.
 */
#include "screens/memories_window.h"

#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "screens/screen_support.h"

namespace {

// The position in this table is the page number. It must match the order of kPageCaptions, and it
// also indexes m_pages and m_pageButtonIds.
constexpr const char* kPageKeys[YFQmMemoriesWindow::kPageCount] = {"common", "nel", "dun", "hob", "bex"};
// Four full-width characters each.
constexpr const char* kPageCaptions[YFQmMemoriesWindow::kPageCount] = {"　共通　", "　ネル　", "　ダン　",
                                                                       "　ホブ　", "ベックス"};

struct MemoriesModule {
    int32_t openId = 0;
    bool finished = false;
    std::string word;
    std::string first;
    std::string second;
};

MemoriesModule& Module() {
    static MemoriesModule module;
    return module;
}

void PlayMemoriesSE(const char* file) {
    yf::screens::PlayScreenSE(file, 100.0f, 0.0f);
}

} // namespace

const std::string* YFQmMemoriesWindow::PageCaption(int32_t page) {
    // The captions are converted once, at the first call, and kept in a static list, so the
    // returned pointers stay valid while the program runs.
    static const std::vector<std::string> captions = [] {
        std::vector<std::string> texts;
        for (const char* caption : kPageCaptions)
            texts.push_back(yf::platform::Sjis(caption));
        return texts;
    }();
    return page >= 0 && page < kPageCount ? &captions[static_cast<size_t>(page)] : nullptr;
}

int32_t YFQmMemoriesWindow::PageOfKey(const std::string& key) {
    for (int32_t i = 0; i < kPageCount; ++i) {
        if (key == kPageKeys[i])
            return i;
    }
    return -1;
}

void YFQmMemoriesWindow::UpdateLayout() {
    FitToScreenLayout(*this, 800.0f, 600.0f);
}

// Makes only what all pages share. Thumbnails, the page label and the title come from
// BuildCurrentPage, which can run repeatedly without touching these parts.
void YFQmMemoriesWindow::Build() {
    YFWindowManager& manager = YFWindowManager::Instance();
    m_nFlags |= WF_SHOWN;
    AddHitRect(YFGuiRect{0.0f, 0.0f, 800.0f, 600.0f});
    BuildWindowFrame(*this, 0.0f, 0.0f, 800.0f, 600.0f, 0xFFFFFFFF, &m_frameParts);
    auto makeButton = [this, &manager](float width, const std::string& caption, const std::string& name) {
        auto button = std::make_unique<YFTextButton>();
        button->BuildTextButton(m_nId, width, 24.0f, caption, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF808080);
        return manager.RegisterWindow(button, name);
    };
    m_nReturnButtonId = makeButton(112.0f, yf::platform::Sjis("　　戻る　　"), "memories_ok_btn");
    if (m_nReturnButtonId != 0)
        AddChild(m_nReturnButtonId, 672.0f, 552.0f);
    for (int32_t k = 0; k < kPageCount; ++k) {
        std::string caption, name;
        // Four full-width characters take 8 bytes in Shift-JIS, so these captions already fill the
        // %8s field and get no padding.
        FormatText(caption, 30, "%8s", PageCaption(k)->c_str());
        FormatText(name, 30, "memories_page_btn:%d", k);
        m_pageButtonIds[k] = makeButton(80.0f, caption, name);
        // Buttons 80 wide at a step of 96 leave gaps of 16: page 0 starts at 300 and page 4 at
        // 684, ending at 764.
        if (m_pageButtonIds[k] != 0)
            AddChild(m_pageButtonIds[k], 300.0f + 96.0f * static_cast<float>(k), 16.0f);
    }
}

int32_t YFQmMemoriesWindow::AddMemory(int32_t page, const YFQmMemoryRecord& record) {
    if (page < 0 || page >= kPageCount)
        return -1;
    m_pages[page].push_back(record);
    return 1;
}

// Both id lists are emptied after their windows and parts are removed, so a second call in a row
// finds nothing to do. The records in m_pages stay, which lets the page be built again.
void YFQmMemoriesWindow::ClearCurrentPage() {
    YFWindowManager& manager = YFWindowManager::Instance();
    for (int32_t id : m_memoryButtonIds)
        manager.DestroyWindow(id);
    m_memoryButtonIds.clear();
    for (int32_t id : m_pageParts)
        RemovePart(id);
    m_pageParts.clear();
}

void YFQmMemoriesWindow::BuildCurrentPage() {
    YFWindowManager& manager = YFWindowManager::Instance();
    m_nFlags |= WF_SHOWN;
    // The old contents must go first; otherwise each rebuild would lay another set of thumbnails
    // and texts over the last.
    ClearCurrentPage();
    // m_nCurrentPage is used as an index without a check, so whoever sets it must keep it within 0
    // to kPageCount - 1.
    for (const YFQmMemoryRecord& record : m_pages[m_nCurrentPage]) {
        m_pageParts.push_back(AddImagePartRect(record.m_strGroup, record.m_strPicture, record.m_dest, 0.0f,
                                               record.m_src, 0.0f, 0xFFFFFFFF));
        // An unseen memory still shows the picture its record names, but gets no button and so
        // cannot answer a click.
        if (!record.m_bSeen)
            continue;
        auto button = std::make_unique<YFQmMemoryButton>();
        button->SetOwnerAndSize(m_nId, record.m_dest.width, record.m_dest.height);
        button->m_strEvent1 = record.m_strEvent1;
        button->m_strEvent2 = record.m_strEvent2;
        button->AddImage(false, "", "", 0.0f, 0.0f, record.m_dest.width, record.m_dest.height, 0.0f, 0.0f,
                         0.0f, 0.0f, 0.0f, 0.0f, 0x80FFFFFF);
        const int32_t id = manager.RegisterWindow(button, "memory_btn");
        // If registration fails the picture stays without a button, and no 0 enters
        // m_memoryButtonIds.
        if (id == 0)
            continue;
        AddChild(id, record.m_dest.x, record.m_dest.y);
        m_memoryButtonIds.push_back(id);
    }
    const YFTextMetrics text = yf::screens::ScreenTextMetrics("16dot", 16.0f);
    for (int32_t k = 0; k < kPageCount; ++k) {
        const float x = 300.0f + 96.0f * static_cast<float>(k);
        const bool current = k == m_nCurrentPage;
        // The current page's button is hidden and its caption drawn as plain text in the same
        // place, while the other page buttons are shown. This also brings back the button of the
        // page just left.
        if (m_pageButtonIds[k] != 0)
            manager.ShowWindow(m_pageButtonIds[k], !current);
        if (current)
            m_pageParts.push_back(
                AddSpacedTextPart(*PageCaption(k), x + 8.0f, 20.0f, text, 1.0f, 0xFFFFFFFF, 0.0f));
    }
    const std::string title = yf::platform::Sjis("ＭＥＭＯＲＩＥＳ－") + *PageCaption(m_nCurrentPage);
    m_pageParts.push_back(AddSpacedTextPart(title, 32.0f, 16.0f, text, 1.0f, 0xFFFFFFFF, 0.0f));
}

bool YFQmMemoriesWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code != WE_CLICKED)
        return false;
    MemoriesModule& module = Module();
    if (m_nReturnButtonId != 0 && event.sender == m_nReturnButtonId) {
        PlayMemoriesSE("qmse03.wvc");
        module.word = "return";
        // The words of an earlier pick are cleared so that they are not reported along with
        // "return".
        module.first.clear();
        module.second.clear();
        module.finished = true;
        Close();
        module.openId = 0;
        return true;
    }
    for (int32_t k = 0; k < kPageCount; ++k) {
        if (m_pageButtonIds[k] != 0 && event.sender == m_pageButtonIds[k]) {
            m_nCurrentPage = k;
            PlayMemoriesSE("qmse03.wvc");
            // The rebuild replaces the lists of memory buttons and parts, so the handler returns
            // straight after it. Changing pages leaves the finished flag and the stored answer
            // alone.
            BuildCurrentPage();
            return true;
        }
    }
    for (int32_t id : m_memoryButtonIds) {
        if (id != event.sender)
            continue;
        // The words are read from the button itself, so no link back to the record is needed. If
        // the id no longer leads to a memory button, the click counts as unhandled.
        auto* button = dynamic_cast<YFQmMemoryButton*>(YFWindowManager::Instance().FindWindow(id));
        if (!button)
            return false;
        PlayMemoriesSE("qmse07.wvc");
        module.word = "event";
        module.first = button->m_strEvent1;
        module.second = button->m_strEvent2;
        // The window is not closed and openId is kept, so HideMemoriesWindow and ShowMemoriesPage
        // can still reach this gallery, with its records and current page.
        module.finished = true;
        return true;
    }
    return false;
}

void OpenMemoriesWindow() {
    MemoriesModule& module = Module();
    // Only the flag is reset. The words of the last answer stay until the next one, so callers
    // should wait for the flag before reading them.
    module.finished = false;
    if (module.openId != 0 && FindMemoriesWindow())
        return;
    module.openId = 0;
    auto ownedWindow = std::make_unique<YFQmMemoriesWindow>();
    YFQmMemoriesWindow* window = ownedWindow.get();
    module.openId =
        yf::screens::OpenUnderRoot(std::move(ownedWindow), "memories_win", [window] { window->Build(); });
}

YFQmMemoriesWindow* FindMemoriesWindow() {
    const int32_t id = Module().openId;
    return id == 0 ? nullptr : dynamic_cast<YFQmMemoriesWindow*>(YFWindowManager::Instance().FindWindow(id));
}

void ShowMemoriesPage() {
    Module().finished = false;
    if (YFQmMemoriesWindow* window = FindMemoriesWindow())
        window->BuildCurrentPage();
}

bool IsMemoriesFinished() {
    return Module().finished;
}

// Writes through all three pointers without a check, so each must point to a string. Reading does
// not clear the answer or the flag.
void GetMemoriesResult(std::string* word, std::string* first, std::string* second) {
    const MemoriesModule& module = Module();
    *word = module.word;
    *first = module.first;
    *second = module.second;
}

void HideMemoriesWindow() {
    if (YFQmMemoriesWindow* window = FindMemoriesWindow()) {
        // The page contents are removed, not just hidden; ShowMemoriesPage builds them again from
        // the records and sets WF_SHOWN.
        window->ClearCurrentPage();
        window->m_nFlags &= ~WF_SHOWN;
    }
}

void CloseMemoriesWindow() {
    if (YFQmMemoriesWindow* window = FindMemoriesWindow())
        window->Close();
}
