/*
 * Saves a rendered picture, then compares it channel by channel with a stored one. The save comes
 * first, so a failed comparison still leaves the picture to look at. A failed ASSERT returns from
 * here at once but does not stop the calling test, while the pixel loop runs to its end and
 * reports once.
 */
#include "golden_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "memory_file.h"
#include "picture_files.h"

namespace yf::test {

void ExpectMatchesGolden(const std::string& suite, const std::string& name, uint32_t width, uint32_t height,
                         const std::vector<uint8_t>& rgb) {
    constexpr int kTolerance = 3;
    ASSERT_EQ(rgb.size(), static_cast<size_t>(width) * height * 3);
    const std::filesystem::path outDir = std::filesystem::path(EnvOr("YF_BINARY_DIR", ".")) / "tests" / suite;
    std::filesystem::create_directories(outDir);
    const std::string actual = (outDir / (name + "_actual.png")).string();
    ASSERT_TRUE(WritePng(actual, width, height, 3, rgb)) << actual;
    std::printf("rendered image: %s\n", actual.c_str());

    const std::string golden = EnvOr("YF_SOURCE_DIR", ".") + "/tests/" + suite + "/golden/" + name + ".png";
    // Falls through to the comparison, so the file just written is read back and checked as well.
    if (EnvOr("YF_UPDATE_GOLDEN", "0") == "1") {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(WritePng(golden, width, height, 3, rgb)) << golden;
        std::printf("golden image rewritten: %s\n", golden.c_str());
    }
    uint32_t gw = 0, gh = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(ReadPngRgb(golden, gw, gh, expected))
        << "no golden image at " << golden << " (YF_UPDATE_GOLDEN=1 writes it)";
    // The loop below uses one index for both pictures, so their dimensions must agree first.
    ASSERT_EQ(gw, width);
    ASSERT_EQ(gh, height);
    int worst = 0;
    size_t worstAt = 0, over = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
        const int diff = std::abs(static_cast<int>(rgb[i]) - static_cast<int>(expected[i]));
        over += diff > kTolerance ? 1 : 0;
        if (diff > worst) {
            worst = diff;
            // Three channels make a pixel: in a picture 320 wide, i = 965 is pixel 321, reported
            // as (1, 1).
            worstAt = i / 3;
        }
    }
    EXPECT_LE(worst, kTolerance) << over << " channels differ by more than " << kTolerance << "; pixel ("
                                 << worstAt % width << ", " << worstAt / width << ") by " << worst
                                 << "; compare " << actual << " with " << golden;
}

} // namespace yf::test
