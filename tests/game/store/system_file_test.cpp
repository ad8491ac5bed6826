#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "file_size_limit.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "io/atomic_file.h"
#include "io/debug_log.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/scrambled_streams.h"
#include "memory_file.h"

namespace {

using yf::test::ByteBuilder;
using yf::test::MemoryFile;
using yf::test::ReadWholeFile;
using yf::test::TempDir;

// "ファイル<system.dat>をオープンできません\n" in Shift-JIS.
const std::string kOpenFailedLine =
    "\x83t\x83@\x83"
    "C\x83\x8B<system.dat>\x82\xF0\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n";
// "ファイル<system.dat>のセーブに失敗しました。" in Shift-JIS; the reason follows in brackets.
const std::string kSaveFailed =
    "\x83t\x83@\x83"
    "C\x83\x8B<system.dat>\x82\xCC\x83Z\x81[\x83u\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";

// Each test works in a game folder of its own with empty system flags.
class SystemFile : public testing::Test {
protected:
    void SetUp() override {
        yf::SetGameRoot(m_dir.Path());
        Flags().ClearSystemInts();
        Flags().ClearSystemStrings();
        yf::EnableDebugLog();
    }
    void TearDown() override {
        yf::SetGameRoot("");
        Flags().ClearSystemInts();
        Flags().ClearSystemStrings();
    }

    static YFQmFlagStore& Flags() { return YFQmFlagStore::Instance(); }
    std::string SystemPath() const { return m_dir.File("system.dat"); }

    // The system flags as the plain stream stores them: a comparable picture of the maps.
    static std::vector<uint8_t> SystemFlagBytes() {
        MemoryFile file = MemoryFile::ForWriting();
        {
            YFFileOutputStream stream(file.Get());
            YFBinaryArchive archive(stream);
            Flags().SerializeSystemFlags(archive);
        }
        return file.Bytes();
    }

    // Only system.dat may remain in the folder: no temporary file is left behind.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    void FillSample() {
        Flags().InitSystemInt("screen_width", 800);
        Flags().InitSystemInt("volume_adjust_bgm", -12);
        Flags().InitSystemString("\x83v\x83\x8C\x83"
                                 "C",
                                 "\x8d\xcf");
    }

    TempDir m_dir;
};

TEST_F(SystemFile, RoundTripsScrambledWithTheSharedKey) {
    FillSample();
    const std::vector<uint8_t> expected = SystemFlagBytes();
    EXPECT_EQ(WriteSystemFile(), 1);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"system.dat"});

    const std::vector<uint8_t> onDisk = ReadWholeFile(SystemPath());
    ASSERT_EQ(onDisk.size(), expected.size());
    EXPECT_NE(onDisk, expected) << "the file is scrambled";

    // The layout under the scrambling: system ints then system strings, no tag or header.
    MemoryFile file = MemoryFile::ForReading(onDisk);
    YFScrambledFileInputStream stream(file.Get(), yf::kSaveDataStartKey);
    int32_t count = 0;
    std::string name;
    ASSERT_EQ(stream.ReadInt(&count), 1);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(stream.ReadString(&name, 65535), 1);
    EXPECT_EQ(name, "screen_width");

    Flags().ClearSystemInts();
    Flags().SetSystemString("\x83v\x83\x8C\x83"
                            "C",
                            "changed");
    Flags().InitSystemString("later", "gone");
    EXPECT_EQ(LoadSystemFile(), 1);
    EXPECT_EQ(SystemFlagBytes(), expected);
}

TEST_F(SystemFile, PlainReaderLoadsAnUnscrambledFile) {
    FillSample();
    const std::vector<uint8_t> plain = SystemFlagBytes();
    m_dir.Write("system.dat", plain);
    Flags().ClearSystemInts();
    Flags().ClearSystemStrings();
    EXPECT_EQ(LoadSystemFilePlain(), 1);
    EXPECT_EQ(SystemFlagBytes(), plain);
}

TEST_F(SystemFile, MissingFileFailsAndChangesNothing) {
    FillSample();
    const std::vector<uint8_t> before = SystemFlagBytes();
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSystemFile(), -1);
    EXPECT_EQ(LoadSystemFilePlain(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kOpenFailedLine + kOpenFailedLine);
    EXPECT_EQ(SystemFlagBytes(), before);
}

// A damaged file changes no system flag, whichever map it breaks off in: the loader reads into
// a scratch store and swaps it in only once the whole file has been read. The script's second
// try through the plain reader changes nothing either.
TEST_F(SystemFile, DamagedFileFailsAndChangesNothing) {
    Flags().InitSystemInt("a", 1);
    Flags().InitSystemInt("b", 2);
    Flags().InitSystemString("s", "value");
    Flags().InitSystemString("t", "value");
    ASSERT_EQ(WriteSystemFile(), 1);
    std::vector<uint8_t> bytes = ReadWholeFile(SystemPath());

    struct Case {
        const char* label;
        size_t keep; // bytes of the file kept
    };
    // ints: 4 + 2 * (4 + 1 + 4) = 22 bytes; strings: count to 26, "s" to 40, "t" to 54.
    const Case cases[] = {
        {"inside the int map", 4 + 9 + 3},
        {"inside the string map", 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Flags().ClearSystemInts();
        Flags().ClearSystemStrings();
        Flags().InitSystemInt("old", 9);
        Flags().InitSystemString("keep", "yes");
        const std::vector<uint8_t> before = SystemFlagBytes();
        m_dir.Write("system.dat", std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.keep));

        EXPECT_EQ(LoadSystemFile(), -1);
        EXPECT_EQ(SystemFlagBytes(), before);
        EXPECT_EQ(LoadSystemFilePlain(), -1);
        EXPECT_EQ(SystemFlagBytes(), before);
    }
    // Whole maps with bytes after them (a count made smaller reads as a shorter map) fail too.
    const std::vector<uint8_t> before = SystemFlagBytes();
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    m_dir.Write("system.dat", bytes);
    EXPECT_EQ(LoadSystemFile(), -1);
    EXPECT_EQ(LoadSystemFilePlain(), -1);
    EXPECT_EQ(SystemFlagBytes(), before);
}

TEST_F(SystemFile, FailedWriteLeavesThePreviousFileIntact) {
    FillSample();
    ASSERT_EQ(WriteSystemFile(), 1);
    const std::vector<uint8_t> previous = ReadWholeFile(SystemPath());

    // Too large for the file-size limit: the write itself fails part way.
    for (const char* name : {"big1", "big2", "big3", "big4", "big5", "big6"})
        Flags().InitSystemString(name, std::string(48 * 1024, 'x'));
    int32_t result = 0;
    std::string log;
    {
        yf::test::FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.Active());
        testing::internal::CaptureStderr();
        result = WriteSystemFile();
        log = testing::internal::GetCapturedStderr();
    }

    EXPECT_EQ(result, -1);
    EXPECT_EQ(log.rfind(kSaveFailed + " (", 0), 0u) << log;
    EXPECT_NE(log.find(": File too large)\n"), std::string::npos) << log;
    EXPECT_EQ(ReadWholeFile(SystemPath()), previous);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"system.dat"});

    Flags().ClearSystemStrings();
    Flags().ClearSystemInts();
    EXPECT_EQ(LoadSystemFile(), 1);
    EXPECT_TRUE(Flags().IsSystemIntExist("screen_width"));
    EXPECT_FALSE(Flags().IsSystemStringExist("big1"));
}

// A value the reader would refuse (above 65535 bytes) fails the write with its reason in the
// log; the previous file stays and loads. 65535 bytes is written and read back.
TEST_F(SystemFile, ValueTooLongToReadBackIsNotSaved) {
    FillSample();
    ASSERT_EQ(WriteSystemFile(), 1);
    const std::vector<uint8_t> previous = ReadWholeFile(SystemPath());

    Flags().InitSystemString("long", std::string(65536, 'x'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteSystemFile(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              kSaveFailed + " (cannot write a string (longer than allowed))\n");
    EXPECT_EQ(ReadWholeFile(SystemPath()), previous);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"system.dat"});

    Flags().SetSystemString("long", std::string(65535, 'x'));
    ASSERT_EQ(WriteSystemFile(), 1);
    Flags().ClearSystemStrings();
    ASSERT_EQ(LoadSystemFile(), 1);
    std::string value;
    EXPECT_EQ(Flags().GetSystemString("long", &value), kFlagOk);
    EXPECT_EQ(value.size(), 65535u);
}

// The debug log's line, then the reason, which the player sees whether or not the log is on.
TEST_F(SystemFile, WriteIntoMissingFolderFailsWithTheOpenLineAndTheReason) {
    yf::SetGameRoot(m_dir.File("missing"));
    FillSample();
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteSystemFile(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              kOpenFailedLine + kSaveFailed + " (cannot create the file: No such file or directory)\n");
    EXPECT_TRUE(FolderEntries().empty());

    // A folder under the temporary file's earlier fixed name stops nothing: each write takes a
    // name of its own, and the folder stays as it is.
    yf::SetGameRoot(m_dir.Path());
    m_dir.Write("system.dat.tmp/keep", std::string("x"));
    EXPECT_EQ(WriteSystemFile(), 1);
    EXPECT_EQ(LoadSystemFile(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("system.dat.tmp/keep")));
}

TEST_F(SystemFile, StaleTemporaryFileIsReplaced) {
    m_dir.Write("system.dat.tmp", std::string("left by a crash"));
    FillSample();
    EXPECT_EQ(WriteSystemFile(), 1);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"system.dat"});
    Flags().ClearSystemInts();
    EXPECT_EQ(LoadSystemFile(), 1);
    EXPECT_TRUE(Flags().IsSystemIntExist("volume_adjust_bgm"));
}

// Two runs in one game folder meet a damaged system.dat: the first sets it aside and writes a clean
// one while the second, having read the damaged file, waits for the folder. The second then loads
// the clean file; it does not set it aside over the damaged one kept beside.
TEST_F(SystemFile, CleanFileWrittenByAnotherRunMeanwhileIsLoadedNotSetAside) {
    FillSample();
    ASSERT_EQ(WriteSystemFile(), 1);
    const std::vector<uint8_t> clean = ReadWholeFile(SystemPath());
    m_dir.Write("system.dat", std::string("damaged"));
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // Opens are watched too: two closes in a row not yet read would be merged into one event.
    ASSERT_GE(inotify_add_watch(watch, m_dir.Path().c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    // The folder is taken after the fork: a lock inherited by the child would be the child's too.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // What the second run says (its notices, and how the load ended) comes back through `why`.
    int why[2];
    ASSERT_EQ(pipe(why), 0);
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        close(go[1]);
        close(why[0]);
        dup2(why[1], STDERR_FILENO);
        char c = 0;
        if (read(go[0], &c, 1) != 1) {
            std::fprintf(stderr, "no start signal\n");
            _exit(1);
        }
        const int32_t loaded = LoadSystemFileOrSetAside();
        std::fprintf(stderr, "LoadSystemFileOrSetAside returned %d\n", static_cast<int>(loaded));
        _exit(loaded == 1 ? 0 : 1);
    }
    close(go[0]);
    close(why[1]);
    auto held = std::make_unique<yf::FolderWriteLock>(m_dir.Path());
    EXPECT_TRUE(held->Taken());
    EXPECT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);

    // Both of its readings of the damaged file are over: it is at the folder.
    int reads = 0;
    for (int polls = 0; reads < 2 && polls < 100; ++polls) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = read(watch, buffer, sizeof(buffer));
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_CLOSE_NOWRITE) && event->len > 0 &&
                std::string(event->name) == "system.dat")
                ++reads;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    EXPECT_EQ(reads, 2);
    std::error_code ec;
    std::filesystem::rename(SystemPath(), SystemPath() + ".bad", ec);
    EXPECT_FALSE(ec) << ec.message();
    m_dir.Write("system.dat", clean);
    held.reset();

    int status = -1;
    pid_t ended = 0;
    for (int polls = 0; polls < 200 && ended == 0; ++polls) {
        ended = waitpid(second, &status, WNOHANG);
        if (ended == 0)
            usleep(50000);
    }
    if (ended == 0) {
        kill(second, SIGKILL);
        waitpid(second, &status, 0);
    }
    std::string said;
    char part[256];
    for (ssize_t n; (n = read(why[0], part, sizeof part)) > 0 || (n < 0 && errno == EINTR);)
        said.append(part, static_cast<size_t>(std::max<ssize_t>(n, 0)));
    close(why[0]);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said; // loaded
    EXPECT_EQ(ReadWholeFile(SystemPath() + ".bad"),
              std::vector<uint8_t>({'d', 'a', 'm', 'a', 'g', 'e', 'd'}));
    EXPECT_EQ(ReadWholeFile(SystemPath()), clean);
}

TEST(SaveHeader, FillTakesLocalTimeAndTwoGameFlags) {
    YFQmFlagStore& flags = YFQmFlagStore::Instance();
    flags.ClearGameInts();
    const auto localNow = [] {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return std::vector<int32_t>{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
    };

    YFQmSaveHeader header;
    header.m_scenario = 5;
    header.m_heroine = 6;
    const std::vector<int32_t> before = localNow();
    header.Fill();
    const std::vector<int32_t> after = localNow();
    const std::vector<int32_t> filled{header.m_year, header.m_month, header.m_day, header.m_hour,
                                      header.m_minute};
    EXPECT_TRUE(filled == before || filled == after);
    EXPECT_EQ(header.m_scenario, 0) << "absent flags give 0";
    EXPECT_EQ(header.m_heroine, 0);
    EXPECT_EQ(header.m_reserved1, 0);
    EXPECT_EQ(header.m_reserved2, 0);

    flags.InitGameInt("scenario", 250);
    flags.InitGameInt("heroine", 2);
    header.Fill();
    EXPECT_EQ(header.m_scenario, 250);
    EXPECT_EQ(header.m_heroine, 2);
    flags.ClearGameInts();
}

} // namespace
