/*
 * Turns game paths into real file system paths. Components splits and vets the text, then Resolve
 * walks the parts from the game root and has MatchEntry pick the directory entry for each, so case
 * is settled folder by folder. OpenGameFile chooses the reading or writing form of that walk from
 * the mode and opens the result. The root string is the only shared state; it is copied out under
 * its lock once per walk.
 */
#include "io/game_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace yf {
namespace {

std::mutex s_rootLock;
std::string s_root;

char LowerAsciiChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i]))
            return false;
    return true;
}

// Gives at least one component or nullopt: "data\.\dat//x.dat" becomes data, dat, x.dat, while "."
// alone is refused because nothing is left of it. An embedded NUL is refused because c_str() would
// end the path there.
std::optional<std::vector<std::string>> Components(std::string_view gamePath) {
    if (gamePath.empty() || gamePath.front() == '\\' || gamePath.front() == '/')
        return std::nullopt;
    if (gamePath.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&]() -> bool {
        if (part.empty() || part == ".") {
            part.clear();
            return true;
        }
        if (part == "..")
            return false;
        // "C:" and the like name another drive.
        if (parts.empty() && part.size() >= 2 && part[1] == ':')
            return false;
        parts.push_back(std::move(part));
        // A moved-from string has an unspecified value, so it is cleared before the next component
        // is collected.
        part.clear();
        return true;
    };
    for (char c : gamePath) {
        if (c == '\\' || c == '/') {
            if (!flush())
                return std::nullopt;
        } else {
            part.push_back(c);
        }
    }
    // The last component has no separator behind it and is flushed here.
    if (!flush() || parts.empty())
        return std::nullopt;
    return parts;
}

// An empty folder means the current directory; putting "/" after it would point at the file system
// root.
std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

bool Exists(const std::string& path, bool* isDir) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    *isDir = S_ISDIR(st.st_mode);
    return true;
}

// The entry of folder matching name: the exact name when present, else the first
// case-insensitive match in name order. Empty when none.
std::string MatchEntry(const std::string& folder, const std::string& name, bool* isDir) {
    const std::string exact = Join(folder, name);
    // When the case already matches, this one check settles it and the folder is not listed.
    if (Exists(exact, isDir))
        return name;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (candidate != "." && candidate != ".." && EqualNoCase(candidate, name))
            matches.push_back(candidate);
    }
    ::closedir(dir);
    // readdir promises no order, so sorting makes the choice repeatable: with "DATA" and "Data"
    // present, "data" picks "DATA".
    std::sort(matches.begin(), matches.end());
    for (const std::string& m : matches)
        if (Exists(Join(folder, m), isDir))
            return m;
    return {};
}

// Each match becomes the folder for the next part. With root "/g" and a folder "Data", writing
// "data\new.dat" gives "/g/Data/new.dat" although the file is not there yet; a missing folder
// fails for writing too, as none is created.
std::optional<std::string> Resolve(std::string_view gamePath, bool forWrite) {
    auto parts = Components(gamePath);
    if (!parts)
        return std::nullopt;
    std::string path = GetGameRoot();
    for (size_t i = 0; i < parts->size(); ++i) {
        const bool last = i + 1 == parts->size();
        bool isDir = false;
        const std::string match = MatchEntry(path, (*parts)[i], &isDir);
        if (match.empty()) {
            if (last && forWrite)
                return Join(path, (*parts)[i]);
            return std::nullopt;
        }
        if (!last && !isDir)
            return std::nullopt;
        if (last && forWrite && isDir)
            return std::nullopt;
        path = Join(path, match);
    }
    return path;
}

} // namespace

void SetGameRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(s_rootLock);
    s_root = root;
    // A lone "/" is kept, since an empty root would mean the current directory.
    while (s_root.size() > 1 && s_root.back() == '/')
        s_root.pop_back();
}

std::string GetGameRoot() {
    std::lock_guard<std::mutex> lock(s_rootLock);
    return s_root;
}

std::optional<std::string> NormalizeGamePath(std::string_view gamePath) {
    auto parts = Components(gamePath);
    if (!parts)
        return std::nullopt;
    std::string out;
    for (const std::string& p : *parts)
        out = Join(out, p);
    return out;
}

std::optional<std::string> ResolveGamePath(std::string_view gamePath) {
    return Resolve(gamePath, false);
}

std::optional<std::string> ResolveGamePathForWrite(std::string_view gamePath) {
    return Resolve(gamePath, true);
}

FILE* OpenGameFile(std::string_view gamePath, const char* mode) {
    if (!mode || !*mode)
        return nullptr;
    // Modes such as "w" and "a" may name a new file, but "r+" still needs an existing one.
    const auto path = mode[0] == 'r' ? ResolveGamePath(gamePath) : ResolveGamePathForWrite(gamePath);
    if (!path)
        return nullptr;
    bool isDir = false;
    // fopen can succeed on a folder in read mode, so folders are turned away here.
    if (mode[0] == 'r' && (!Exists(*path, &isDir) || isDir))
        return nullptr;
    return std::fopen(path->c_str(), mode);
}

} // namespace yf
