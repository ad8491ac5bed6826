// The progress dialog's percentage text, its owner's disabled span, and the cancel flag.
#include <gtest/gtest.h>

#include "tools/progress_dialog.h"
#include "tools/tool_window.h"

namespace {

class Owner : public YFToolWindow {
public:
    Owner() : YFToolWindow("owner") {}
    void DrawView(yf::platform::ToolUi&) override {}
};

TEST(ProgressDialog, PercentTextAndItsChanges) {
    CDialogProgress dialog;
    ASSERT_EQ(dialog.Create(nullptr), 1);
    struct Case {
        int position;
        const char* text;
    };
    for (const Case& c :
         {Case{100, "100%"}, Case{150, "50%"}, Case{99, "99%"}, Case{10, "10%"}, Case{200, "0%"}}) {
        dialog.SetPos(c.position);
        EXPECT_EQ(dialog.PercentText(), c.text) << c.position;
    }
    const int changes = dialog.PercentTextChanges();
    EXPECT_EQ(dialog.SetPos(200), 200); // the previous position
    EXPECT_EQ(dialog.PercentTextChanges(), changes);
    EXPECT_EQ(dialog.Caption(), std::string("\x83\x8D\x81\x5B\x83\x68\x92\x86\x81\x45\x81\x45\x81\x45"));
}

TEST(ProgressDialog, OwnerDisabledWhileItExists) {
    Owner owner;
    {
        CDialogProgress dialog;
        dialog.Create(&owner);
        EXPECT_FALSE(owner.IsWindowEnabled());
        EXPECT_EQ(CDialogProgress::Open().size(), 1u);
        dialog.OnCancel();
        EXPECT_TRUE(dialog.IsCancelled());
        EXPECT_TRUE(dialog.Exists()); // cancel does not close it
    }
    EXPECT_TRUE(owner.IsWindowEnabled()); // the destructor destroyed the window
    EXPECT_TRUE(CDialogProgress::Open().empty());

    // An owner that was disabled already stays disabled.
    owner.EnableWindow(false);
    CDialogProgress dialog;
    dialog.Create(&owner);
    dialog.DestroyWindow();
    EXPECT_FALSE(owner.IsWindowEnabled());
}

} // namespace
