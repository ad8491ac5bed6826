/*
 * Reads '&' marks in labels, both functions taking pairs from the left: "A&&B(&C)" is shown as
 * "A&B(C)" and has the key C.
 */
#include "platform/dialog/mnemonic.h"

namespace yf::platform {

std::string StripMnemonic(std::string_view label) {
    std::string out;
    out.reserve(label.size());
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&') {
                out.push_back('&');
                ++i;
            }
            continue;
        }
        out.push_back(label[i]);
    }
    return out;
}

char MnemonicKey(std::string_view label) {
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&')
            continue;
        char c = label[i + 1];
        if (c == '&') {
            // Skips the second '&' of a pair, which would otherwise pass for the mark of the
            // character after it.
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        return c;
    }
    return 0;
}

} // namespace yf::platform
