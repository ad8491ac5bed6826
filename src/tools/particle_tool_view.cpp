/*
 * Lays out the particle test tool and its text window, and turns what their controls report into
 * calls on the two window classes. Starting or stopping effects and applying a page are queued to
 * run between frames, while texture edits and the text output act at once. Both functions call
 * EndWindow whatever BeginWindow answered, and a request to close is held in a local until then.
 */
#include <algorithm>

#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/particle_text_window.h"
#include "tools/particle_tool.h"

using yf::platform::Sjis;

// Dialog 136 (171 x 312 dialog units): no close box, "×" hides it. The two pages share the area
// of "Property Sheet Size" as tabs.
void CDialogParticleTest::DrawView(yf::platform::ToolUi& ui) {
    bool cancel = false;
    if (ui.BeginWindow("particle", Sjis("ﾊﾟｰﾃｨｸﾙﾃｽﾄ"), 171, 312, 8, 60, nullptr)) {
        cancel = ui.Button(kCancel, {155, 1, 15, 14}, Sjis("×"));
        if (ui.Button(kTest, {7, 7, 56, 13}, Sjis("テ・ス・ト♪")))
            Queue("test", [this] { OnTest(); });
        if (ui.Button(kStop, {66, 7, 26, 13}, Sjis("止める")))
            Queue("stop", [this] { OnStop(); });
        if (ui.Button(kTextOut, {107, 7, 41, 13}, Sjis("ﾃｷｽﾄ出力")))
            OnTextOut();
        ui.GroupBox({7, 24, 157, 28}, Sjis("ﾃｸｽﾁｬ"));
        ui.Label({11, 35, 23, 12}, Sjis("ﾃﾞｨﾚｸﾄﾘ"));
        if (ui.Edit(kTextureDir, {38, 33, 29, 14}, &m_strTextureDir))
            OnChangeTextureDir();
        ui.Label({73, 35, 23, 12}, Sjis("ﾌｧｲﾙ名"));
        // The index follows the text: a name equal to a list entry selects its first match,
        // anything else gives -1. With a list of a.pic and b.pic, b.pic gives 1 and c.pic gives
        // -1.
        if (ui.ComboEdit(kTextureFile, {100, 33, 58, 14}, &m_strTextureFile, m_textureFiles)) {
            const auto it = std::find(m_textureFiles.begin(), m_textureFiles.end(), m_strTextureFile);
            m_nTextureSel = it == m_textureFiles.end() ? -1 : static_cast<int>(it - m_textureFiles.begin());
        }
        const int page = ui.Tabs(kPages, {0, 54, 168, 14}, {Sjis("射出制御"), Sjis("移動制御")});
        ui.BeginOffset(4, 70);
        // Only the chosen page is drawn. A page merely reports its apply button, and the handler
        // is queued here because the pages have no queue call of their own in this path.
        if (page == 0) {
            if (m_page1.DrawView(ui) == CPropertySheetParticlePage1::kApply)
                Queue("apply", [this] { m_page1.OnApply(); });
        } else if (m_page2.DrawView(ui) == CPropertySheetParticlePage2::kApply) {
            Queue("apply", [this] { m_page2.OnApply(); });
        }
        ui.EndOffset();
    }
    ui.EndWindow();
    // Hiding waits until the window has been ended, so the drawing calls stay paired.
    if (cancel)
        OnCancel();
}

// Dialog 139 (279 x 212 dialog units), fixed pitch.
void CDialogParticleText::DrawView(yf::platform::ToolUi& ui) {
    bool close = false;
    // The close box and the close button share this flag, so both end in the one OnClose below.
    if (ui.BeginWindow("particletext", Sjis("ﾊﾟｰﾃｨｸﾙﾊﾟﾗﾒｰﾀ ﾃｷｽﾄ出力"), 279, 212, 270, 60, &close)) {
        ui.Edit(kText, {7, 7, 233, 198}, &m_strText,
                yf::platform::kToolEditMultiline | yf::platform::kToolEditFixedPitch);
        if (ui.Button(kClose, {244, 7, 28, 14}, Sjis("閉じる")))
            close = true;
        if (ui.Button(kClear, {244, 156, 28, 20}, Sjis("クリア")))
            OnClear();
        if (ui.Button(kParse, {244, 185, 28, 20}, Sjis("解析")))
            OnParse();
    }
    ui.EndWindow();
    if (close)
        OnClose();
}
