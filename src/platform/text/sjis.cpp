#include "platform/text/sjis.h"

#include <cerrno>
#include <iconv.h>

namespace yf::platform {
namespace {

// One iconv descriptor per direction and thread: descriptors carry state and are not shareable,
// and opening one per call costs more than the conversions themselves.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`, calling `onBad(remaining input)` at every sequence iconv refuses; onBad
    // appends a replacement to `out` and returns how many input bytes to skip.
    template <class OnBad> bool Run(std::string_view in, std::string& out, OnBad onBad) {
        out.clear();
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            // Cannot happen with glibc; still return something readable.
            out.assign(in);
            return false;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        bool clean = true;
        char buffer[1024];
        size_t pos = 0;
        while (pos < in.size()) {
            char* src = const_cast<char*>(in.data() + pos);
            size_t srcLeft = in.size() - pos;
            char* dst = buffer;
            size_t dstLeft = sizeof(buffer);
            size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            int err = errno;
            out.append(buffer, static_cast<size_t>(dst - buffer));
            pos = in.size() - srcLeft;
            if (r != static_cast<size_t>(-1))
                continue;
            if (err == E2BIG)
                continue;
            clean = false;
            // EILSEQ (bad or unmappable sequence) or EINVAL (cut off at the end).
            size_t skip = onBad(in.substr(pos), out);
            pos += skip == 0 ? 1 : skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return clean;
    }

private:
    iconv_t m_cd;
};

Converter& ToSjis() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}
Converter& SjisToU8() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& SjisToU32() {
    thread_local Converter c("UTF-32LE", "CP932");
    return c;
}

// Length of the UTF-8 sequence that starts `s` (at least 1), so a refused character is replaced
// by one '?' rather than one per byte.
size_t Utf8SequenceLength(std::string_view s) {
    unsigned char c = static_cast<unsigned char>(s[0]);
    size_t want = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
    size_t n = 1;
    while (n < want && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// A lead byte followed by a valid trail byte is one (unmappable) character; anything else is a
// single bad byte, so a stray lead byte does not swallow the ASCII character after it.
size_t SjisSequenceLength(std::string_view s) {
    unsigned char c = static_cast<unsigned char>(s[0]);
    if (IsSjisLeadByte(c) && s.size() >= 2) {
        unsigned char t = static_cast<unsigned char>(s[1]);
        if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC))
            return 2;
    }
    return 1;
}

} // namespace

bool TryUtf8ToSjis(std::string_view utf8, std::string& sjis) {
    return ToSjis().Run(utf8, sjis, [](std::string_view rest, std::string& out) {
        out.push_back('?');
        return Utf8SequenceLength(rest);
    });
}

std::string Utf8ToSjis(std::string_view utf8) {
    std::string out;
    TryUtf8ToSjis(utf8, out);
    return out;
}

std::string Sjis(std::string_view utf8) {
    return Utf8ToSjis(utf8);
}

bool TrySjisToUtf8(std::string_view sjis, std::string& utf8) {
    return SjisToU8().Run(sjis, utf8, [](std::string_view rest, std::string& out) {
        out.append("\xEF\xBF\xBD");
        return SjisSequenceLength(rest);
    });
}

std::string SjisToUtf8(std::string_view sjis) {
    std::string out;
    TrySjisToUtf8(sjis, out);
    return out;
}

std::u32string SjisToUtf32(std::string_view sjis) {
    std::string bytes;
    SjisToU32().Run(sjis, bytes, [](std::string_view rest, std::string& out) {
        out.append("\xFD\xFF\x00\x00", 4);
        return SjisSequenceLength(rest);
    });
    std::u32string result;
    result.reserve(bytes.size() / 4);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k])); };
        result.push_back(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
    }
    return result;
}

} // namespace yf::platform
