/*
 * Pins down two string helpers at byte level: ToFullWidth, which turns single-byte Shift JIS
 * characters into their double-byte forms, and FormatText, which formats printf-style into a
 * string under a capacity limit. Both replace the output string's old content, and both must keep
 * double-byte characters whole.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "io/text_format.h"

namespace {

// Takes ints because byte values above 0x7F would be narrowing errors in a braced list where char
// is signed.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

std::string FullWidth(const std::string& in) {
    // The old content would show up in the result if the conversion appended instead of replacing.
    std::string out = "old";
    ToFullWidth(out, in);
    return out;
}

TEST(ToFullWidth, SingleByteCharacters) {
    struct Case {
        std::string in, out;
    };
    // Digits map to 0x82 followed by 0x4F plus the digit, so '5' gives 0x82 0x54. Punctuation and
    // kana follow no single offset, hence the separate cases.
    const Case cases[] = {
        {"12", Bytes({0x82, 0x50, 0x82, 0x51})},
        {" 5", Bytes({0x81, 0x40, 0x82, 0x54})},
        {"09", Bytes({0x82, 0x4F, 0x82, 0x58})},
        {"AZaz", Bytes({0x82, 0x60, 0x82, 0x79, 0x82, 0x81, 0x82, 0x9A})},
        {"!/", Bytes({0x81, 0x49, 0x81, 0x5E})},
        {"\"'`", Bytes({0x81, 0x68, 0x81, 0x66, 0x81, 0x65})},
        {":@", Bytes({0x81, 0x46, 0x81, 0x97})},
        {"[\\]", Bytes({0x81, 0x6D, 0x81, 0x8F, 0x81, 0x6E})},
        {"{|}~", Bytes({0x81, 0x6F, 0x81, 0x62, 0x81, 0x70, 0x81, 0x50})},
        {Bytes({0xB1}), Bytes({0x83, 0x41})}, // a
        {Bytes({0xA6}), Bytes({0x83, 0x92})}, // wo
        {Bytes({0xAF}), Bytes({0x83, 0x62})}, // small tsu
        {Bytes({0xDC}), Bytes({0x83, 0x8F})}, // wa
        {Bytes({0xDD}), Bytes({0x83, 0x93})}, // n
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullWidth(c.in), c.out) << c.in;
}

TEST(ToFullWidth, BytesWithoutFullWidthFormStay) {
    // 0xA5 and 0xDE lie just outside the kana range tested above, whose ends are 0xA6 and 0xDD;
    // 0xB0 lies inside it and still stays.
    for (int b : {0x01, 0x0A, 0x7F, 0x80, 0xA0, 0xA5, 0xB0, 0xDE, 0xDF, 0xF0, 0xF9, 0xFD, 0xFF})
        EXPECT_EQ(FullWidth(Bytes({b})), Bytes({b})) << b;
}

TEST(ToFullWidth, DoubleByteCharactersAreCopiedWhole) {
    // 0x95 0x5C has an ASCII backslash as trail byte; 0x82 0x60 is already full-width.
    EXPECT_EQ(FullWidth(Bytes({0x95, 0x5C, '1', 0x82, 0x60, 0xE0, 0x41, 0xFC, 0x4B})),
              Bytes({0x95, 0x5C, 0x82, 0x50, 0x82, 0x60, 0xE0, 0x41, 0xFC, 0x4B}));
    EXPECT_EQ(FullWidth(Bytes({'a', 0x95})), Bytes({0x82, 0x81, 0x95})); // lone lead byte at the end
}

TEST(ToFullWidth, OutputMayBeTheInput) {
    // The result is longer than the input, so clearing or overwriting the string before reading it
    // would lose the character.
    std::string s = "7";
    ToFullWidth(s, s);
    EXPECT_EQ(s, Bytes({0x82, 0x56}));
}

TEST(FormatText, FormatsWithinTheCapacity) {
    std::string out = "old";
    // Comparing addresses shows that the call returns the caller's own string, which lets later
    // checks use the result directly.
    EXPECT_EQ(&FormatText(out, 300, "savedata/save%02d.dat", 3), &out);
    EXPECT_EQ(out, "savedata/save03.dat");
    EXPECT_EQ(FormatText(out, 20, "%d", INT_MIN), "-2147483648");
    EXPECT_EQ(FormatText(out, 20, "%d", INT_MAX), "2147483647");
    EXPECT_EQ(FormatText(out, 500, "%s/%s", "a", "b"), "a/b");
}

TEST(FormatText, CutsAtTheCapacity) {
    std::string out;
    // The capacity counts a terminating zero: 5 leaves room for four characters, and 1 or less for
    // none.
    EXPECT_EQ(FormatText(out, 5, "%s", "abcdefgh"), "abcd");
    EXPECT_EQ(FormatText(out, 1, "%d", 42), "");
    EXPECT_EQ(FormatText(out, 0, "%d", 42), "");
    EXPECT_EQ(FormatText(out, -7, "%d", 42), "");
    // A double-byte character that does not fit whole is dropped whole.
    std::string kana = Bytes({0x83, 0x41, 0x83, 0x43});
    // Capacity 4 leaves three bytes, but the third would be a lone lead byte, so only the first
    // pair remains; capacity 5 holds both pairs.
    EXPECT_EQ(FormatText(out, 4, "%s", kana.c_str()), Bytes({0x83, 0x41}));
    EXPECT_EQ(FormatText(out, 5, "%s", kana.c_str()), kana);
}

TEST(FormatText, LargeCapacity) {
    std::string out;
    std::string longText(3000, 'x');
    EXPECT_EQ(FormatText(out, 4000, "%s!", longText.c_str()), longText + "!");
    EXPECT_EQ(FormatText(out, 1001, "%s", longText.c_str()), longText.substr(0, 1000));
}

} // namespace
