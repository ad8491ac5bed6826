// Replays a fuzz target's corpus (its seeds and every input that once failed) through the
// target's entry point, as an ordinary test: a crash, a sanitizer report or a hang fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Named after the target, so that each target's replay is a test of its own name.
TEST(FuzzReplay, YF_FUZZ_TARGET_ID) {
    const char* source = std::getenv("YF_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "YF_SOURCE_DIR is not set";
    const std::filesystem::path corpus =
        std::filesystem::path(source) / "tests/fuzz/corpus" / YF_FUZZ_TARGET_NAME;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no input in " << corpus;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Named first, so that a crash inside the target shows which input it was.
        std::fprintf(stderr, "replaying %s\n", path.filename().c_str());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
            << path;
    }
}
