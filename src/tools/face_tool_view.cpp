/*
 * Draws the face tool's window and calls the matching CDialogFace handler when a control reports a
 * change. The handlers run directly during drawing, except for the reload, which is queued.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/face_tool.h"

using yf::platform::Sjis;

void CDialogFace::DrawView(yf::platform::ToolUi& ui) {
    bool close = false;
    if (ui.BeginWindow("face", Sjis("顔ﾃｽﾄ ﾀﾞｲｱﾛｸﾞ"), 181, 183, 510, 250, &close)) {
        ui.Label({7, 7, 126, 15}, Sjis("画面中央にウィンドウが出て、顔データのテストができます。"));
        if (ui.CheckBox(kStart, {7, 26, 65, 20}, Sjis("顔テスト開始"), &m_bStarted, true, true))
            OnStart();
        ui.Label({7, 56, 32, 10}, Sjis("顔データ"));
        ui.Edit(kNameEdit, {44, 52, 64, 14}, &m_strName, yf::platform::kToolEditReadOnly);
        bool doubleClicked = false;
        // The selection handler comes before the double click test, so the name edit's text and
        // m_nSelection are settled when OnChangeFace takes the face.
        if (ui.ListBox(kFaceList, {7, 68, 102, 108}, m_faceNames, &m_nSelection, &doubleClicked))
            OnSelchangeList();
        if (doubleClicked)
            OnChangeFace();
        if (ui.Button(kChange, {112, 68, 58, 20}, Sjis("顔変更")))
            OnChangeFace();
        if (ui.CheckBox(kAnimDebug, {113, 101, 60, 14}, Sjis("アニメデバッグ"), &m_bAnimDebug))
            OnAnimDebug();
        if (ui.CheckBox(kMouth, {113, 118, 60, 14}, Sjis("口パク"), &m_bMouth))
            OnMouth();
        // Queued because OnReload replaces the configuration and the name list that this window
        // draws from.
        if (ui.Button(kReload, {114, 152, 55, 24}, Sjis("faceconfig.dat\n再ロード")))
            Queue("reload", [this] { OnReload(); });
    }
    ui.EndWindow();
    if (close)
        OnClose();
}
