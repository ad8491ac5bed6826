#pragma once
#include <string>

namespace yf::platform {

// The file of the Japanese gothic face (IPA Gothic), found by its family alone (FindFamilyFile),
// so that every machine with the face draws the same glyphs. Empty without it. The answer is
// looked up once and kept.
const std::string& JapaneseFontPath();

// The proportional face of the same family (IPA P Gothic), which the tool windows' layouts were
// measured with; falls back to JapaneseFontPath() when it is not installed.
const std::string& JapaneseProportionalFontPath();

// Resolves any fontconfig pattern to a font file; empty when nothing matches.
std::string FindFontFile(const std::string& pattern);

// The file of an installed face whose family is exactly `family` and which covers the language
// `lang` (any language when empty), from the faces fontconfig lists rather than its best match:
// neither an alias rule of the machine's configuration nor another installed face can stand in
// for it. Of several files of the family (a distribution's alias link beside the real file), the
// one whose resolved path sorts first, resolved. Empty when no such face is installed.
std::string FindFamilyFile(const std::string& family, const std::string& lang);

} // namespace yf::platform
