/*
 * Runs a caller's loader on a pack member first and, when that gives nothing, on the loose file.
 * Both entry points share the pack attempt, and both turn a loader's result or its exception into
 * plain success or failure, so the loader may run twice in one call. Each open or load attempt can
 * write a debug-log line chosen by the caller. Damage in a pack is told separately, through a
 * notice that a set shared by the whole process keeps from being repeated.
 */
#include "io/pack_or_loose.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "io/buffered_file.h"
#include "io/debug_log.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/mmio_input_stream.h"
#include "io/pack_member_reader.h"
#include "io/source_input_stream.h"

namespace yf {

// PAK<%s>内のファイル<%s>をオープンできません\n
const char* const kLogPakOpenFailed =
    "PAK<%s>\x93\xE0\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xF0\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n";
// PAK<%s>内のファイル<%s>のロードに成功しました。\n
const char* const kLogPakLoaded =
    "PAK<%s>\x93\xE0\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x90\xAC\x8C\xF7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\n";
// PAK<%s>内のファイル<%s>のロードに失敗しました。\n
const char* const kLogPakLoadFailed =
    "PAK<%s>\x93\xE0\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\n";
// ファイル<%s>をオープンできません\n
const char* const kLogFileOpenFailed =
    "\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xF0\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n";
// ファイル<%s>のロードに成功しました。\n
const char* const kLogFileLoaded =
    "\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x90\xAC\x8C\xF7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\n";
// ファイル<%s>のロードに失敗しました。\n
const char* const kLogFileLoadFailed =
    "\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\n";
// ファイル<%s>をオープンできません
const char* const kLogFileOpenFailedNoEnd =
    "\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xF0\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// ファイル<%s>のロードに成功しました。
const char* const kLogFileLoadedNoEnd =
    "\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x90\xAC\x8C\xF7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";
// ファイル<%s>のロードに失敗しました。
const char* const kLogFileLoadFailedNoEnd =
    "\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";
// ファイル<%s>のセーブに成功しました。
const char* const kLogFileSaved =
    "\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xCC\x83Z\x81[\x83u\x82\xC9\x90\xAC\x8C\xF7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";
// ファイル<%s>のセーブに失敗しました。
const char* const kLogFileSaveFailed =
    "\x83t\x83@\x83"
    "C\x83\x8B<%s>\x82\xCC\x83Z\x81[\x83u\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";

namespace {

// One attempt of a loader: its own result, or failure for the archive's exception and for a
// failed allocation inside the record.
template <typename F> bool Attempt(const F& body) {
    // Only a result above 0 is a success, so a loader returning 0 or -1 fails just like one that
    // throws.
    try {
        return body() > 0;
    } catch (const YFFileException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The format has to suit memberLinesNameOnly: one %s for the name when it is set, otherwise two,
// the pack path before the name.
void LogMember(const char* format, const PackOrLoose& where) {
    if (!format)
        return;
    if (where.log.memberLinesNameOnly)
        DebugLog(format, where.memberName.c_str());
    else
        DebugLog(format, where.packPath.c_str(), where.memberName.c_str());
}

void LogPath(const char* format, const PackOrLoose& where) {
    if (format)
        DebugLog(format, where.loosePath.c_str());
}

// The loose file for reading: a game path resolved, or a plain path that names a regular file
// (a folder or a device is no data, and a pipe could block the reader).
FILE* OpenLoose(const PackOrLoose& where) {
    // A game path goes through OpenGameFile; the regular-file test below is made for plain paths
    // only.
    if (!where.loosePathIsPlain)
        return OpenGameFile(where.loosePath, "rb");
    // With an error code passed in, is_regular_file answers false instead of throwing, so a path
    // that cannot be examined ends as null too.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(where.loosePath, ec))
        return nullptr;
    return std::fopen(where.loosePath.c_str(), "rb");
}

// A reader left without a directory means the pack as a whole could not be read, so the notice is
// keyed to the pack and not to the member.
void NoteDamage(const YFPackMemberReader& reader, const PackOrLoose& where) {
    NotePackDamage(reader.PackPath(), where.memberName, !reader.HasDirectory(), where.loosePath);
}

// The pack attempt; body gets the member's byte source.
template <typename F> bool TryPack(const PackOrLoose& where, const F& body) {
    if (where.packPath.empty())
        return false;
    YFPackMemberReader reader(where.packPath);
    // The source belongs to the reader on this stack frame, so body must not keep it after
    // returning.
    YFByteSource* source = reader.Open(where.memberName);
    if (!source) {
        // A pack or member that simply is not there leaves Damaged false: it gets the log line
        // below but no damage notice.
        if (reader.Damaged())
            NoteDamage(reader, where);
        if (where.log.memberOpenFailed)
            DebugLog(where.log.memberOpenFailed, where.packPath.c_str(), where.memberName.c_str());
        return false;
    }
    const bool ok = Attempt([&] { return body(*source); });
    // A loader that gave up before the member's end has not reached its check: the rest is read
    // so that a damaged member is said whatever made the loader stop.
    if (!ok)
        reader.CheckRest();
    // Close carries the source's damage flag over into the reader, so Damaged still answers for
    // this member afterwards.
    reader.Close();
    if (!ok && reader.Damaged())
        NoteDamage(reader, where);
    LogMember(ok ? where.log.memberLoaded : where.log.memberLoadFailed, where);
    return ok;
}

} // namespace

// The loader then goes on as for a missing member.
void NotePackDamage(const std::string& packPath, const std::string& memberName, bool wholePack,
                    const std::string& loosePath) {
    // Both statics live as long as the process and are shared by all callers, hence the lock
    // around the set.
    static std::mutex lock;
    static std::set<std::string> said;
    std::string shown = packPath;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    // The resolved path is the key where there is one, otherwise the path with forward slashes. A
    // damaged member "a.dat" adds "|a.dat" to it, so the notice for a whole pack and those for its
    // members do not silence each other.
    const std::string key =
        ResolveGamePath(packPath).value_or(shown) + (wholePack ? std::string() : "|" + memberName);
    {
        // The lock covers only the insert, which both tests and records the key in one step; the
        // message is put together and written outside it.
        std::lock_guard<std::mutex> guard(lock);
        if (!said.insert(key).second)
            return;
    }
    std::string loose = loosePath;
    std::replace(loose.begin(), loose.end(), '\\', '/');
    const std::string next = loose.empty() ? "the game goes on without it"
                                           : "the loose file " + loose + " is used if there is one";
    if (wholePack)
        Notice("%s: the pack is damaged (its directory cannot be read), so %s cannot be read from it; %s",
               shown.c_str(), memberName.c_str(), next.c_str());
    else
        Notice("%s: member %s is damaged or cut short; %s", shown.c_str(), memberName.c_str(), next.c_str());
}

int32_t LoadFromPackOrLoose(const PackOrLoose& where, const ArchiveLoad& load, LoadedFrom* from) {
    // Set up front, so that every failing return below leaves Nothing behind.
    if (from)
        *from = LoadedFrom::Nothing;
    // The stream and the archive live only as long as this call, inside the attempt, so an archive
    // exception thrown here ends the pack attempt and the loose file still gets its turn.
    const bool fromPack = TryPack(where, [&](YFByteSource& source) {
        YFSourceInputStream stream(source);
        YFBinaryArchive archive(stream);
        return load(archive);
    });
    if (fromPack) {
        if (from)
            *from = LoadedFrom::Pack;
        return 1;
    }
    // With no loose path there is no second attempt, and no file line is logged either.
    if (where.loosePath.empty())
        return -1;

    bool ok = false;
    // This branch opens loosePath through BufferedFile and does not look at loosePathIsPlain.
    if (where.looseReader == LooseReader::Buffered) {
        auto file = BufferedFile::Open(where.loosePath);
        if (!file) {
            LogPath(where.log.fileOpenFailed, where);
            return -1;
        }
        file->SetBuffer(BufferedFile::kModelBufferSize);
        // The stream closes the file, once, when the archive ends.
        YFMmioInputStream stream(std::move(file));
        ok = Attempt([&] {
            YFBinaryArchive archive(stream);
            return load(archive);
        });
    } else {
        FILE* file = OpenLoose(where);
        if (!file) {
            LogPath(where.log.fileOpenFailed, where);
            return -1;
        }
        {
            // The inner scope ends the stream before the file under it is closed.
            YFFileInputStream stream(file);
            ok = Attempt([&] {
                YFBinaryArchive archive(stream);
                return load(archive);
            });
        }
        std::fclose(file);
    }
    LogPath(ok ? where.log.fileLoaded : where.log.fileLoadFailed, where);
    if (ok && from)
        *from = LoadedFrom::Loose;
    // The loader's own positive number is not handed on: a loader returning 5 still gives 1 here.
    return ok ? 1 : -1;
}

// Follows the same order and gives the same results as LoadFromPackOrLoose, but the callback gets
// the byte source itself with no archive over it. looseReader is not consulted: the loose file is
// read as a C file in either case.
int32_t ReadFromPackOrLoose(const PackOrLoose& where, const SourceLoad& read, LoadedFrom* from) {
    if (from)
        *from = LoadedFrom::Nothing;
    if (TryPack(where, [&](YFByteSource& source) { return read(source); })) {
        if (from)
            *from = LoadedFrom::Pack;
        return 1;
    }
    if (where.loosePath.empty())
        return -1;
    FILE* file = OpenLoose(where);
    if (!file) {
        LogPath(where.log.fileOpenFailed, where);
        return -1;
    }
    bool ok;
    {
        // As with the stream above, the source has to be gone before the file is closed, and read
        // must not keep a reference to it.
        YFFileByteSource source(file);
        ok = Attempt([&] { return read(source); });
    }
    std::fclose(file);
    LogPath(ok ? where.log.fileLoaded : where.log.fileLoadFailed, where);
    if (ok && from)
        *from = LoadedFrom::Loose;
    return ok ? 1 : -1;
}

} // namespace yf
