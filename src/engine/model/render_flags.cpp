// The render flags written into model names: tokens between "yf_" and "_fy".
#include <cstdlib>
#include <cstring>

#include "engine/model/render_model.h"

namespace {

// Comparing with the ASCII digits directly gives a plain no for a negative char from a double-byte
// name; std::isdigit would need a cast to unsigned char first.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// With position 0, rfind can match only at the very start, so a long string is not searched
// through.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

void YFRenderModel::ParseNameFlags() {
    // Tested on the name as written and before the early return, so it is case-sensitive and needs
    // no flag block. A "pa-" token further down replaces this value.
    if (m_name.find("kweapon") != std::string::npos)
        m_attachPoint = "weapon";

    // At most 255 bytes take part; every byte A to Z is lowered, trail bytes of double-byte
    // characters included.
    char buffer[256] = {};
    // Stopping at 255 leaves the last byte of the zeroed buffer as the terminator that both strstr
    // calls rely on.
    const size_t length = m_name.size() < 255 ? m_name.size() : 255;
    std::memcpy(buffer, m_name.data(), length);
    for (size_t i = 0; i < length; ++i)
        if (buffer[i] >= 'A' && buffer[i] <= 'Z')
            buffer[i] = static_cast<char>(buffer[i] - 'A' + 'a');

    const char* start = std::strstr(buffer, "yf_");
    const char* end = std::strstr(buffer, "_fy");
    if (!start || !end || end < start)
        return;
    buffer[end - buffer] = '\0';
    // Past the cut the list is what is left of the buffer, as the bytes lie.
    const char* list = start + 3;
    const std::string tokens(list);

    // Checked on m_name, not on the lowered buffer, where "MDL" could no longer match.
    const bool mdlName = StartsWith(m_name, "MDL");
    size_t from = 0;
    // Worked example: "box_yf_pd_da-12_fy" gives the tokens "pd" and "da-12", so m_twoSided is set
    // and m_drawOrder becomes 12. Empty or unknown tokens match no branch; of "sc" and "sd" the
    // later one wins.
    while (true) {
        const size_t until = tokens.find('_', from);
        const std::string token =
            tokens.substr(from, until == std::string::npos ? std::string::npos : until - from);
        if (token == "pd") {
            m_twoSided = true;
        } else if (token == "hgt") {
            m_heightFlag = true;
        } else if (token == "sc") {
            m_cullSelector = 2;
        } else if (token == "sd") {
            m_cullSelector = 3;
        } else if (token == "gw") {
            m_blendMode = 2;
        } else if (token == "gb") {
            m_blendMode = 3;
        } else if (token == "au" || token == "av") {
            // Recognised; nothing to set.
        } else if (token == "hide") {
            m_hidden = true;
        } else if (token == "zanzou") {
            m_afterImage = true;
        } else if (StartsWith(token, "da-") && token.size() > 3 && IsDigit(token[3])) {
            m_hasDrawOrder = true;
            // atoi stops at the first non-digit: "da-7b" gives 7, while "da-x" never gets here.
            m_drawOrder = std::atoi(token.c_str() + 3);
        } else if (StartsWith(token, "pa-") && token.size() > 3 && mdlName) {
            m_attachPoint = token.substr(3);
        } else if (StartsWith(token, "wat-") && token.size() > 4 && IsDigit(token[4])) {
            m_hasWater = true;
            m_waterKind = std::atoi(token.c_str() + 4);
        } else if (token == "tp") {
            m_translucentPerTriangle = true;
        } else if (token == "hn") {
            m_cameraSideVisibility = 1;
        } else if (token == "hs") {
            m_cameraSideVisibility = 2;
        } else if (token == "he") {
            m_cameraSideVisibility = 3;
        } else if (token == "hw") {
            m_cameraSideVisibility = 4;
        } else if (token == "hx") {
            m_cameraSideVisibility = 5;
        }
        if (until == std::string::npos)
            break;
        from = until + 1;
    }
}
