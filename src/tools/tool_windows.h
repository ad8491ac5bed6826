#pragma once
#include <array>
#include <memory>

#include "tools/tool_dialog_bar.h"
#include "tools/tool_window.h"

namespace yf::platform {
class ToolUi;
}

// The developer switch (--dev-tools): the main frame then creates the tool dialog bar, keeps
// its "表示(&V)" menu and the view fills its tool slots. Off by default: nothing in the game
// reaches the tools.
void SetDevToolsEnabled(bool enabled);
bool DevToolsEnabled();

using YFToolSlots = std::array<std::unique_ptr<YFToolWindow>, YFToolDialogBar::kSlotCount>;

// Makes the eight tool windows, hidden, in the slot order of the bar.
void CreateToolWindows(YFToolSlots& slots);

// One frame of the bar and of every visible tool window and progress dialog.
void DrawToolWindows(yf::platform::ToolUi& ui, YFToolDialogBar& bar, YFToolSlots& slots);
