#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace yf {

// How the hand-written description files split a line into words. Blanks (space, tab, carriage
// return) separate words.
struct DescriptionWordRules {
    bool quotes = true;   // "quoted words" may hold blanks and '#'; the quotes are dropped
    bool escapes = false; // inside quotes, \" and \\ stand for a quote and a backslash
    bool comments = true; // '#' outside quotes ends the line
};

// Splits one line into *words (replacing what it held). False when a quoted word is not closed;
// *words then holds what was read before it.
bool SplitDescriptionWords(std::string_view line, const DescriptionWordRules& rules,
                           std::vector<std::string>* words);

// Calls `statement` with the words of each line of text ('\n' ends a line; the last needs none)
// that has any, in order. *lineNumber follows the line being read (1 for the first), so that
// whoever catches what `statement` throws can name the line. False at the first line whose quoted
// word is not closed, *lineNumber naming it.
bool ForEachDescriptionLine(std::string_view text, const DescriptionWordRules& rules, size_t* lineNumber,
                            const std::function<void(const std::vector<std::string>&)>& statement);

} // namespace yf
