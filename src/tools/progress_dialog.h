#pragma once
#include <string>
#include <vector>

class YFToolWindow;

namespace yf::platform {
class ToolUi;
}

// A small window with a progress bar and a percentage, shown while a tool works through a batch.
// It keeps its owner disabled while it exists. Unlike a dialog that pumps messages from inside
// one long operation, the batches that show it run one item per pass of the frame loop, so the
// game keeps drawing its frames and the bar is drawn with them.
class CDialogProgress {
public:
    static constexpr int kDefaultCaptionId = 103;
    enum : int { kProgressBar = 1003, kPercentText = 1004, kCancel = 2 };

    // Caption id 0 keeps the default caption ("ロード中・・・").
    explicit CDialogProgress(int captionId = 0);
    // Destroys a window that still exists.
    ~CDialogProgress();
    CDialogProgress(const CDialogProgress&) = delete;
    CDialogProgress& operator=(const CDialogProgress&) = delete;

    // Disables the owner when it is enabled (null: no tool window is the owner) and shows the
    // dialog: range 0..100, step 10, position 0, the caption of the caption id. 1.
    int Create(YFToolWindow* owner);
    // The previous position; the percentage text follows.
    int SetPos(int position);
    int GetPos() const { return m_nPos; }
    // percent = (position - lower) x 100 / (upper - lower), reduced modulo 100 unless it is 100;
    // the text changes only when it differs.
    void UpdatePercent(int position);
    // The cancel button (or Esc): sets the cancel flag; the dialog stays.
    void OnCancel() { m_bCancel = true; }
    void SetWindowText(const std::string& caption) { m_strCaption = caption; }
    // Enables the owner again when the dialog disabled it, and closes the window.
    void DestroyWindow();

    bool Exists() const { return m_bExists; }
    bool IsCancelled() const { return m_bCancel; }
    const std::string& Caption() const { return m_strCaption; }
    const std::string& PercentText() const { return m_strPercent; }
    int PercentTextChanges() const { return m_nPercentChanges; }

    void DrawView(yf::platform::ToolUi& ui);

    // The dialogs that exist, for drawing.
    static const std::vector<CDialogProgress*>& Open();

private:
    int m_nCaptionId;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 10;
    int m_nPos = 0;
    bool m_bCancel = false;
    bool m_bDisabledOwner = false;
    bool m_bExists = false;
    YFToolWindow* m_pOwner = nullptr;
    std::string m_strCaption;
    std::string m_strPercent = " 0 %";
    int m_nPercentChanges = 0;
};
