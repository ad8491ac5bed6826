#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.Write("old.bin", std::string("old"));
        const std::string target = dir.File(c.target);
        const AtomicWrite result = WriteFileAtomically(target, [&](FILE* file) {
            std::fputs("new", file);
            return c.fillSucceeds;
        });
        EXPECT_EQ(result, c.expected) << c.what;
        if (c.content) {
            EXPECT_EQ(test::ReadWholeFile(target), AtomicTestBytes(c.content)) << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists(target + ".tmp")) << c.what;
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
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));

    std::string text = "kept";
    EXPECT_EQ(StoreFileAtomically(
                  target, [&](YFBinaryArchive& archive) { return archive.SerializeString(&text) > 0; }),
              AtomicWrite::kWritten);
    EXPECT_GT(test::ReadWholeFile(target).size(), text.size());
}

// Several writers of one target at once, as two runs of the game in one game folder saving
// system.dat: every write reports success and is whole, the target always holds one writer's whole
// content (a reader never meets a mix or a cut file), and no temporary file stays behind.
TEST(AtomicFileTest, WritersAtOnceEachReplaceTheTargetWhole) {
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
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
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
