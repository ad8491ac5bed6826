#include "platform/text/sjis.h"

#include <gtest/gtest.h>

namespace yf::platform {
namespace {

TEST(Sjis, KnownCodesConvertBothWays) {
    struct Case {
        const char* utf8;
        std::string sjis;
    };
    const Case cases[] = {
        {"\\", "\x5C"},               // backslash stays a backslash (not a yen sign)
        {"~", "\x7E"},                // tilde stays a tilde (not an overline)
        {"\xEF\xBD\x9E", "\x81\x60"}, // U+FF5E fullwidth tilde <-> 0x8160
        {"\xE2\x91\xA0", "\x87\x40"}, // (1) circled digit one, NEC row 13
        {"\xE3\x81\x82", "\x82\xA0"}, // hiragana a
        {"\xEF\xBD\xB1", "\xB1"},     // half-width katakana a: one byte
        {"終了", "\x8F\x49\x97\xB9"},
        {"A b", "A b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Sjis(c.utf8), c.sjis);
        EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
    }
}

TEST(Sjis, Utf32ForGlyphs) {
    EXPECT_EQ(SjisToUtf32(std::string("\x82\xA0\x5C\x81\x60\x87\x40", 7)),
              (std::u32string{U'\u3042', U'\\', U'\uFF5E', U'\u2460'}));
    EXPECT_EQ(SjisToUtf32(""), std::u32string());
}

TEST(Sjis, LongTextRoundTrips) {
    std::string utf8;
    for (int i = 0; i < 2000; ++i)
        utf8 += "スクリプトタスクの生成に失敗しました。\\";
    std::string sjis = Sjis(utf8);
    EXPECT_EQ(sjis.size(), 2000u * 39u);
    EXPECT_EQ(SjisToUtf8(sjis), utf8);
}

TEST(Sjis, BadInputIsReplacedNotDropped) {
    std::string out;
    // A lead byte before a byte that cannot follow it keeps that byte (a line break here); a
    // cut-off lead byte at the end gives one replacement.
    EXPECT_FALSE(TrySjisToUtf8(std::string("a\x82\nb\x82", 5), out));
    EXPECT_EQ(out, "a\xEF\xBF\xBD\nb\xEF\xBF\xBD");
    // Characters without a Shift-JIS code become one '?' each, whatever their UTF-8 length.
    EXPECT_FALSE(TryUtf8ToSjis("x\xF0\x9F\x98\x80y\xC3\xA9", out));
    EXPECT_EQ(out, "x?y?");
    // Broken UTF-8.
    EXPECT_FALSE(TryUtf8ToSjis("a\xFF"
                               "b",
                               out));
    EXPECT_EQ(out, "a?b");
    EXPECT_TRUE(TryUtf8ToSjis("終了", out));
    EXPECT_EQ(SjisToUtf32(std::string("\x82", 1)), std::u32string(1, U'\uFFFD'));
}

TEST(Sjis, LeadBytes) {
    EXPECT_TRUE(IsSjisLeadByte(0x81));
    EXPECT_TRUE(IsSjisLeadByte(0x9F));
    EXPECT_TRUE(IsSjisLeadByte(0xE0));
    EXPECT_TRUE(IsSjisLeadByte(0xFC));
    EXPECT_FALSE(IsSjisLeadByte(0x80));
    EXPECT_FALSE(IsSjisLeadByte(0xA0));
    EXPECT_FALSE(IsSjisLeadByte(0xB1));
    EXPECT_FALSE(IsSjisLeadByte(0x5C));
}

} // namespace
} // namespace yf::platform
