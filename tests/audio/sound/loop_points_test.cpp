// Loop points in a music file's description.
#include <gtest/gtest.h>

#include "audio/wma_reader_callback.h"

using yf::sound::E_FAIL;

namespace {

// Each row pairs a description with the return code and loop times it must give. Failing rows
// expect -1 for both times, the value the test presets, so they also prove that a failed parse
// leaves its outputs alone.
struct LoopCase {
    const char* text;
    int32_t result;
    double start, end;
};

const LoopCase kCases[] = {
    {"Opening theme\n#loop 12.5 98.25", 0, 12.5, 98.25},
    {"a\r\n#loop 1.5\t2.5\r\nrest", 0, 1.5, 2.5},
    {"#loop   3   4 5", 0, 3.0, 4.0},
    {"#loop 1 2\n#loop 3 4", 0, 1.0, 2.0},
    {"#loop x 7", 0, 0.0, 7.0},       // not a number reads as 0
    {"x\r#loop 1 2", E_FAIL, -1, -1}, // a lone CR does not end a line
    {"#LOOP 12.5 98.25", E_FAIL, -1, -1},
    {"#loop12.5 98.25", E_FAIL, -1, -1},
    {"#loop 12.5", E_FAIL, -1, -1},
    {"#loop 12.5 \r\n", E_FAIL, -1, -1},
    {"no loop here", E_FAIL, -1, -1},
    {"", E_FAIL, -1, -1},
};

} // namespace

TEST(LoopPoints, ParsesTheFirstLoopLine) {
    for (const LoopCase& c : kCases) {
        double start = -1, end = -1;
        EXPECT_EQ(c.result, ParseWmaLoopPoints(c.text, &start, &end)) << c.text;
        EXPECT_DOUBLE_EQ(c.start, start) << c.text;
        EXPECT_DOUBLE_EQ(c.end, end) << c.text;
    }
}

// The first text puts its loop line at offset 1201, beyond the thousand bytes that are parsed, so
// no loop is found. The second takes 900 + 1 + 9 = 910 bytes and still fits.
TEST(LoopPoints, LongLinesAreCutAndTheTextAtAThousandBytes) {
    std::string longLine(1200, 'a');
    double start = -1, end = -1;
    EXPECT_EQ(E_FAIL, ParseWmaLoopPoints(longLine + "\n#loop 1 2", &start, &end));
    EXPECT_EQ(0, ParseWmaLoopPoints(std::string(900, 'b') + "\n#loop 1 2", &start, &end));
    EXPECT_DOUBLE_EQ(2.0, end);
}
