/*
 * Draws the animation tool's window and turns its controls into calls. The widgets are bound
 * directly to the dialog's public members, so handlers find selections and texts there instead of
 * receiving them as arguments. Refreshing, batch starts and the sequence's info text are called
 * straight from the draw, while unloading, playing and setting the base animation go through
 * Queue.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/animation_tool.h"

using yf::platform::Sjis;

// Template 133 (179 x 287 dialog units). Running and posing a sequence loads models: queued.
void CDialogAnimation::DrawView(yf::platform::ToolUi& ui) {
    bool close = false;
    if (ui.BeginWindow("animation", Sjis("ｱﾆﾒｰｼｮﾝ ｺﾝﾄﾛｰﾗ"), 179, 287, 40, 30, &close)) {
        if (ui.Button(kRefresh, {7, 7, 21, 15}, Sjis("更新")))
            RefreshLists();
        if (ui.CheckBox(kManagementMode, {45, 7, 61, 15}, Sjis("管理モード"), &m_bManagementMode))
            OnManagementMode();
        ui.Label({7, 31, 43, 10}, Sjis("定義済み"));
        ui.MultiListBox(kDefinedList, {7, 43, 50, 81}, m_definedNames, &m_definedSelected);
        // The enabled state is asked for anew on each draw, after the management box above, so a
        // change made by OnManagementMode already shows in this pass.
        if (ui.Button(kXsiLoad, {59, 44, 58, 15}, " >> LOAD (XSI)", IsControlEnabled(kXsiLoad)))
            StartBatch(Batch::XsiLoad);
        if (ui.Button(kBinaryLoad, {59, 63, 58, 15}, Sjis(" >> LOAD (ﾊﾞｲﾅﾘ)")))
            StartBatch(Batch::BinaryLoad);
        if (ui.Button(kXsiToDat, {58, 94, 42, 29}, Sjis("ﾊﾞｲﾅﾘSAVE\nNew"), IsControlEnabled(kXsiToDat)))
            StartBatch(Batch::XsiToDat);
        ui.Label({119, 30, 34, 10}, Sjis("ロード済み"));
        ui.MultiListBox(kLoadedList, {119, 42, 53, 71}, m_loadedNames, &m_loadedSelected);
        if (ui.Button(kBinarySave, {107, 115, 11, 15}, Sjis("ﾊﾞｲﾅﾘSAVE"), IsControlEnabled(kBinarySave)))
            StartBatch(Batch::BinarySave);
        if (ui.Button(kUnload, {120, 115, 52, 15}, "UNLOAD"))
            Queue("unload", [this] { OnUnload(); });
        ui.Label({7, 135, 81, 10}, Sjis("アニメシーケンス一覧"));
        if (ui.ListBox(kSequenceList, {7, 149, 82, 131}, m_sequenceNames, &m_nSequenceSel))
            OnSelchangeSequence();
        ui.CheckBox(kAutoLoad, {95, 149, 75, 12}, Sjis("使用ﾓﾃﾞﾙを自動ﾛｰﾄﾞ"), &m_bAutoLoad,
                    IsControlEnabled(kAutoLoad));
        // The queued lambda holds a plain this pointer, so the dialog must still exist when the
        // work runs.
        if (ui.Button(kRunAnimation, {95, 165, 60, 15}, Sjis("アニメ実行")))
            Queue("run", [this] { OnRunAnimation(); });
        if (ui.Button(kSetBaseAnimation, {95, 183, 60, 15}, Sjis("基本アニメに設定")))
            Queue("base", [this] { OnSetBaseAnimation(); });
        ui.Label({95, 215, 19, 12}, Sjis("武器"));
        ui.Edit(kWeapon, {117, 213, 55, 14}, &m_strWeapon);
        ui.Label({94, 237, 70, 10}, Sjis("情報"));
        ui.Edit(kInfo, {94, 249, 78, 31}, &m_strInfo,
                yf::platform::kToolEditMultiline | yf::platform::kToolEditReadOnly);
    }
    // Stands outside the if, so that BeginWindow gets its EndWindow even when it returns false and
    // the controls are skipped.
    ui.EndWindow();
    if (close)
        OnClose();
}
