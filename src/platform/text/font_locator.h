#pragma once
#include <string>

namespace yf::platform {

// The file of the Japanese gothic face (IPA Gothic), as fontconfig resolves "IPAGothic:lang=ja".
// Empty when fontconfig finds no font file at all. The answer is looked up once and kept.
const std::string& JapaneseFontPath();

// The proportional face of the same family (IPA P Gothic), which the tool windows' layouts were
// measured with; falls back to JapaneseFontPath() when it is not installed.
const std::string& JapaneseProportionalFontPath();

// Resolves any fontconfig pattern to a font file; empty when nothing matches.
std::string FindFontFile(const std::string& pattern);

} // namespace yf::platform
