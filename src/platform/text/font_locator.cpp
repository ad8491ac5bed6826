/*
 * Finds font files through fontconfig in two ways: a best match for a pattern, and a strict
 * listing of one family's installed faces. Both lookups load their own configuration and destroy
 * it before returning, so they share no state but repeat that work on every call. The two Japanese
 * accessors keep the strict lookup's answer in function-local statics.
 */
#include "platform/text/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace yf::platform {

std::string FindFontFile(const std::string& pattern) {
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat) {
        // Matching expects a pattern that has been through both substitutions: the configuration's
        // rules first, then defaults for whatever is still unset.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pat, &result);
        if (match) {
            FcChar8* file = nullptr;
            // The string belongs to the match, so it is copied before the match is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
    return path;
}

std::string FindFamilyFile(const std::string& family, const std::string& lang) {
    std::vector<std::string> files;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return {};
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcLangSet* langs = lang.empty() ? nullptr : FcLangSetCreate();
    // A null language set is fine when no language was asked for; otherwise its creation failed
    // and the listing is skipped.
    if (pattern && objects && (lang.empty() || langs)) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        if (langs) {
            FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang.c_str()));
            FcPatternAddLangSet(pattern, FC_LANG, langs);
        }
        if (FcFontSet* set = FcFontList(config, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
                    continue;
                const std::string listed = reinterpret_cast<const char*>(file);
                std::error_code error;
                const std::filesystem::path real = std::filesystem::canonical(listed, error);
                // A path that cannot be resolved still counts, as listed.
                files.push_back(error ? listed : real.string());
            }
            FcFontSetDestroy(set);
        }
    }
    if (langs)
        FcLangSetDestroy(langs);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    if (files.empty())
        return {};
    return *std::min_element(files.begin(), files.end());
}

const std::string& JapaneseFontPath() {
    // An empty answer is kept too, so a font installed while the program runs goes unnoticed.
    static const std::string path = FindFamilyFile("IPAGothic", "ja");
    return path;
}

const std::string& JapaneseProportionalFontPath() {
    static const std::string path = [] {
        const std::string found = FindFamilyFile("IPAPGothic", "ja");
        return found.empty() ? JapaneseFontPath() : found;
    }();
    return path;
}

} // namespace yf::platform
