#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "io/atomic_file.h"
#include "io/debug_log.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/pack_or_loose.h"
#include "io/scrambled_streams.h"
#include "io/text_format.h"

namespace {

void LogOpenFailed() {
    DebugLog(yf::kLogFileOpenFailed, yf::kSystemFileName);
}

// The player must learn that nothing was saved and why, whether or not the debug log is on.
void NoteWriteFailed(const std::string& reason) {
    std::string line;
    FormatText(line, 512, yf::kLogFileSaveFailed, yf::kSystemFileName);
    yf::Notice("%s (%s)", line.c_str(), reason.c_str());
}

// Reads the system flags from "system.dat" through the stream that make() builds over the file.
template <typename MakeStream> int32_t LoadSystemFlags(const MakeStream& make) {
    FILE* file = yf::OpenGameFile(yf::kSystemFileName, "rb");
    if (!file) {
        LogOpenFailed();
        return -1;
    }
    int32_t result = -1;
    // Read into a scratch store and swapped in only once the whole file has been read: a damaged
    // file leaves the system flags as they were.
    YFQmFlagStore read;
    try {
        auto stream = make(file);
        YFBinaryArchive archive(stream);
        result = read.SerializeSystemFlags(archive) > 0 ? 1 : -1;
        // Nothing follows the two maps: bytes after them mean the counts were damaged (a count
        // made smaller reads as a shorter, valid-looking map and would be written back so).
        char extra = 0;
        if (result > 0 && stream.ReadByte(&extra) == kStreamOk)
            result = -1;
    } catch (const YFFileException&) {
        result = -1;
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    std::fclose(file);
    if (result > 0)
        YFQmFlagStore::Instance().SwapSystemFlags(read);
    return result;
}

} // namespace

int32_t WriteSystemFile() {
    const std::optional<std::string> path = yf::ResolveGamePathForWrite(yf::kSystemFileName);
    yf::AtomicFileWriter file;
    if (!path || !file.Open(*path)) {
        LogOpenFailed();
        NoteWriteFailed("cannot create the file: " + (path ? file.Error() : std::string("no game folder")));
        return -1;
    }
    bool written = false;
    std::string reason;
    try {
        YFScrambledFileOutputStream stream(file.Get(), yf::kSaveDataStartKey);
        YFBinaryArchive archive(stream);
        written = YFQmFlagStore::Instance().SerializeSystemFlags(archive) > 0;
    } catch (const YFFileException& e) {
        written = false;
        reason = e.what();
    }
    // Only a complete file replaces the old one.
    written = written && file.Commit();
    if (!written) {
        reason = file.FailureReason(reason);
        file.Abandon();
        NoteWriteFailed(reason);
        return -1;
    }
    return 1;
}

int32_t LoadSystemFile() {
    return LoadSystemFlags(
        [](FILE* file) { return YFScrambledFileInputStream(file, yf::kSaveDataStartKey); });
}

int32_t LoadSystemFilePlain() {
    return LoadSystemFlags([](FILE* file) { return YFFileInputStream(file); });
}

int32_t LoadSystemFileOrSetAside() {
    if (LoadSystemFile() > 0 || LoadSystemFilePlain() > 0)
        return 1;
    // The folder where the file is or would be: whether it is there at all is judged only while
    // no one writes, as another run may be between setting a damaged file aside and writing its
    // clean one.
    const std::optional<std::string> target = yf::ResolveGamePathForWrite(yf::kSystemFileName);
    if (!target)
        return -1; // no game folder to hold one
    {
        // Another run in the same folder may have set the damaged file aside and written a clean
        // one since it was read: looked at again while no one writes, a file that now loads is
        // not set aside (the damaged one, kept aside, would be lost under it).
        const yf::FolderWriteLock lock(yf::FolderOfPath(*target));
        if (LoadSystemFile() > 0 || LoadSystemFilePlain() > 0)
            return 1;
        const std::optional<std::string> path = yf::ResolveGamePath(yf::kSystemFileName);
        if (!path)
            return -1; // a first start: no file yet
        // A file that cannot be read would fail every start and be overwritten by the first write:
        // it is kept beside, once, and the game goes on from the defaults with a clean file.
        const std::string aside = *path + ".bad";
        if (std::rename(path->c_str(), aside.c_str()) != 0) {
            yf::Notice("%s is damaged and cannot be read; it cannot be set aside either (%s); the game "
                       "starts from the default settings",
                       yf::kSystemFileName, std::strerror(errno));
            return -1;
        }
    }
    yf::Notice("%s is damaged and cannot be read; it was set aside as %s.bad and the game starts from the "
               "default settings",
               yf::kSystemFileName, yf::kSystemFileName);
    WriteSystemFile();
    return -1;
}
