/*
 * The first GameFolder call finds g_folder empty, makes the folder and installs the dropping
 * handlers; later calls only return the string. WriteGameFile goes through it, so a target that
 * writes its input first needs no set-up call. Failing to make the folder or write the input
 * aborts the process, so no loader runs on a missing or half-written file.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "io/debug_log.h"
#include "io/game_path.h"
#include "platform/dialog/message_box.h"

namespace yf::fuzz {
namespace {

// Answers every box with its default button and keeps nothing: a fuzzer shows millions, as it
// writes millions of notices and debug-log lines, which are dropped too.
class DroppingSink : public platform::MessageBoxSink {
public:
    platform::MessageBoxResult Show(const platform::MessageBoxRecord& box, int defaultButton) override {
        return platform::DefaultMessageBoxResult(box.buttons, defaultButton);
    }
};

void DropLine(const char*) {}

std::string g_folder;

void RemoveFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, since an exception leaving an
    // atexit handler would terminate the process.
    std::filesystem::remove_all(g_folder, ignored);
}

std::string MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "yf-fuzz-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz: cannot make a game folder");
        std::abort();
    }
    for (const char* sub : {"data/dat", "data/btl_map", "data/btl_param", "data/ev", "data/se", "savedata"})
        std::filesystem::create_directories(std::filesystem::path(pattern) / sub);
    return pattern;
}

} // namespace

const std::string& GameFolder() {
    if (g_folder.empty()) {
        g_folder = MakeFolder();
        std::atexit(RemoveFolder);
        SetGameRoot(g_folder);
        // Static, so the address handed over stays valid after this call returns.
        static DroppingSink sink;
        platform::SetMessageBoxSink(&sink);
        SetDebugLogWriter(DropLine);
        SetNoticeWriter(DropLine);
    }
    return g_folder;
}

void WriteGameFile(const std::string& relativePath, const uint8_t* data, size_t size) {
    const std::string path = GameFolder() + "/" + relativePath;
    FILE* file = std::fopen(path.c_str(), "wb");
    // Empty input skips fwrite and leaves an empty file; fclose is checked because buffered bytes
    // may fail to reach the disk only then.
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

} // namespace yf::fuzz
