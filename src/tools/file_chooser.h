#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace yf::platform {
class ToolUi;
}

// The file dialog of the tool windows. Opened with Open it browses the folders below the game
// folder only and hands back a game path ("data\\btl_map\\a.map"), which the caller opens through
// the game-path resolver; a name typed into it cannot leave the game folder. Opened with
// OpenAnywhere it browses the whole file system and hands back the chosen file's full path, which
// the caller opens as a plain file. The answer arrives through the tool work queue, between
// frames, so the caller may show boxes or load files.
class YFFileChooser {
public:
    struct Filter {
        std::string label;     // Shift-JIS, shown
        std::string extension; // without the dot; empty for every file
    };
    // The chosen game path (or full path), or nothing when cancelled.
    using Answer = std::function<void(const std::optional<std::string>& gamePath)>;

    // Opens a chooser window (one at a time; a second request cancels the first).
    static void Open(const std::string& title, const std::string& folder, std::vector<Filter> filters,
                     bool mustExist, const std::string& defaultExtension, Answer answer);
    // The same over the whole file system, starting in the folder at that path; an empty path
    // starts in the current directory.
    static void OpenAnywhere(const std::string& title, const std::string& folder, std::vector<Filter> filters,
                             bool mustExist, const std::string& defaultExtension, Answer answer);
    static YFFileChooser* Current();
    // Cancels an open chooser and lets it go.
    static void CloseCurrent();
    // Lets a chooser that has answered go (after the frame that drew it).
    static void CollectFinished();
    bool IsFinished() const { return m_bFinished; }

    // The entries of the current folder: sub-folders (with a trailing "\\") first, then the files
    // that pass the filter, each in name order.
    void Refill();
    // A double click on an entry: a folder is entered ("..\\" goes up, never above the game
    // folder unless the chooser browses anywhere); a file is chosen.
    void OnEntryChosen(int index);
    // OK: the typed name in the current folder (the default extension added when it has none; a
    // full path where the chooser browses anywhere); refused (false) when the name is empty or
    // leaves the game folder, or must exist and names no file.
    bool OnOk();
    void OnCancel();

    void DrawView(yf::platform::ToolUi& ui);

    std::string m_strTitle;
    bool m_bAnywhere = false; // the whole file system, m_strFolder a full path
    std::string m_strFolder;  // game path of the folder shown, "" for the game folder; or its full path
    std::vector<Filter> m_filters;
    int m_nFilter = 0;
    bool m_bMustExist = true;
    std::string m_strDefaultExtension;
    std::vector<std::string> m_entries;
    int m_nSelection = -1;
    std::string m_strName;
    std::string m_strError;

private:
    static void Show(const std::string& title, const std::string& folder, bool anywhere,
                     std::vector<Filter> filters, bool mustExist, const std::string& defaultExtension,
                     Answer answer);
    void Finish(const std::optional<std::string>& gamePath);
    Answer m_answer;
    bool m_bFinished = false;
};
