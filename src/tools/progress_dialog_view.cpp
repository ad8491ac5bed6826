/*
 * Draws a progress dialog from its stored caption, text and position.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/progress_dialog.h"

using yf::platform::Sjis;

void CDialogProgress::DrawView(yf::platform::ToolUi& ui) {
    if (ui.BeginWindow("progress", m_strCaption, 186, 63, 300, 260, nullptr)) {
        ui.Label({83, 7, 30, 8}, m_strPercent);
        const float span = static_cast<float>(m_nUpper - m_nLower);
        // Position 30 in 0 to 100 fills 0.3 of the bar; an empty or reversed range draws it empty.
        ui.ProgressBar({15, 18, 154, 13}, span > 0.0f ? static_cast<float>(m_nPos - m_nLower) / span : 0.0f);
        if (ui.Button(kCancel, {67, 42, 50, 14}, Sjis("ｷｬﾝｾﾙ")))
            OnCancel();
    }
    ui.EndWindow();
}
