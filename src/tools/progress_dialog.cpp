/*
 * Keeps the progress dialogs that exist in one static list, which the drawing code reads through
 * Open. Create disables the owner and enters the list, SetPos moves the position and the
 * percentage text, and DestroyWindow leaves the list and gives the owner back.
 */
#include "tools/progress_dialog.h"

#include <algorithm>

#include "platform/text/sjis.h"
#include "runtime/run_log.h"
#include "tools/dialog_values.h"
#include "tools/tool_window.h"

namespace {

std::vector<CDialogProgress*>& OpenDialogs() {
    static std::vector<CDialogProgress*> open;
    return open;
}

std::string CaptionOf(int id) {
    return id == CDialogProgress::kDefaultCaptionId ? yf::platform::Sjis("ロード中・・・") : std::string();
}

} // namespace

CDialogProgress::CDialogProgress(int captionId)
    : m_nCaptionId(captionId != 0 ? captionId : kDefaultCaptionId) {}

// A dialog must leave the list before its memory goes, since the list holds raw pointers.
CDialogProgress::~CDialogProgress() {
    if (m_bExists)
        DestroyWindow();
}

const std::vector<CDialogProgress*>& CDialogProgress::Open() {
    return OpenDialogs();
}

int CDialogProgress::Create(YFToolWindow* owner) {
    m_pOwner = owner;
    // An owner that is already disabled is not marked, so of two dialogs on one owner only the one
    // that disabled it enables it again.
    if (owner && owner->IsWindowEnabled()) {
        owner->EnableWindow(false);
        m_bDisabledOwner = true;
    }
    m_bExists = true;
    m_nPos = m_nLower;
    m_strCaption = CaptionOf(m_nCaptionId);
    OpenDialogs().push_back(this);
    yf::WriteRunLog("tool progress open");
    return 1;
}

int CDialogProgress::SetPos(int position) {
    const int previous = m_nPos;
    m_nPos = position;
    UpdatePercent(position);
    return previous;
}

void CDialogProgress::UpdatePercent(int position) {
    // Equal limits give 0 instead of a division by zero. With limits 0 and 100, position 45 gives
    // 45, 100 stays 100 and 130 gives 30.
    int percent = m_nUpper != m_nLower ? (position - m_nLower) * 100 / (m_nUpper - m_nLower) : 0;
    if (percent != 100)
        percent %= 100;
    const std::string text = yf::tools::Format("%d%c", percent, '%');
    if (text != m_strPercent) {
        m_strPercent = text;
        ++m_nPercentChanges;
        yf::WriteRunLog("tool progress " + text);
    }
}

void CDialogProgress::DestroyWindow() {
    // The flag is cleared afterwards, so a second call neither enables the owner again nor logs
    // another close.
    if (m_bDisabledOwner && m_pOwner)
        m_pOwner->EnableWindow(true);
    m_bDisabledOwner = false;
    if (m_bExists) {
        std::vector<CDialogProgress*>& open = OpenDialogs();
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
        yf::WriteRunLog("tool progress close");
    }
    m_bExists = false;
}
