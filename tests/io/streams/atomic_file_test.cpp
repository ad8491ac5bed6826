#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "file_size_limit.h"
#include "io/atomic_file.h"
#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "memory_file.h"

namespace yf {
namespace {

std::vector<uint8_t> AtomicTestBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Each way a whole-file write ends: what it reports and what the target then holds; the
// temporary file never stays behind.
TEST(AtomicFileTest, TargetReplacedOnlyByAWholeWrite) {
    struct Case {
        const char* what;
        const char* target; // below the temporary folder
        bool fillSucceeds;
        AtomicWrite expected;
        const char* content; // of the target afterwards
    };
    const Case cases[] = {
        {"written", "old.bin", true, AtomicWrite::kWritten, "new"},
        {"content not whole", "old.bin", false, AtomicWrite::kCannotWrite, "old"},
        {"missing folder", "no/such/folder/old.bin", true, AtomicWrite::kCannotCreate, nullptr},
        {"a folder in the target's place", "folder", true, AtomicWrite::kCannotWrite, nullptr},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.Write("old.bin", std::string("old"));
        dir.Write("folder/keep", std::string("kept"));
        const std::string target = dir.File(c.target);
        const AtomicWrite result = WriteFileAtomically(target, [&](FILE* file) {
            std::fputs("new", file);
            return c.fillSucceeds;
        });
        EXPECT_EQ(result, c.expected) << c.what;
        if (c.content) {
            EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes(c.content)) << c.what;
        }
        EXPECT_TRUE(test::TemporaryFilesOf(target).empty()) << c.what;
        EXPECT_EQ(test::ReadWholeFile(dir.File("folder/keep")), AtomicTestBytes("kept")) << c.what;
    }
}

// An archive error while storing is a failed write, not an escaped exception.
TEST(AtomicFileTest, ArchiveErrorLeavesTheTargetAsItWas) {
    test::TempDir dir;
    dir.Write("record.bin", std::string("old"));
    const std::string target = dir.File("record.bin");
    std::string tooLong(static_cast<size_t>(kArchiveMaxString) + 1, 'x');
    const AtomicWrite result = StoreFileAtomically(target, [&](YFBinaryArchive& archive) {
        archive.SerializeString(&tooLong);
        return true;
    });
    EXPECT_EQ(result, AtomicWrite::kCannotWrite);
    EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes("old"));
    EXPECT_TRUE(test::TemporaryFilesOf(target).empty());

    std::string text = "kept";
    EXPECT_EQ(StoreFileAtomically(
                  target, [&](YFBinaryArchive& archive) { return archive.SerializeString(&text) > 0; }),
              AtomicWrite::kWritten);
    EXPECT_GT(test::ReadWholeFile(target).size(), text.size());
}

// Plays a full disk while it lives: the temporary files take `room` bytes in all, then every
// write fails with ENOSPC.
class FullDisk {
public:
    explicit FullDisk(size_t room) : m_previous(AtomicFileWriter::SetWriteCall(&Write)) { s_room = room; }
    ~FullDisk() { AtomicFileWriter::SetWriteCall(m_previous); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    static ssize_t Write(int fd, const void* data, size_t size) {
        const size_t room = s_room.load();
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = ::write(fd, data, std::min(size, room));
        if (n > 0)
            s_room -= static_cast<size_t>(n);
        return n;
    }

    static inline std::atomic<size_t> s_room{0};
    AtomicFileWriter::WriteCall m_previous;
};

// A write that fails on a full disk or past the file-size limit, at once or part way, through a
// plain fill or an archive: the system's reason is reported, whatever errno became after the
// failed write, and the target stays as it was.
TEST(AtomicFileTest, AFailedWriteReportsTheSystemsReasonAndKeepsTheTarget) {
    struct Case {
        const char* what;
        size_t room;  // bytes the full disk takes (SIZE_MAX: no full disk)
        bool limited; // under a 16 KiB file-size limit
        size_t size;  // of the new content
        bool archive; // stored through an archive, which stops at the failed write
        const char* reason;
    };
    const Case cases[] = {
        {"disk full, small content flushed at the commit", 0, false, 3, false, "No space left on device"},
        {"disk full part way", 20000, false, 40 * 1024, false, "No space left on device"},
        {"disk full part way, through an archive", 20000, false, 40 * 1024, true, "No space left on device"},
        {"file-size limit part way", SIZE_MAX, true, 40 * 1024, false, "File too large"},
        {"file-size limit part way, through an archive", SIZE_MAX, true, 40 * 1024, true, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        dir.Write("old.bin", std::string("old"));
        const std::string target = dir.File("old.bin");
        std::string content(c.size, 'n');
        AtomicWrite result = AtomicWrite::kWritten;
        std::string reason;
        {
            std::optional<FullDisk> disk;
            if (c.room != SIZE_MAX)
                disk.emplace(c.room);
            std::optional<test::FileSizeLimit> limit;
            if (c.limited) {
                limit.emplace(16 * 1024);
                ASSERT_TRUE(limit->Active());
            }
            if (c.archive) {
                result = StoreFileAtomically(
                    target, [&](YFBinaryArchive& archive) { return archive.SerializeString(&content) > 0; },
                    &reason);
            } else {
                // The fill looks at no result, and what it calls after may change errno.
                result = WriteFileAtomically(
                    target,
                    [&](FILE* file) {
                        static_cast<void>(std::fwrite(content.data(), 1, content.size(), file));
                        errno = 0;
                        return true;
                    },
                    &reason);
            }
        }
        EXPECT_EQ(result, AtomicWrite::kCannotWrite);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes("old"));
        EXPECT_TRUE(test::TemporaryFilesOf(target).empty());
    }
    // The same writer's reason through its own calls: a failed write is said before the commit,
    // beside the writing code's account of the step.
    test::TempDir dir;
    const std::string target = dir.File("new.bin");
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(target));
    {
        FullDisk disk(0);
        const std::string content(64 * 1024, 'n');
        EXPECT_LT(std::fwrite(content.data(), 1, content.size(), writer.Get()), content.size());
    }
    EXPECT_EQ(writer.Error(), "No space left on device");
    EXPECT_EQ(writer.FailureReason("cannot write a string"),
              "cannot write a string: No space left on device");
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.Error(), "No space left on device");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(test::TemporaryFilesOf(target).empty());
}

// Plays a file system that refuses to lock a folder while it lives (as NFS does: its locks need a
// descriptor open for writing, which a folder never has).
class FolderThatCannotBeLocked {
public:
    FolderThatCannotBeLocked()
        : m_previous(FolderWriteLock::SetLockCall([](int, int) {
              errno = EBADF;
              return -1;
          })) {}
    ~FolderThatCannotBeLocked() { FolderWriteLock::SetLockCall(m_previous); }
    FolderThatCannotBeLocked(const FolderThatCannotBeLocked&) = delete;
    FolderThatCannotBeLocked& operator=(const FolderThatCannotBeLocked&) = delete;

private:
    FolderWriteLock::LockCall m_previous;
};

// Several writers of one target at once, as two runs of the game in one game folder saving
// system.dat: every write reports success and is whole, the target always holds one writer's whole
// content (a reader never meets a mix or a cut file), and no temporary file stays behind.
void WriteAtOnceAndCheckEveryReplacementWhole() {
    test::TempDir dir;
    const std::string target = dir.File("system.dat");
    constexpr int kWriters = 4;
    constexpr int kWrites = 30;
    constexpr size_t kSize = 64 * 1024;
    std::atomic<int> failedWrites{0};
    std::atomic<int> badReads{0};
    std::atomic<bool> writing{true};
    std::thread reader([&] {
        while (writing.load()) {
            const std::vector<uint8_t> seen = test::ReadWholeFile(target);
            if (seen.empty())
                continue; // before the first write
            bool whole = seen.size() == kSize;
            for (size_t i = 1; whole && i < seen.size(); ++i)
                whole = seen[i] == seen[0];
            if (!whole)
                ++badReads;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            const std::string content(kSize, static_cast<char>('a' + w));
            for (int i = 0; i < kWrites; ++i) {
                const AtomicWrite result = WriteFileAtomically(target, [&](FILE* file) {
                    return std::fwrite(content.data(), 1, content.size(), file) == content.size();
                });
                if (result != AtomicWrite::kWritten)
                    ++failedWrites;
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    writing = false;
    reader.join();
    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(badReads.load(), 0);
    const std::vector<uint8_t> last = test::ReadWholeFile(target);
    ASSERT_EQ(last.size(), kSize);
    EXPECT_GE(last[0], 'a');
    EXPECT_LT(last[0], 'a' + kWriters);
    EXPECT_TRUE(test::TemporaryFilesOf(target).empty());
}

TEST(AtomicFileTest, WritersAtOnceEachReplaceTheTargetWhole) {
    WriteAtOnceAndCheckEveryReplacementWhole();
}

// The same where the folder cannot be locked: the writers no longer take turns, and each still
// replaces the target whole through a temporary file of its own.
TEST(AtomicFileTest, WritersAtOnceInAFolderThatCannotBeLockedEachReplaceTheTargetWhole) {
    const FolderThatCannotBeLocked unlockable;
    {
        test::TempDir dir;
        const FolderWriteLock lock(dir.Path());
        EXPECT_TRUE(lock.Taken());
        EXPECT_FALSE(lock.Held());
    }
    WriteAtOnceAndCheckEveryReplacementWhole();
}

// A writer that crashed between creating its temporary file and the rename left that file; the
// next writer of the target removes it, but never the temporary file of a writer still at work,
// in another process or in this one (here beside it, in a folder that cannot be locked). Their
// writes then go in whole, one after another.
TEST(AtomicFileTest, ACrashsTemporaryFileGoesAtTheNextWriteAndLivingWritersKeepTheirs) {
    test::TempDir dir;
    const std::string target = dir.File("save01.dat");
    dir.Write("save01.dat", std::string("old"));
    const pid_t crashed = fork();
    ASSERT_GE(crashed, 0);
    if (crashed == 0) {
        AtomicFileWriter writer;
        const bool opened =
            writer.Open(target) && std::fputs("cut", writer.Get()) >= 0 && std::fflush(writer.Get()) == 0;
        _exit(opened ? 0 : 1); // no Commit, no Abandon, no destructor: as a crash
    }
    int status = -1;
    ASSERT_EQ(waitpid(crashed, &status, 0), crashed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> left = test::TemporaryFilesOf(target);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(test::ReadWholeFile(dir.File(left[0])), AtomicTestBytes("cut"));
    EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes("old"));

    const FolderThatCannotBeLocked unlockable;
    // A writer in another process: it opens, says so, and commits when told.
    int opened[2];
    int go[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        AtomicFileWriter writer;
        char c = 0;
        const bool ok = writer.Open(target) && std::fputs("other", writer.Get()) >= 0 &&
                        write(opened[1], "o", 1) == 1 && read(go[0], &c, 1) == 1 && writer.Commit();
        _exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(opened[0], &c, 1), 1);
    AtomicFileWriter living;
    ASSERT_TRUE(living.Open(target));
    ASSERT_GE(std::fputs("first", living.Get()), 0);
    const std::vector<std::string> during = test::TemporaryFilesOf(target);
    EXPECT_EQ(during.size(), 2u); // the crash's file went as the first of them opened
    EXPECT_EQ(std::count(during.begin(), during.end(), left[0]), 0);

    EXPECT_EQ(WriteFileAtomically(target, [](FILE* file) { return std::fputs("second", file) >= 0; }),
              AtomicWrite::kWritten);
    EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes("second"));
    EXPECT_EQ(test::TemporaryFilesOf(target), during);
    EXPECT_EQ(write(go[1], "g", 1), 1);
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes("other"));
    ASSERT_TRUE(living.Commit());
    EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes("first"));
    EXPECT_TRUE(test::TemporaryFilesOf(target).empty());
    for (int fd : {opened[0], opened[1], go[0], go[1]})
        close(fd);
}

// The names taken for temporary files of a target, and those that are not: what a writer removes
// as a crash's leftover is never the target or a damaged file set aside beside it.
TEST(AtomicFileTest, TemporaryFileNames) {
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {"system.dat.0123456789abcdef.tmp", true},
        {"system.dat.tmp", true}, // the earlier fixed name
        {"system.dat", false},
        {"system.dat.bad", false},
        {"system.dat.0123456789abcde.tmp", false},
        {"system.dat.0123456789abcdefg.tmp", false},
        {"system.dat.0123456789abcdeg.tmp", false},
        {"system.dat.0123456789abcdef.tm", false},
        {"save01.dat.0123456789abcdef.tmp", false},
        {"xsystem.dat.0123456789abcdef.tmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTemporaryFileOf(c.name, "system.dat"), c.temporary) << c.name;
}

// A writer that keeps the folder past the wait: the next write says why it could not be made and
// leaves the target as it was; once the folder is free, writes go through again.
TEST(AtomicFileTest, FolderHeldPastTheWaitRefusesTheWriteAndKeepsTheTarget) {
    test::TempDir dir;
    dir.Write("old.bin", std::string("old"));
    const std::string target = dir.File("old.bin");
    AtomicFileWriter writer;
    {
        const FolderWriteLock held(dir.Path());
        ASSERT_TRUE(held.Taken());
        EXPECT_FALSE(FolderWriteLock(dir.Path(), std::chrono::milliseconds(20)).Taken());
        EXPECT_FALSE(writer.Open(target));
        EXPECT_EQ(writer.Error(), "another program held the folder's write lock for 5 seconds");
        EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes("old"));
    }
    EXPECT_EQ(WriteFileAtomically(target, [](FILE* file) { return std::fputs("new", file) >= 0; }),
              AtomicWrite::kWritten);
    EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes("new"));
}

} // namespace
} // namespace yf
