/*
 * Shows the save slots as rows of buttons and loads or saves the clicked one. OpenSaveListWindow
 * creates the window, Build lays it out, and BuildRows fills it from what ReadSlot finds in each
 * file. Clicks arrive in OnNotify, which hands them to LoadSlot or SaveSlot. The outcome leaves by
 * two ways: an event posted to the owner, and a module record that Finish fills for callers that
 * poll. Read GetSaveListResult only after IsSaveListFinished turns true, because opening a list
 * does not reset the old result.
 */
#include "screens/save_list_window.h"

#include "game/data/battle_data.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "io/game_path.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "runtime/run_log.h"
#include "screens/screen_support.h"

namespace {

// Kept apart from the window so that the result can still be read after the window has closed. An
// openId of 0 means that no list is open.
struct SaveListModule {
    int32_t openId = 0;
    bool finished = false;
    int32_t result = 0;
};

SaveListModule& Module() {
    static SaveListModule module;
    return module;
}

// The text is logged as UTF-8 but converted to Shift-JIS for the box. Callers that ask for the box
// through `shown` must test it for null before use.
void ShowNotice(float width, float height, const char* utf8, int32_t kind, YFMessageBox** shown = nullptr) {
    yf::WriteRunLog(std::string("savelist notice ") + utf8);
    YFMessageBox* box =
        YFMessageBox::Open(YFMessageBox::Centred(width, height), {yf::platform::Sjis(utf8)}, kind);
    if (shown)
        *shown = box;
}

} // namespace

std::string SaveSlotFileName(int32_t slot) {
    return yf::SaveFileName(slot);
}

// Both early returns leave `usable` false and `chapter` empty, which is what BuildRows relies on
// to disable a row in load mode.
YFQmSaveListWindow::SlotText YFQmSaveListWindow::ReadSlot(int32_t slot) {
    using yf::platform::Sjis;
    SlotText text;
    // Slots count from 0 but are shown from 1: slot 0 gives " 1." and slot 9 gives "10.", the
    // padding keeping both equally wide.
    FormatText(text.label, 64, "%2d.", slot + 1);
    const std::string fileName = SaveSlotFileName(slot);
    if (!yf::ResolveGamePath(fileName)) {
        text.label += Sjis(" 未 使 用");
        return text;
    }
    // The slot's time and chapter come from its header alone (a foreign file is refused by its
    // first tag). A file damaged after its header is listed all the same: its load fails as a
    // whole and leaves the running game as it was.
    YFQmSaveHeader header;
    if (ReadSaveHeader(fileName, &header) < 1) {
        text.label += Sjis(" 未 使 用");
        return text;
    }
    std::string time;
    FormatText(time, 64, " %04d/%02d/%02d %02d:%02d", header.m_year, header.m_month, header.m_day,
               header.m_hour, header.m_minute);
    text.label += time;
    std::string chapter;
    // Integer division puts each hundred scenario numbers into one chapter: 99 gives 0 + 1 = 1,
    // and 250 gives 2 + 1 = 3. The digits are widened afterwards.
    FormatText(chapter, 64, Sjis("第%d章").c_str(), header.m_scenario / 100 + 1);
    ToFullWidth(text.chapter, chapter);
    text.usable = true;
    return text;
}

void YFQmSaveListWindow::UpdateLayout() {
    FitToScreenLayout(*this, 800.0f, 600.0f);
}

// Must run after the window is registered, because m_nId is handed to the buttons as their owner
// and their clicks come back through it.
void YFQmSaveListWindow::Build(int32_t ownerId, int32_t mode) {
    using yf::platform::Sjis;
    m_nMode = mode;
    m_nOwnerId = ownerId;
    m_nFlags |= WF_SHOWN;
    // The hit area spans the whole 800 by 600 layout, not just the 500 by 500 frame drawn at (150,
    // 50).
    AddHitRect(YFGuiRect{0.0f, 0.0f, 800.0f, 600.0f});
    BuildWindowFrame(*this, 150.0f, 50.0f, 500.0f, 500.0f, 0xA0FFFFFF, &m_frameParts);
    auto cancel = std::make_unique<YFTextButton>();
    cancel->BuildTextButton(m_nId, 96.0f, 24.0f, Sjis("キャンセル"), 0xC0FFFFFF, 0xFFFFFFFF, 0xFF808080);
    m_nCancelButtonId = YFWindowManager::Instance().RegisterWindow(cancel, "savelist_cancel_btn");
    if (m_nCancelButtonId != 0)
        AddChild(m_nCancelButtonId, 538.0f, 510.0f);
    const YFTextMetrics text = yf::screens::ScreenTextMetrics("16dot", 16.0f);
    AddSpacedTextPart(Sjis(m_nMode == kModeLoad ? "ゲームをロードします" : "ゲームをセーブします"), 174.0f,
                      66.0f, text, 1.0f, 0xFFFFFFFF, 0.0f);
    BuildRows();
}

// Can be called again at any time: the old buttons are destroyed first. m_rowButtonIds gets
// exactly one entry per slot, because OnNotify takes the index in it as the slot number.
void YFQmSaveListWindow::BuildRows() {
    YFWindowManager& manager = YFWindowManager::Instance();
    for (int32_t id : m_rowButtonIds) {
        if (id != 0)
            manager.DestroyWindow(id);
    }
    m_rowButtonIds.clear();
    const YFTextMetrics text = yf::screens::ScreenTextMetrics("16dot", 16.0f);
    for (int32_t i = 0; i < yf::kSaveSlotCount; ++i) {
        if (SaveSlotFileName(i).empty()) {
            // The 0 holds the slot's place, so that later rows keep their index.
            m_rowButtonIds.push_back(0);
            continue;
        }
        const SlotText slot = ReadSlot(i);
        auto button = std::make_unique<YFTextButton>();
        button->BuildTextButton(m_nId, 468.0f, 32.0f, "", 0xC0FFFFFF, 0xFFFFFFFF, 0xFF808080);
        // Only load mode disables unusable slots. In save mode an empty slot stays clickable,
        // since it is a valid target for a new save.
        if (m_nMode == kModeLoad && !slot.usable) {
            button->SetDisabled(true);
            button->AddSpacedTextPart(slot.label, 16.0f, 8.0f, text, 0.5f, 0xFF808080, 0.0f);
        } else {
            button->AddSpacedText(true, slot.label, 16.0f, 8.0f, text, 0.5f, 0xFFFFFFFF, 0.0f);
            button->AddSpacedText(false, slot.label, 16.0f, 9.0f, text, 0.5f, 0xFFFFFFFF, 0.0f);
            button->AddSpacedText(true, slot.chapter, 208.0f, 8.0f, text, 1.0f, 0xFFFFFFFF, 0.0f);
            button->AddSpacedText(false, slot.chapter, 208.0f, 9.0f, text, 1.0f, 0xFFFFFFFF, 0.0f);
        }
        const int32_t id = manager.RegisterWindow(button, "savelist_item_btn");
        // Rows are 32 high at a pitch of 40, leaving gaps of 8: row 0 sits at y = 98, row 3 at 98
        // + 120 = 218.
        if (id != 0)
            AddChild(id, 166.0f, 98.0f + 40.0f * static_cast<float>(i));
        m_rowButtonIds.push_back(id);
    }
}

// Clearing openId lets the next OpenSaveListWindow create a new list. The callers post the owner's
// event before they come here.
void YFQmSaveListWindow::Finish(int32_t result) {
    Close();
    SaveListModule& module = Module();
    module.finished = true;
    module.openId = 0;
    module.result = result;
}

// A failed load leaves the list open, so another slot can be tried. A successful one finishes at
// once without waiting for the notice, which has no button and closes by itself.
void YFQmSaveListWindow::LoadSlot(const std::string& fileName) {
    if (LoadSaveFile(yf::screens::ScreenGameData(), fileName) < 1) {
        ShowNotice(400.0f, 200.0f, "ロードに失敗しました。", YFMessageBox::kKindOk);
        return;
    }
    YFMessageBox* notice = nullptr;
    ShowNotice(350.0f, 150.0f, "ロードしました。", YFMessageBox::kKindNoButton, &notice);
    if (notice)
        notice->SetAutoClose(1.5f);
    yf::screens::PlayScreenSE("qmse07.wvc");
    if (m_nOwnerId != 0)
        PostEvent(m_nOwnerId, kEventFinished, 0, 0, kResultLoaded, 0);
    Finish(kResultLoaded);
}

// Unlike LoadSlot, success does not finish the list here: that waits for the player to confirm the
// notice. The rows are rebuilt first so that the overwritten slot shows its new time behind the
// box.
void YFQmSaveListWindow::SaveSlot(const std::string& fileName) {
    if (WriteSaveFile(yf::screens::ScreenGameData(), fileName) < 1) {
        ShowNotice(400.0f, 200.0f, "セーブに失敗しました。", YFMessageBox::kKindOk);
        return;
    }
    BuildRows();
    yf::screens::PlayScreenSE("qmse07.wvc");
    YFMessageBox* notice = nullptr;
    ShowNotice(400.0f, 200.0f, "セーブに成功しました。", YFMessageBox::kKindOk, &notice);
    // Routes the box's button back to this window as kEventFinished with kResultSaved, which
    // OnNotify turns into the owner's event and Finish.
    if (notice)
        notice->SetButtonEvent(0, m_nId, kEventFinished, kResultSaved);
}

bool YFQmSaveListWindow::OnNotify(const YFWindowEvent& event) {
    // The same event code is used inwards, from the save notice to this window, and outwards, from
    // this window to its owner. The result in param3 is checked too, so other uses of the code
    // fall through.
    if (event.code == kEventFinished && event.param3 == kResultSaved) {
        if (m_nOwnerId != 0)
            PostEvent(m_nOwnerId, kEventFinished, 0, 0, kResultSaved, 0);
        Finish(kResultSaved);
        return true;
    }
    if (event.code != WE_CLICKED)
        return false;
    if (m_nCancelButtonId != 0 && event.sender == m_nCancelButtonId) {
        yf::screens::PlayScreenSE("qmse03.wvc");
        if (m_nOwnerId != 0)
            PostEvent(m_nOwnerId, kEventFinished, 0, 0, kResultCancelled, 0);
        Finish(kResultCancelled);
        return true;
    }
    // The row index is the slot number. Entries of 0 are skipped, so a sender of 0 cannot match a
    // row that has no button.
    for (size_t i = 0; i < m_rowButtonIds.size(); ++i) {
        const std::string fileName = SaveSlotFileName(static_cast<int32_t>(i));
        if (m_rowButtonIds[i] == 0 || m_rowButtonIds[i] != event.sender || fileName.empty())
            continue;
        if (m_nMode == kModeLoad)
            LoadSlot(fileName);
        else
            SaveSlot(fileName);
        // Leave the loop at once: SaveSlot may have rebuilt m_rowButtonIds, so the clicked
        // button's id is no longer in it.
        return true;
    }
    return false;
}

void OpenSaveListWindow(int32_t ownerId, int32_t mode) {
    SaveListModule& module = Module();
    module.finished = false;
    // With a list already open, the new owner and mode are ignored and the existing window stays
    // as it was built. An id whose window is gone falls through and is replaced.
    if (module.openId != 0 && FindSaveListWindow())
        return;
    module.openId = 0;
    auto ownedWindow = std::make_unique<YFQmSaveListWindow>();
    // The raw pointer is taken before the move for the build callback, which OpenUnderRoot runs
    // only once the window is registered.
    YFQmSaveListWindow* window = ownedWindow.get();
    module.openId = yf::screens::OpenUnderRoot(std::move(ownedWindow), "savelist_win",
                                               [window, ownerId, mode] { window->Build(ownerId, mode); });
}

YFQmSaveListWindow* FindSaveListWindow() {
    const int32_t id = Module().openId;
    return id == 0 ? nullptr : dynamic_cast<YFQmSaveListWindow*>(YFWindowManager::Instance().FindWindow(id));
}

// Posts no event to the owner. Setting `finished` ends the wait of a caller that polls, and the
// stored result stays whatever it was before.
void CloseSaveListWindow() {
    YFQmSaveListWindow* window = FindSaveListWindow();
    if (!window)
        return;
    window->Close();
    SaveListModule& module = Module();
    module.finished = true;
    module.openId = 0;
}

bool IsSaveListFinished() {
    return Module().finished;
}

int32_t GetSaveListResult() {
    return Module().result;
}
