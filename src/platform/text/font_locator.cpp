#include "platform/text/font_locator.h"

#include <fontconfig/fontconfig.h>

namespace yf::platform {

std::string FindFontFile(const std::string& pattern) {
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat) {
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pat, &result);
        if (match) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
    return path;
}

const std::string& JapaneseFontPath() {
    static const std::string path = FindFontFile("IPAGothic:lang=ja");
    return path;
}

const std::string& JapaneseProportionalFontPath() {
    static const std::string path = [] {
        const std::string found = FindFontFile("IPAPGothic:lang=ja");
        // fontconfig answers the nearest face when the family is missing: keep only the real one.
        return found.find("ipagp") != std::string::npos ? found : JapaneseFontPath();
    }();
    return path;
}

} // namespace yf::platform
