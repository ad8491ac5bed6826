#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "io/binary_archive.h"
#include "io/byte_source.h"

// The one way every loader of pack data finds its file: the member of the pack first, the loose
// file second.
namespace yf {

// The debug-log lines of the system's loaders (Shift-JIS text).
extern const char* const kLogPakOpenFailed; // "PAK<%s>内のファイル<%s>をオープンできません\n"
extern const char* const kLogPakLoaded; // "PAK<%s>内のファイル<%s>のロードに成功しました。\n"
extern const char* const kLogPakLoadFailed; // "PAK<%s>内のファイル<%s>のロードに失敗しました。\n"
extern const char* const kLogFileOpenFailed; // "ファイル<%s>をオープンできません\n"
extern const char* const kLogFileLoaded;     // "ファイル<%s>のロードに成功しました。\n"
extern const char* const kLogFileLoadFailed; // "ファイル<%s>のロードに失敗しました。\n"
// The same three file lines without a line end (loose map loader, tools).
extern const char* const kLogFileOpenFailedNoEnd;
extern const char* const kLogFileLoadedNoEnd;
extern const char* const kLogFileLoadFailedNoEnd;
extern const char* const kLogFileSaved;      // "ファイル<%s>のセーブに成功しました。"
extern const char* const kLogFileSaveFailed; // "ファイル<%s>のセーブに失敗しました。"

// Which lines a loader writes to the debug log; a null format writes nothing.
struct PackLoadLog {
    const char* memberOpenFailed = kLogPakOpenFailed; // (pack path, member name)
    const char* memberLoaded = nullptr;               // (pack path, member name), or (member name)
    const char* memberLoadFailed = nullptr;           //   when memberLinesNameOnly
    bool memberLinesNameOnly = false;
    const char* fileOpenFailed = kLogFileOpenFailed; // (loose path)
    const char* fileLoaded = nullptr;                // (loose path)
    const char* fileLoadFailed = nullptr;            // (loose path)
};

enum class LooseReader {
    File,     // C file through YFFileInputStream (or YFFileByteSource)
    Buffered, // buffered file with a 50000-byte buffer through YFMmioInputStream (model files)
};

enum class LoadedFrom { Nothing, Pack, Loose };

struct PackOrLoose {
    std::string packPath;   // "data\\dat.pak"; empty: no pack attempt
    std::string memberName; // "testmodelfoo_base.dat"
    std::string loosePath;  // game path of the loose file; empty: no loose attempt
    LooseReader looseReader = LooseReader::File;
    // loosePath is a plain file-system path (a file a developer tool's chooser picked, wherever it
    // lies), opened as it stands and only when it names a regular file; File reader only.
    bool loosePathIsPlain = false;
    PackLoadLog log;
};

// Reads a record through a loading archive: 1 when loaded. It is called once per attempt, so
// it should start from a fresh record each time; YFFileException (and a failed allocation) thrown
// from it count as a failed attempt.
using ArchiveLoad = std::function<int32_t(YFBinaryArchive& archive)>;
// Reads from a byte source (pictures): 1 when read; exceptions as above.
using SourceLoad = std::function<int32_t(YFByteSource& source)>;

// Says on stderr, whatever the debug log's state, that a pack is damaged: once per member, or once
// per pack when its directory cannot be read (wholePack). `loosePath` is the game path of the loose
// file read instead; empty when there is none.
void NotePackDamage(const std::string& packPath, const std::string& memberName, bool wholePack,
                    const std::string& loosePath);

// Tries the pack member (through a YFPackMemberReader, a YFSourceInputStream and a loading
// archive), then the loose file; 1 when either attempt loaded, else -1. *from tells which.
int32_t LoadFromPackOrLoose(const PackOrLoose& where, const ArchiveLoad& load, LoadedFrom* from = nullptr);
// The same for readers of byte sources: the member's source, else a YFFileByteSource over the
// loose file.
int32_t ReadFromPackOrLoose(const PackOrLoose& where, const SourceLoad& read, LoadedFrom* from = nullptr);

} // namespace yf
