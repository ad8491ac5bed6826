#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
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

} // namespace
} // namespace yf
