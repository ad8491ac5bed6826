/*
 * Formats bounded text and widens single-byte Shift-JIS characters to double-byte ones. Both jobs
 * depend on knowing where a double-byte character starts: the formatter needs it to cut cleanly,
 * the widening to leave such pairs alone. Widening takes each other byte's code from range
 * arithmetic or a table and keeps the byte as it is where the code is 0.
 */
#include "io/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Full-width forms of the ASCII punctuation, in code order within each range.
constexpr uint16_t kPunct20[16] = {0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,
                                   0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E};
constexpr uint16_t kPunct3A[7] = {0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197};
constexpr uint16_t kPunct5B[6] = {0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x8165};
constexpr uint16_t kPunct7B[4] = {0x816F, 0x8162, 0x8170, 0x8150};

// Half-width katakana 0xA6..0xDD; 0xB0 (the prolonged sound mark) has no mapping.
constexpr uint16_t kKanaA6[0xDE - 0xA6] = {
    0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, // A6..AF
    0,                                                                              // B0
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352, // B1..BA
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, // BB..C4
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, // C5..CE
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A, // CF..D8
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393,                                         // D9..DD
};

// Length of text cut so that it does not end in the lead byte of a split double-byte character.
size_t WholeCharacterLength(const char* text, size_t length) {
    // The walk starts at the front because a trail byte can have a lead byte's value, so the last
    // byte alone does not tell. For 0x83 0x41 0x83 it steps over the pair, finds the second
    // character incomplete and returns 2.
    size_t i = 0;
    while (i < length) {
        size_t step = yf::IsSjisLeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
        if (i + step > length)
            break;
        i += step;
    }
    return i;
}

} // namespace

namespace yf {

uint16_t FullWidthCode(uint8_t b) {
    if (b >= '0' && b <= '9')
        return static_cast<uint16_t>(0x824F + (b - '0'));
    if (b >= 'A' && b <= 'Z')
        return static_cast<uint16_t>(0x8260 + (b - 'A'));
    if (b >= 'a' && b <= 'z')
        return static_cast<uint16_t>(0x8281 + (b - 'a'));
    if (b >= 0x20 && b <= 0x2F)
        return kPunct20[b - 0x20];
    if (b >= 0x3A && b <= 0x40)
        return kPunct3A[b - 0x3A];
    if (b >= 0x5B && b <= 0x60)
        return kPunct5B[b - 0x5B];
    if (b >= 0x7B && b <= 0x7E)
        return kPunct7B[b - 0x7B];
    // 0xB0 gets the table's 0, the same answer as a byte outside the ranges.
    if (b >= 0xA6 && b <= 0xDD)
        return kKanaA6[b - 0xA6];
    return 0;
}

} // namespace yf

std::string& FormatText(std::string& out, int32_t capacity, const char* format, ...) {
    // Emptied before formatting, so no argument may point into out's own text. The early returns
    // all leave it empty.
    out.clear();
    if (capacity < 1 || !format)
        return out;
    // Most texts are short: format on the stack and allocate only for a large capacity.
    char stackBuffer[512];
    std::unique_ptr<char[]> heapBuffer;
    char* buffer = stackBuffer;
    size_t size = static_cast<size_t>(capacity);
    if (size > sizeof(stackBuffer)) {
        heapBuffer.reset(new (std::nothrow) char[size]);
        if (!heapBuffer)
            return out;
        buffer = heapBuffer.get();
    }
    va_list args;
    va_start(args, format);
    int wanted = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    if (wanted < 0)
        return out;
    size_t length = std::strlen(buffer);
    // wanted counts the uncut text without its zero. At capacity 8, 7 bytes fit whole; 8 lose the
    // last one, which may split a character.
    if (static_cast<size_t>(wanted) >= size) // cut at the capacity
        length = WholeCharacterLength(buffer, length);
    out.assign(buffer, length);
    return out;
}

std::string& ToFullWidth(std::string& out, std::string_view in) {
    // Built apart from out, because in may be a view of out's own text.
    std::string result;
    result.reserve(in.size() * 2);
    for (size_t i = 0; i < in.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(in[i]);
        // The trail byte is copied without a lookup: in 0x83 0x41 it equals 'A' and would
        // otherwise be widened. A lead byte that ends the text is copied alone.
        if (yf::IsSjisLeadByte(b)) {
            result.push_back(in[i]);
            if (i + 1 < in.size())
                result.push_back(in[++i]);
            continue;
        }
        uint16_t code = yf::FullWidthCode(b);
        if (code) {
            result.push_back(static_cast<char>(code >> 8));
            result.push_back(static_cast<char>(code & 0xFF));
        } else {
            result.push_back(in[i]);
        }
    }
    out = std::move(result);
    return out;
}
