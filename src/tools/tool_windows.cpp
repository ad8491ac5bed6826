/*
 * Holds the developer switch, fills the tool slots and draws one frame of the tools. The bar is
 * drawn first, then the visible windows, the progress dialogs, the text window and the file
 * chooser. The last two are collected only after their drawing has returned.
 */
#include "tools/tool_windows.h"

#include "platform/dialog/tool_ui.h"

#include "tools/animation_tool.h"
#include "tools/battle_tool.h"
#include "tools/camera_tool.h"
#include "tools/event_tool.h"
#include "tools/face_tool.h"
#include "tools/file_chooser.h"
#include "tools/fog_tool.h"
#include "tools/object_tool.h"
#include "tools/particle_text_window.h"
#include "tools/particle_tool.h"
#include "tools/progress_dialog.h"

namespace {
bool g_devTools = false;
}

void SetDevToolsEnabled(bool enabled) {
    g_devTools = enabled;
}

bool DevToolsEnabled() {
    return g_devTools;
}

// Indexing by the bar's enum ties each window to its check box, whatever the order of these lines.
// Filling a slot again destroys its old window, whose queued handlers are then dropped through the
// alive token.
void CreateToolWindows(YFToolSlots& slots) {
    slots[YFToolDialogBar::kObject] = std::make_unique<CDialogObject>();
    slots[YFToolDialogBar::kAnimation] = std::make_unique<CDialogAnimation>();
    slots[YFToolDialogBar::kCamera] = std::make_unique<CDialogCamera>();
    slots[YFToolDialogBar::kFog] = std::make_unique<CDialogFog>();
    slots[YFToolDialogBar::kParticle] = std::make_unique<CDialogParticleTest>();
    slots[YFToolDialogBar::kEvent] = std::make_unique<CDialogEvent>();
    slots[YFToolDialogBar::kFace] = std::make_unique<CDialogFace>();
    slots[YFToolDialogBar::kBattle] = std::make_unique<CDialogBattle>();
}

void DrawToolWindows(yf::platform::ToolUi& ui, YFToolDialogBar& bar, YFToolSlots& slots) {
    bar.DrawView(ui);
    for (std::unique_ptr<YFToolWindow>& window : slots) {
        if (!window || !window->IsWindowVisible())
            continue;
        // A disabled window is still drawn, only without input; this is how a progress dialog
        // blocks its owner while the frames go on.
        ui.BeginDisabled(!window->IsWindowEnabled());
        window->DrawView(ui);
        ui.EndDisabled();
    }
    // A copy: a dialog may go while it is drawn (its cancel button does not close it, though).
    const std::vector<CDialogProgress*> progress = CDialogProgress::Open();
    for (CDialogProgress* dialog : progress)
        dialog->DrawView(ui);
    if (CDialogParticleText* text = CDialogParticleText::Current(); text && !text->IsClosed())
        text->DrawView(ui);
    // Called even when nothing was drawn above, so a text window closed outside its own drawing is
    // collected too.
    CDialogParticleText::CollectClosed();
    if (YFFileChooser* chooser = YFFileChooser::Current(); chooser && !chooser->IsFinished())
        chooser->DrawView(ui);
    YFFileChooser::CollectFinished();
}
