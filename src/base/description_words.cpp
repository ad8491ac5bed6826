/*
 * Cuts description text into lines and lines into words, with quoting, escapes and '#' comments
 * switched by the rules. One word vector serves all the lines, and the walk stops at the first
 * line that cannot be split.
 */
#include "base/description_words.h"

#include <algorithm>

namespace yf {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

bool SplitDescriptionWords(std::string_view line, const DescriptionWordRules& rules,
                           std::vector<std::string>* words) {
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (rules.comments && line[i] == '#')
            break;
        std::string word;
        bool quoted = false;
        while (i < line.size()) {
            const char c = line[i];
            // Quotes may open in the middle of a word: ab"c d"e gives the single word abc de. A
            // '#' that ends a word is left for the outer loop, which then ends the line.
            if (!quoted && (IsBlank(c) || (rules.comments && c == '#')))
                break;
            if (rules.quotes && c == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            if (quoted && rules.escapes && c == '\\' && i + 1 < line.size() &&
                (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word.push_back(line[i + 1]);
                i += 2;
                continue;
            }
            word.push_back(c);
            ++i;
        }
        if (quoted)
            return false;
        // An empty pair of quotes still adds a word, an empty one.
        words->push_back(std::move(word));
    }
    return true;
}

bool ForEachDescriptionLine(std::string_view text, const DescriptionWordRules& rules, size_t* lineNumber,
                            const std::function<void(const std::vector<std::string>&)>& statement) {
    *lineNumber = 0;
    std::vector<std::string> words;
    size_t position = 0;
    while (position <= text.size()) {
        // Without a further '\n', find gives npos and min turns it into the text's end. "a\n"
        // therefore counts two lines, the second one empty.
        const size_t end = std::min(text.find('\n', position), text.size());
        ++*lineNumber;
        if (!SplitDescriptionWords(text.substr(position, end - position), rules, &words))
            return false;
        if (!words.empty())
            statement(words);
        position = end + 1;
    }
    return true;
}

} // namespace yf
