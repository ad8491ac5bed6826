/*
 * Draws the battle tool's window and calls the matching command when a control is used. The layout
 * reads as a sentence: actor, up to three targets, kind and technique, then the use button. The
 * edits are bound to the dialog's strings, which the commands parse when they run, so nothing is
 * checked while drawing.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/battle_tool.h"

using yf::platform::Sjis;

// Template 142 (235 x 334 dialog units).
void CDialogBattle::DrawView(yf::platform::ToolUi& ui) {
    bool close = false;
    if (ui.BeginWindow("battle", Sjis("ﾊﾞﾄﾙ ﾀﾞｲｱﾛｸﾞ"), 235, 334, 330, 20, &close)) {
        ui.Edit(kActor, {7, 7, 22, 13}, &m_strActor);
        ui.Label({33, 7, 9, 18}, Sjis("が"));
        ui.Edit(kTarget1, {42, 7, 30, 13}, &m_strTarget1);
        ui.Edit(kTarget2, {42, 21, 30, 13}, &m_strTarget2);
        ui.Edit(kTarget3, {42, 35, 30, 13}, &m_strTarget3);
        ui.Label({75, 7, 10, 18}, Sjis("に"));
        // Comes before the combo box on purpose: OnSelchangeKind refills m_techniques and resets
        // m_nTechnique, and the combo box below then draws the new names in the same pass.
        if (ui.ListBox(kKind, {86, 7, 28, 19}, m_kinds, &m_nKind))
            OnSelchangeKind();
        ui.DropList(kTechnique, {117, 7, 71, 13}, m_techniques, &m_nTechnique);
        ui.Label({191, 7, 10, 12}, Sjis("を"));
        // Called directly because OnUse puts its work into the queue itself.
        if (ui.Button(kUse, {202, 7, 26, 15}, Sjis("使う")))
            OnUse();
        ui.Label({168, 26, 24, 12}, Sjis("特殊技"));
        ui.Label({90, 31, 24, 20}, Sjis("ﾀｰｹﾞｯﾄ\n位置"));
        ui.Label({118, 25, 8, 12}, "X");
        ui.Edit(kCellX, {128, 25, 25, 13}, &m_strCellX);
        ui.Label({118, 42, 8, 12}, "Y");
        ui.Edit(kCellY, {128, 41, 25, 13}, &m_strCellY);
        ui.Edit(kLookupUnit, {23, 59, 25, 13}, &m_strLookupUnit);
        ui.Label({51, 62, 37, 12}, Sjis("番ユニットの"));
        if (ui.Button(kCellLookup, {90, 59, 35, 14}, Sjis("位置取得")))
            OnCellLookup();
        ui.Label({128, 62, 22, 12}, Sjis("↑結果"));
        if (ui.Button(kGameFlags, {162, 45, 66, 16}, Sjis("ゲームフラグ一覧")))
            OnGameFlags();
        if (ui.Button(kSystemFlags, {162, 62, 66, 16}, Sjis("システムフラグ一覧")))
            OnSystemFlags();
        if (ui.Button(kRoutes, {162, 79, 66, 16}, Sjis("大マップルート一覧")))
            OnRoutes();
        if (ui.Button(kSaveParams, {7, 80, 81, 15}, Sjis("戦闘中パラメータのセーブ")))
            OnSaveParams();
        ui.Button(kLoadParams, {89, 80, 43, 15}, Sjis("戦闘中パラメータのロード"), false);
        ui.Edit(kOutput, {7, 101, 221, 199}, &m_strOutput,
                yf::platform::kToolEditMultiline | yf::platform::kToolEditReadOnly);
        // Queued, so the cache is emptied outside this draw.
        if (ui.Button(kClearPackCache, {7, 313, 48, 14}, Sjis("PAKｷｬｯｼｭｸﾘｱ")))
            Queue("pack cache", [this] { OnClearPackCache(); });
        ui.Label({60, 309, 168, 18}, Sjis("PAKファイルを更新したら、読めなくなるのでこのボタンを押すべし"));
    }
    // Pairs with BeginWindow even when that returned false; OnClose waits until the window has
    // been ended.
    ui.EndWindow();
    if (close)
        OnClose();
}
