// datakit pack / list / unpack: builds, lists and takes apart the game's pack files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"
#include "io/atomic_file.h"
#include "io/game_path.h"
#include "io/pack_directory.h"
#include "io/pack_writer.h"
#include "platform/text/sjis.h"

namespace fs = std::filesystem;

namespace datakit {
namespace {

bool ReadFileBytes(const fs::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The stream iterators copy raw bytes, where formatted reading would skip white space. The old
    // content of out is replaced, and an empty file gives an empty vector and true.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Splits the options of the form --name VALUE off args; the rest stay positional.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string* value) {
    // Only the first occurrence is taken. A second one stays in args and so trips the caller's
    // count of positional words.
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end())
        return false;
    // A null value marks a plain switch, where only the word itself goes. Otherwise the word and
    // the one after it go together: {"--prefix", "mod", "data", "a.pak"} leaves {"data", "a.pak"}.
    if (value) {
        // With no word left to be the value, args stays as it was and the result is the same false
        // as for an absent option. That is why RunPack looks for --prefix itself before it calls
        // this.
        if (it + 1 == args.end())
            return false;
        *value = *(it + 1);
        args.erase(it, it + 2);
    } else {
        args.erase(it);
    }
    return true;
}

// A script's UTF-8 as Shift-JIS. A second byte 0x5C ("ソ", "表", "能" ...) would start an escape in
// a Lua string, so it is doubled: the string then holds the one byte again.
bool ScriptToSjis(const std::vector<uint8_t>& utf8, std::vector<uint8_t>& out) {
    std::string sjis;
    if (!yf::platform::TryUtf8ToSjis(std::string(utf8.begin(), utf8.end()), sjis))
        return false;
    out.clear();
    for (size_t i = 0; i < sjis.size(); ++i) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        out.push_back(c);
        // Both bytes of a pair are taken in one step, so a second byte is not tested as a lead
        // byte, and a backslash standing alone, a real escape in the script, is copied once. "表"
        // is 0x95 0x5C and comes out as 0x95 0x5C 0x5C. The length test lets a lead byte at the
        // very end through alone instead of reading past the text.
        if (yf::platform::IsSjisLeadByte(c) && i + 1 < sjis.size()) {
            out.push_back(static_cast<uint8_t>(sjis[++i]));
            if (sjis[i] == '\\')
                out.push_back('\\');
        }
    }
    return true;
}

int RunPack(const std::vector<std::string>& argsIn) {
    // TakeOption removes what it finds, so it works on a copy. What is left must be FOLDER and
    // OUT.pak, wherever the options stood.
    std::vector<std::string> args = argsIn;
    std::string prefix;
    const bool sjisScripts = TakeOption(args, "--sjis", nullptr);
    const bool hasPrefix = std::find(args.begin(), args.end(), "--prefix") != args.end();
    if (hasPrefix && !TakeOption(args, "--prefix", &prefix))
        return Fail("pack", "--prefix needs a name");
    if (args.size() != 2)
        return Fail("pack", "expected FOLDER OUT.pak (see 'datakit pack --help')");
    const fs::path folder = args[0];
    const fs::path out = args[1];
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return Fail("pack", "not a folder: " + folder.string());
    if (!prefix.empty()) {
        std::replace(prefix.begin(), prefix.end(), '/', '\\');
        if (prefix.back() != '\\')
            prefix += '\\';
    }

    // The output need not exist yet: weakly_canonical resolves the part of the path that does and
    // appends the rest, so the result can be compared with the paths met in the walk.
    const fs::path outAbsolute = fs::weakly_canonical(fs::absolute(out), ec);
    struct Entry {
        std::string name;
        fs::path path;
    };
    std::vector<Entry> entries;
    fs::recursive_directory_iterator it(folder, ec), end;
    if (ec)
        return Fail("pack", "cannot read folder " + folder.string() + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec)
            return Fail("pack", "cannot read folder " + folder.string() + ": " + ec.message());
        // Folders make no member of their own. The iterator descends into them by itself, so an
        // empty folder leaves no trace in the pack.
        if (!it->is_regular_file(ec))
            continue;
        // The pack being written may lie inside the folder.
        const fs::path here = fs::weakly_canonical(fs::absolute(it->path()), ec);
        // Leaves out an earlier pack of the same name, and its temporary files if they lie in the
        // same folder as the output. Otherwise a second run would pack the result of the first.
        if (here == outAbsolute ||
            (here.parent_path() == outAbsolute.parent_path() &&
             yf::IsTemporaryFileOf(here.filename().string(), outAbsolute.filename().string())))
            continue;
        // For the folder "data", the file "data/ev/init.lua" gives "ev/init.lua" here and
        // "ev\init.lua" after the replacement; with the prefix "mod\" the member is
        // "mod\ev\init.lua".
        std::string name = it->path().lexically_relative(folder).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\'); // as the system looks members up
        entries.push_back({prefix + name, it->path()});
    }
    // The walk yields files in no specified order; sorting makes the order of members depend on
    // their names alone. The comparison goes byte by byte, so "B.lua" comes before "a.lua".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    yf::PackWriter writer;
    for (const Entry& e : entries) {
        std::vector<uint8_t> data;
        if (!ReadFileBytes(e.path, data))
            return Fail("pack", "cannot read " + e.path.string());
        if (sjisScripts && e.path.extension() == ".lua") {
            // The scripts are written in UTF-8; the game holds their texts as Shift-JIS.
            std::vector<uint8_t> sjis;
            if (!ScriptToSjis(data, sjis))
                return Fail("pack",
                            e.path.string() + ": not UTF-8, or holds a character Shift-JIS (CP932) lacks");
            // From here on data holds the bytes to be packed, converted or not, so one AddMember
            // call serves both cases.
            data.swap(sjis);
        }
        std::string error;
        if (!writer.AddMember(e.name, std::move(data), &error))
            return Fail("pack", error);
    }
    std::string error;
    // Reached only when every file was read, converted where asked and accepted as a member; any
    // earlier failure returns before the output is written.
    if (!writer.Write(out.string(), &error))
        return Fail("pack", error);
    std::printf("%s: %zu member%s\n", out.string().c_str(), writer.MemberCount(),
                writer.MemberCount() == 1 ? "" : "s");
    return 0;
}

// Opens a pack file and reads its directory; on failure prints the one error line.
FILE* OpenPack(const char* command, const std::string& path, YFPackDirectory& dir, int* exitCode) {
    // On success the caller owns the returned file and must close it on every way out. On failure
    // there is nothing to close, and *exitCode holds what Fail returned.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *exitCode = Fail(command, "cannot open " + path);
        return nullptr;
    }
    std::string error;
    if (yf::LoadPackDirectory(file, dir, &error) != 1) {
        std::fclose(file);
        *exitCode = Fail(command, path + ": not a pack file, or a damaged one (" + error + ")");
        return nullptr;
    }
    return file;
}

int RunList(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    const bool check = TakeOption(args, "--check", nullptr);
    if (args.size() != 1)
        return Fail("list", "expected PAK (see 'datakit list --help')");
    YFPackDirectory dir;
    int exitCode = 0;
    FILE* file = OpenPack("list", args[0], dir, &exitCode);
    if (!file)
        return exitCode;
    for (size_t i = 0; i < dir.m_entries.size(); ++i) {
        const YFQmPackFileInfo& entry = *dir.m_entries[i];
        // A plain listing needs only the directory. With --check the member is read in full and
        // its bytes are dropped, as just the result counts. A member that fails ends the command:
        // those before it are already printed, its own line is not.
        if (check) {
            std::vector<uint8_t> data;
            std::string error;
            if (yf::ReadPackMember(file, dir, static_cast<int32_t>(i), data, &error) != 1) {
                std::fclose(file);
                return Fail("list", args[0] + ": " + error);
            }
        }
        std::printf("%10d  %s\n", entry.m_size, entry.m_name.c_str());
    }
    std::fclose(file);
    return 0;
}

int RunUnpack(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail("unpack", "expected PAK FOLDER (see 'datakit unpack --help')");
    YFPackDirectory dir;
    int exitCode = 0;
    FILE* file = OpenPack("unpack", args[0], dir, &exitCode);
    if (!file)
        return exitCode;
    const fs::path folder = args[1];

    // Every name is checked before anything is written: none may leave the folder.
    std::vector<std::string> relative;
    // relative gets one path per entry in directory order, so relative[i] belongs to m_entries[i]
    // in the loop below. A refusal here returns before even the target folder is created.
    for (const auto& entry : dir.m_entries) {
        const auto normal = yf::NormalizeGamePath(entry->m_name);
        if (!normal) {
            std::fclose(file);
            return Fail("unpack",
                        "refusing member \"" + entry->m_name + "\": its name would leave " + folder.string());
        }
        relative.push_back(*normal);
    }
    // Members are read and written one at a time. If one fails, those before it stay on disk.
    for (size_t i = 0; i < dir.m_entries.size(); ++i) {
        std::vector<uint8_t> data;
        std::string error;
        if (yf::ReadPackMember(file, dir, static_cast<int32_t>(i), data, &error) != 1) {
            std::fclose(file);
            return Fail("unpack", args[0] + ": " + error);
        }
        const fs::path target = folder / relative[i];
        std::error_code ec;
        // ec is not looked at: if the folder could not be made, opening the file below fails too,
        // and the test after close reports it.
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Closing flushes the buffer, so the test that follows also sees errors that show up only
        // then, such as a full disk, besides a failed open or write.
        out.close();
        if (!out) {
            std::fclose(file);
            return Fail("unpack", "cannot write " + target.string());
        }
    }
    std::fclose(file);
    std::printf("%s: %zu member%s\n", folder.string().c_str(), dir.m_entries.size(),
                dir.m_entries.size() == 1 ? "" : "s");
    return 0;
}

// These objects are constructed before main looks for a command, and their constructors enter the
// commands in the table it searches. A new command needs one more such object and no change to
// main.
const Registrar s_pack({"pack", "build a pack file from every file below a folder",
                        "usage: datakit pack FOLDER OUT.pak [--prefix NAME] [--sjis]\n\n"
                        "Every file below FOLDER becomes a member named by its path relative to\n"
                        "FOLDER, with backslashes (\"ev\\init.lua\"), in sorted order. --prefix puts\n"
                        "NAME and a backslash before every name. Names that differ only in case\n"
                        "are refused, as the game looks members up without regard to case.\n"
                        "--sjis converts every .lua file from UTF-8 to Shift-JIS (CP932), the\n"
                        "game's text encoding (a second byte 0x5C is doubled, as Lua strings need);\n"
                        "a character CP932 lacks fails the pack.\n",
                        RunPack});
const Registrar s_list({"list", "list the members of a pack file and their sizes",
                        "usage: datakit list PAK [--check]\n\n"
                        "Prints one line per member: its size in bytes and its name.\n"
                        "--check also reads every member and verifies its check.\n",
                        RunList});
const Registrar s_unpack({"unpack", "write every member of a pack file below a folder",
                          "usage: datakit unpack PAK FOLDER\n\n"
                          "Writes each member to FOLDER under its name (backslashes become folders).\n"
                          "A member whose name would leave FOLDER (absolute, drive letter, \"..\")\n"
                          "is refused before anything is written.\n",
                          RunUnpack});

} // namespace
} // namespace datakit
