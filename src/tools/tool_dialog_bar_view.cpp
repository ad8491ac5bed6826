/*
 * Draws the tool bar from one table whose entries are either check boxes, passed on to OnToggle,
 * or buttons, passed on to OnSpeedButton. Nothing is drawn until the bar has been created.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/tool_dialog_bar.h"

using yf::platform::Sjis;
using yf::platform::ToolRect;

namespace {

// The id of a check entry must be in kCheckIds and that of a button among the speed commands,
// because the handlers ignore other ids.
struct BarControl {
    int id;
    const char* caption;
    ToolRect at;
    bool check;
};

// Template 128: 360 x 16 dialog units.
const BarControl kControls[] = {
    {1062, "ｵﾌﾞｼﾞｪｸﾄ", {3, 2, 33, 12}, true},  {1063, "ｱﾆﾒ", {41, 2, 21, 12}, true},
    {1064, "ｶﾒﾗ", {67, 2, 21, 12}, true},      {1061, "ﾌｫｸﾞ", {93, 2, 21, 12}, true},
    {1065, "ﾊﾟｰﾃｨｸﾙ", {119, 2, 33, 12}, true}, {1141, "ｲﾍﾞﾝﾄ", {157, 2, 33, 12}, true},
    {1150, "顔", {195, 2, 15, 12}, true},      {1151, "戦etc", {214, 2, 22, 12}, true},
    {1134, "停止", {256, 2, 20, 12}, false},   {1135, "x0.5", {279, 2, 15, 12}, false},
    {1136, "x1", {295, 2, 23, 12}, false},     {1137, "x2", {319, 2, 15, 12}, false},
    {1138, "x4", {335, 2, 15, 12}, false},
};

} // namespace

void YFToolDialogBar::DrawView(yf::platform::ToolUi& ui) {
    if (!m_bCreated)
        return;
    if (ui.BeginBar("toolbar", 360.0f, 16.0f)) {
        for (const BarControl& c : kControls) {
            if (c.check) {
                // The control works on a copy. OnToggle turns the stored state itself, so writing
                // the copy back as well would turn it twice.
                bool checked = GetCheck(c.id);
                if (ui.CheckBox(c.id, c.at, Sjis(c.caption), &checked, true, true))
                    OnToggle(c.id);
            } else if (ui.Button(c.id, c.at, Sjis(c.caption))) {
                OnSpeedButton(c.id);
            }
        }
    }
    ui.EndWindow();
}
