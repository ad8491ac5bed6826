/*
 * Draws the fog window for one frame, binding each control directly to a member of the dialog. A
 * control that reports a change calls OnControlChanged with its id, which reads those members. The
 * engine's values are back in the members before the next control is drawn.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/fog_tool.h"

using yf::platform::Sjis;

void CDialogFog::DrawView(yf::platform::ToolUi& ui) {
    bool close = false;
    if (ui.BeginWindow("fog", Sjis("ﾌｫｸﾞ ｺﾝﾄﾛｰﾗ"), 159, 137, 560, 40, &close)) {
        // The edit writes into the bound text before the handler runs, because OnControlChanged
        // parses the member and is given only the id.
        const auto edit = [&](int id, yf::platform::ToolRect r, std::string& text) {
            if (ui.Edit(id, r, &text))
                OnControlChanged(id);
        };
        const auto slider = [&](int id, yf::platform::ToolRect r, int& pos, int lo, int hi) {
            if (ui.Slider(id, r, &pos, lo, hi))
                OnControlChanged(id);
        };
        if (ui.CheckBox(kCheckFog, {7, 6, 50, 13}, Sjis("フォグ使用"), &m_bFogOn))
            OnControlChanged(kCheckFog);
        if (ui.CheckBox(kCheckVertexFog, {62, 6, 60, 13}, Sjis("Vertexフォグ"), &m_bVertexFog))
            OnControlChanged(kCheckVertexFog);
        ui.GroupBox({7, 22, 114, 57}, Sjis("フォグ色（背景色）"));
        ui.Label({13, 37, 9, 11}, "R");
        edit(kEditRed, {22, 35, 18, 13}, m_strRed);
        // Drawn after its edit, so a red value typed in this frame already moves this slider.
        slider(kSliderRed, {40, 34, 77, 14}, m_nRedPos, 0, 255);
        ui.Label({13, 50, 9, 11}, "G");
        edit(kEditGreen, {22, 48, 18, 13}, m_strGreen);
        slider(kSliderGreen, {40, 48, 77, 14}, m_nGreenPos, 0, 255);
        ui.Label({13, 64, 9, 11}, "B");
        edit(kEditBlue, {22, 61, 18, 13}, m_strBlue);
        slider(kSliderBlue, {40, 62, 77, 14}, m_nBluePos, 0, 255);
        ui.GroupBox({7, 83, 141, 47}, Sjis("パラメータ"));
        ui.Label({52, 89, 14, 9}, "1.0");
        ui.Label({120, 89, 22, 9}, "1000.0");
        ui.Label({10, 102, 17, 10}, "Start");
        edit(kEditStart, {29, 100, 21, 12}, m_strStart);
        slider(kSliderStart, {51, 98, 85, 13}, m_nStartPos, kDistanceSliderMin, kDistanceSliderMax);
        ui.Label({10, 117, 17, 10}, "End");
        edit(kEditEnd, {29, 115, 21, 12}, m_strEnd);
        slider(kSliderEnd, {51, 114, 85, 13}, m_nEndPos, kDistanceSliderMin, kDistanceSliderMax);
    }
    ui.EndWindow();
    // Closing waits until EndWindow has ended the drawing.
    if (close)
        OnClose();
}
