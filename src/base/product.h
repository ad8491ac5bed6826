#pragma once
#include <string>

namespace yf {

// The product's title: window title, box captions, the about box and the start-up messages.
inline constexpr const char* kProductTitle = "Quen Moor";

// The title followed by the text (UTF-8), for captions and messages that begin with it.
inline std::string ProductTitleAnd(const char* text) {
    return std::string(kProductTitle) + text;
}

} // namespace yf
