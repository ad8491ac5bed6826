/*
 * Draws the chooser window for one frame and passes a chosen entry, OK or cancel to the chooser's
 * handlers. A selected entry that does not end in a backslash fills the name field before the edit
 * is drawn. Choosing an entry takes precedence over both buttons.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/file_chooser.h"

using yf::platform::Sjis;

void YFFileChooser::DrawView(yf::platform::ToolUi& ui) {
    bool close = false;
    bool finished = false;
    if (ui.BeginWindow("file_chooser", m_strTitle, 200, 170, 300, 150, &close)) {
        ui.Label({7, 5, 186, 10}, m_strFolder.empty() ? std::string(".") : m_strFolder);
        bool chosen = false;
        ui.ListBox(1, {7, 17, 186, 100}, m_entries, &m_nSelection, &chosen);
        // The sign is tested before the cast, since -1 as size_t would be a huge index.
        if (m_nSelection >= 0 && static_cast<size_t>(m_nSelection) < m_entries.size() &&
            m_entries[static_cast<size_t>(m_nSelection)].back() != '\\')
            m_strName = m_entries[static_cast<size_t>(m_nSelection)];
        ui.Edit(2, {7, 121, 186, 12}, &m_strName);
        std::vector<std::string> labels;
        for (const Filter& f : m_filters)
            labels.push_back(f.label);
        if (ui.DropList(3, {7, 137, 110, 12}, labels, &m_nFilter))
            Refill();
        ui.Label({7, 155, 110, 10}, m_strError);
        if (chosen) {
            const int index = m_nSelection;
            OnEntryChosen(index);
            finished = IsFinished();
        } else if (ui.Button(4, {123, 137, 34, 14}, "OK")) {
            finished = OnOk();
        } else if (ui.Button(5, {160, 137, 34, 14}, Sjis("ｷｬﾝｾﾙ"))) {
            close = true;
        }
    }
    ui.EndWindow();
    // A frame that has finished never cancels too.
    if (close && !finished)
        OnCancel();
}
