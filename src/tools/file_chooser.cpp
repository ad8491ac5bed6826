/*
 * Lets the user pick a file, either below the game folder or anywhere on the file system, and
 * hands the result to a callback. A single static slot owns the open chooser, and Show cancels the
 * previous one before filling it. Refill lists the current folder, OnEntryChosen walks through
 * folders or picks a file, and OnOk checks the name. OK and cancel both end in Finish, which marks
 * the chooser as finished and posts the answer; CollectFinished destroys it later, so it must be
 * called after drawing.
 */
#include "tools/file_chooser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "io/game_path.h"
#include "platform/text/sjis.h"
#include "tools/tool_command_queue.h"

namespace {

// Owns the open chooser; empty when there is none. Pointers from Current become invalid once the
// slot is reset.
std::unique_ptr<YFFileChooser>& Slot() {
    static std::unique_ptr<YFFileChooser> chooser;
    return chooser;
}

std::string Lower(std::string s) {
    // The cast matters for Shift-JIS bytes above 0x7F, which may be negative as char; tolower is
    // undefined for such values.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An empty folder adds no separator: "" and "a.map" give "a.map", while "data" and "a.map" give
// "data\a.map".
std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "\\" + name;
}

// The full path of a folder: made absolute and normalised; the current directory for "".
std::string FullFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path path =
        folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(folder);
    // Reached when the current directory cannot be read; the root serves as the starting folder.
    if (ec)
        return "/";
    path = std::filesystem::absolute(path, ec).lexically_normal();
    std::string text = path.string();
    // "/a/b/" (a path that ended in a separator) is shown and joined as "/a/b".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

void YFFileChooser::Open(const std::string& title, const std::string& folder, std::vector<Filter> filters,
                         bool mustExist, const std::string& defaultExtension, Answer answer) {
    // A start folder that does not resolve is replaced by "", the game folder itself.
    Show(title, yf::ResolveGamePath(folder) ? folder : std::string(), false, std::move(filters), mustExist,
         defaultExtension, std::move(answer));
}

void YFFileChooser::OpenAnywhere(const std::string& title, const std::string& folder,
                                 std::vector<Filter> filters, bool mustExist,
                                 const std::string& defaultExtension, Answer answer) {
    Show(title, FullFolder(folder), true, std::move(filters), mustExist, defaultExtension, std::move(answer));
}

void YFFileChooser::Show(const std::string& title, const std::string& folder, bool anywhere,
                         std::vector<Filter> filters, bool mustExist, const std::string& defaultExtension,
                         Answer answer) {
    // Must come before the new chooser takes the slot, so that the previous caller still gets its
    // cancelled answer.
    CloseCurrent();
    auto chooser = std::make_unique<YFFileChooser>();
    chooser->m_strTitle = title;
    chooser->m_bAnywhere = anywhere;
    chooser->m_strFolder = folder;
    chooser->m_filters = std::move(filters);
    chooser->m_bMustExist = mustExist;
    chooser->m_strDefaultExtension = defaultExtension;
    chooser->m_answer = std::move(answer);
    chooser->Refill();
    Slot() = std::move(chooser);
}

YFFileChooser* YFFileChooser::Current() {
    return Slot().get();
}

void YFFileChooser::CloseCurrent() {
    // A finished chooser is not cancelled again, as its answer has already been posted.
    if (YFFileChooser* open = Current(); open && !open->m_bFinished)
        open->OnCancel();
    Slot().reset();
}

void YFFileChooser::CollectFinished() {
    if (Slot() && Slot()->m_bFinished)
        Slot().reset();
}

void YFFileChooser::Refill() {
    m_entries.clear();
    m_nSelection = -1;
    // The resolver is given "." for the game folder, which is kept as "" in m_strFolder. If the
    // folder does not resolve, the list stays empty.
    const std::optional<std::string> real =
        m_bAnywhere ? std::optional<std::string>(m_strFolder)
                    : yf::ResolveGamePath(m_strFolder.empty() ? "." : m_strFolder);
    if (!real)
        return;
    // Both sides are lowered, so the filter "MAP" accepts "a.Map": ".map" equals "." plus "map".
    // An empty extension lets every file through.
    const std::string extension = m_nFilter >= 0 && static_cast<size_t>(m_nFilter) < m_filters.size()
                                      ? Lower(m_filters[static_cast<size_t>(m_nFilter)].extension)
                                      : "";
    std::vector<std::string> folders, files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields no entries instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(*real, ec)) {
        const std::string name = entry.path().filename().string();
        // The trailing backslash is the mark by which OnEntryChosen tells a folder from a file.
        if (entry.is_directory(ec))
            folders.push_back(name + "\\");
        else if (extension.empty() || Lower(entry.path().extension().string()) == "." + extension)
            files.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // The top folder, "/" or "", gets no way up, so browsing stops there.
    if (m_bAnywhere ? m_strFolder != "/" : !m_strFolder.empty())
        m_entries.push_back("..\\");
    m_entries.insert(m_entries.end(), folders.begin(), folders.end());
    m_entries.insert(m_entries.end(), files.begin(), files.end());
}

void YFFileChooser::OnEntryChosen(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return;
    const std::string entry = m_entries[static_cast<size_t>(index)];
    // Full paths use the system's separators, so this mode goes through filesystem::path and not
    // through the backslash handling below.
    if (m_bAnywhere && !entry.empty() && entry.back() == '\\') {
        const std::filesystem::path folder(m_strFolder);
        m_strFolder = FullFolder(entry == "..\\" ? folder.parent_path().string()
                                                 : (folder / entry.substr(0, entry.size() - 1)).string());
        Refill();
    } else if (entry == "..\\") {
        // Going up from "data\btl_map" cuts at index 4 and leaves "data"; from "data" no backslash
        // is found and the folder becomes "".
        const size_t cut = m_strFolder.rfind('\\');
        m_strFolder = cut == std::string::npos ? std::string() : m_strFolder.substr(0, cut);
        Refill();
    } else if (!entry.empty() && entry.back() == '\\') {
        m_strFolder = Join(m_strFolder, entry.substr(0, entry.size() - 1));
        Refill();
    } else {
        // A picked file passes the same checks as a typed name.
        m_strName = entry;
        OnOk();
    }
}

bool YFFileChooser::OnOk() {
    // Works on a copy, so an added extension does not show up in the edit when the name is
    // refused.
    std::string name = m_strName;
    if (name.empty()) {
        m_strError = yf::platform::Sjis("ファイル名を入力してください");
        return false;
    }
    // Joining with the path operator means that a typed absolute path replaces the current folder.
    if (m_bAnywhere) {
        // A name with a folder part keeps it; one that names a folder, a device or nothing is
        // refused.
        std::filesystem::path path = std::filesystem::path(m_strFolder) / name;
        // With the default "map", "stage" becomes "stage.map" and "stage.txt" stays unchanged.
        if (!m_strDefaultExtension.empty() && !path.filename().has_extension())
            path += "." + m_strDefaultExtension;
        std::error_code ec;
        path = std::filesystem::absolute(path, ec).lexically_normal();
        // For a name that need not exist, the regular file test is skipped and a new file can be
        // named.
        if (ec || (m_bMustExist && !std::filesystem::is_regular_file(path, ec))) {
            m_strError = yf::platform::Sjis("ファイルがありません");
            return false;
        }
        Finish(path.string());
        return true;
    }
    // Any dot in the name counts as an extension here, and nothing is added.
    if (!m_strDefaultExtension.empty() && name.find('.') == std::string::npos)
        name += "." + m_strDefaultExtension;
    const std::string gamePath = Join(m_strFolder, name);
    // Normalizing is required in both cases; resolving to something that exists is asked for only
    // with m_bMustExist. A refusal leaves the chooser open with the error text set.
    if (!yf::NormalizeGamePath(gamePath) || (m_bMustExist && !yf::ResolveGamePath(gamePath))) {
        m_strError = yf::platform::Sjis("ファイルがありません");
        return false;
    }
    Finish(gamePath);
    return true;
}

void YFFileChooser::OnCancel() {
    Finish(std::nullopt);
}

void YFFileChooser::Finish(const std::optional<std::string>& gamePath) {
    // A second OK or cancel in the same frame has no effect, so the answer is posted at most once.
    if (m_bFinished)
        return;
    // Only marks the chooser: destroying it here would pull the object from under the method that
    // is still running.
    m_bFinished = true;
    // The window goes after this frame; the answer runs between frames.
    Answer answer = std::move(m_answer);
    if (answer)
        GetToolCommands().Post("file chooser", [answer, gamePath] {
            // The callback and the path are captured by value, not through this, because the
            // chooser may be gone when the queue gets here.
            answer(gamePath);
            return false;
        });
}
