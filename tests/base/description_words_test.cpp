/*
 * Feeds literal text to the word splitter and the line walker and compares the words, the return
 * value and the line counter. The first test is a table run through the splitter, with an output
 * vector that already holds a word. The second collects what the walker hands to a callback and
 * reads the line number after success, after an unclosed quote and after an exception thrown by
 * the callback.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/description_words.h"

namespace yf {
namespace {

// closed is the expected return value. It is false when the line ends inside a quote, and words
// then holds just the ones completed before that quote.
struct DescriptionWordsCase {
    const char* line;
    DescriptionWordRules rules;
    bool closed;
    std::vector<std::string> words;
};

// With escapes on, a backslash before a quote or another backslash gives that character alone;
// before another character, as in d\e, both stay.
constexpr DescriptionWordRules kQuotedWithEscapes{.quotes = true, .escapes = true, .comments = true};
constexpr DescriptionWordRules kQuotedPlain{.quotes = true, .escapes = false, .comments = true};
// Here quotes and # are ordinary characters, so only blanks separate words.
constexpr DescriptionWordRules kBareWords{.quotes = false, .escapes = false, .comments = false};

TEST(DescriptionWordsTest, SplitsLinesByEachFilesRules) {
    const DescriptionWordsCase cases[] = {
        {" \tface  x=1\r", kQuotedPlain, true, {"face", "x=1"}},
        {"", kQuotedPlain, true, {}},
        {"a # b c", kQuotedPlain, true, {"a"}},
        {"a# b", kQuotedPlain, true, {"a"}},
        {"name=\"two words # kept\" next", kQuotedPlain, true, {"name=two words # kept", "next"}},
        {"x\"a b\"y \"\"", kQuotedPlain, true, {"xa by", ""}},
        {"\"a \\\" b\" \"c\\\\\" \"d\\e\"", kQuotedWithEscapes, true, {"a \" b", "c\\", "d\\e"}},
        {"\"c\\\\\"", kQuotedPlain, true, {"c\\\\"}},
        {"ok \"not closed", kQuotedPlain, false, {"ok"}},
        {"\"a\\\"", kQuotedWithEscapes, false, {}},
        {"type \"hi # there\" x", kBareWords, true, {"type", "\"hi", "#", "there\"", "x"}},
    };
    for (const DescriptionWordsCase& c : cases) {
        // The old entry proves that the splitter empties its output, even for a line without
        // words.
        std::vector<std::string> words{"left over"};
        EXPECT_EQ(SplitDescriptionWords(c.line, c.rules, &words), c.closed) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST(DescriptionWordsTest, EachLineWithWordsInOrderAndTheLineOfAFault) {
    std::vector<std::vector<std::string>> seen;
    // No call below can end at 99, so a walker that left the counter alone would be noticed.
    size_t line = 99;
    const auto collect = [&](const std::vector<std::string>& words) { seen.push_back(words); };
    EXPECT_TRUE(ForEachDescriptionLine("a b\n\n  # note\nc\r\nd", kQuotedPlain, &line, collect));
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}, {"d"}}));
    // The blank line and the comment line cause no callback but are counted: 1 "a b", 2 empty, 3
    // note, 4 "c", 5 "d".
    EXPECT_EQ(line, 5u);

    seen.clear();
    EXPECT_TRUE(ForEachDescriptionLine("a\n", kQuotedPlain, &line, collect));
    EXPECT_EQ(line, 2u); // the empty line after the last '\n' counts
    EXPECT_TRUE(ForEachDescriptionLine("", kQuotedPlain, &line, collect));
    EXPECT_EQ(line, 1u);

    seen.clear();
    EXPECT_FALSE(ForEachDescriptionLine("a\nb \"open\nc", kQuotedPlain, &line, collect));
    EXPECT_EQ(line, 2u);
    // The b before the open quote is not handed on, and the third line is never reached.
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"a"}}));

    const auto refuseC = [](const std::vector<std::string>& words) {
        if (words[0] == "c")
            throw std::runtime_error("no c");
    };
    EXPECT_THROW(ForEachDescriptionLine("a\n\nc\nd", kQuotedPlain, &line, refuseC), std::runtime_error);
    // The counter has to be written before the callback runs, or the caller could not tell which
    // line threw.
    EXPECT_EQ(line, 3u);
}

} // namespace
} // namespace yf
