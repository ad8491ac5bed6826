/*
 * Draws the object tool's window and turns what the user does in it into calls on the dialog. Each
 * DrawView call lays out all controls again, with the dialog's own members as storage for ticks,
 * texts and the list selection, so no separate copy has to be kept in step. Most handlers run on
 * the spot; deleting an object, making the grid and colouring it go through Queue instead. A
 * request to close is noted at the start and acted on after the window has been ended.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/object_tool.h"

using yf::platform::Sjis;
using yf::platform::ToolRect;

namespace {

// A row of the tables below. The id is also what the handler receives, and the caption passes
// through Sjis when it is drawn, not here.
struct Control {
    int id;
    const char* caption;
    ToolRect at;
};

// Template 131 (147 x 306 dialog units): the display flags' check boxes.
const Control kFlagBoxes[] = {
    {CDialogObject::kViewAutoRotate, "視点の自動回転", {5, 16, 62, 11}},
    {CDialogObject::kModelAnimation, "ﾓﾃﾞﾙｱﾆﾒON/OFF", {5, 28, 64, 11}},
    {CDialogObject::kAnimSync, "ｱﾆﾒ同期", {16, 40, 52, 11}},
    {CDialogObject::kAnimSpeed, "ｱﾆﾒ速度調整", {16, 52, 52, 11}},
    {CDialogObject::kShowFps, "FPS表示", {5, 65, 62, 11}},
    {CDialogObject::kDebugClear, "背景色変更", {5, 77, 62, 11}},
    {CDialogObject::kVsync, "VSYNC同期", {5, 90, 62, 11}},
};

// The move and turn buttons of the selected object.
const Control kMoveButtons[] = {
    {CDialogObject::kPlusZ, "＋Z", {94, 34, 30, 13}},   {CDialogObject::kMinusX, "－Ｘ", {81, 49, 21, 13}},
    {CDialogObject::kPlusX, "＋Ｘ", {114, 49, 21, 13}}, {CDialogObject::kMinusZ, "－Z", {94, 64, 30, 13}},
    {CDialogObject::kTurnLeft, "左", {85, 93, 20, 16}}, {CDialogObject::kTurnRight, "右", {109, 93, 20, 16}},
    {CDialogObject::kRaise, "上昇", {84, 129, 25, 15}}, {CDialogObject::kLower, "下降", {84, 147, 25, 15}},
};

} // namespace

// Handlers that make or free render objects (and so device buffers) run between frames, not
// while the tool windows draw.
void CDialogObject::DrawView(yf::platform::ToolUi& ui) {
    bool close = false;
    if (ui.BeginWindow("object", Sjis("ｵﾌﾞｼﾞｪｸﾄ ｺﾝﾄﾛｰﾗ"), 147, 306, 575, 10, &close)) {
        // Runs parallel to kFlagBoxes: entry i is the bool that box i edits, so index 2 pairs
        // kAnimSync with m_bAnimSync. A box added or moved there needs the same change here,
        // because the loop takes its bound from kFlagBoxes alone.
        bool* const flags[] = {&m_bViewAutoRotate, &m_bModelAnimation, &m_bAnimSync, &m_bAnimSpeed,
                               &m_bShowFps,        &m_bDebugClear,     &m_bVsync};
        ui.GroupBox({2, 7, 72, 97}, Sjis("オプション"));
        for (size_t i = 0; i < std::size(kFlagBoxes); ++i)
            if (ui.CheckBox(kFlagBoxes[i].id, kFlagBoxes[i].at, Sjis(kFlagBoxes[i].caption), flags[i]))
                OnCheck(kFlagBoxes[i].id);
        ui.Label({2, 110, 67, 9}, Sjis("3Dｵﾌﾞｼﾞｪｸﾄﾘｽﾄ"));
        ui.ListBox(kObjectList, {2, 122, 69, 68}, m_objectNames, &m_nSelection);
        if (ui.Button(kAddXsi, {2, 192, 70, 16}, Sjis("ｵﾌﾞｼﾞｪｸﾄ(XSI)追加")))
            OnAddXsi();
        // The lambda captures this, so the dialog has to be alive when the queued call runs.
        if (ui.Button(kDeleteSelected, {2, 209, 70, 15}, Sjis("選択ｵﾌﾞｼﾞｪｸﾄ削除")))
            Queue("delete", [this] { OnDeleteSelected(); });
        ui.Label({2, 231, 52, 9}, Sjis("MAPﾛｰﾄﾞ(XSI)"));
        // Two buttons without a command.
        ui.Button(kScale1, {2, 241, 26, 11}, "x1.0");
        ui.Button(kScale075, {34, 241, 26, 12}, "x0.75");
        if (ui.Button(kSaveMap, {2, 255, 52, 12}, Sjis("MAPﾊﾞｲﾅﾘｾｰﾌﾞ")))
            OnSaveMap();
        if (ui.Button(kLoadMap, {2, 270, 54, 13}, Sjis("MAPﾊﾞｲﾅﾘﾛｰﾄﾞ")))
            OnLoadMap();
        ui.Edit(kMapName, {59, 270, 40, 14}, &m_strMapName);
        ui.Edit(kStatus, {2, 290, 140, 13}, &m_strStatus, yf::platform::kToolEditReadOnly);

        ui.GroupBox({77, 7, 65, 160}, Sjis("選択ｵﾌﾞｼﾞｪｸﾄ操作"));
        ui.CheckBox(kCellUnits, {84, 19, 43, 13}, Sjis("マス単位"), &m_bCellUnits);
        // One handler serves the whole table and tells moves, turns and height changes apart by
        // the id alone.
        for (const Control& b : kMoveButtons)
            if (ui.Button(b.id, b.at, Sjis(b.caption)))
                OnMove(b.id);
        ui.Label({82, 81, 20, 11}, Sjis("回転"));
        ui.Label({82, 113, 48, 11}, Sjis("上昇/下降"));
        if (ui.Button(kCreateGrid, {83, 175, 59, 12}, Sjis("GRID作成")))
            Queue("grid", [this] { OnCreateGrid(); });
        if (ui.CheckBox(kGridVisible, {83, 187, 59, 11}, Sjis("Grid表示"), &m_bGridVisible))
            OnGridVisible();
        if (ui.Button(kSetGridColor, {83, 200, 59, 12}, Sjis("Grid色設定")))
            Queue("grid colour", [this] { OnSetGridColor(); });
        ui.Edit(kGridColor, {83, 213, 59, 12}, &m_strGridColor);
        if (ui.Button(kTerrainLoad, {83, 233, 59, 12}, Sjis("地形ﾃﾞｰﾀﾛｰﾄﾞ..")))
            OnTerrainLoad();
        if (ui.Button(kTerrainReload, {83, 249, 59, 12}, Sjis("地形ﾛｰﾄﾞ(更新)")))
            OnTerrainReload();
    }
    // Stays outside the if block: it is called whether or not BeginWindow returned true.
    ui.EndWindow();
    if (close)
        OnClose();
}
