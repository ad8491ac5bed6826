#pragma once
#include <string>

namespace yf::platform {

// The file of the Japanese gothic face (IPA Gothic), as fontconfig resolves "IPAGothic:lang=ja".
// Empty when fontconfig finds no font file at all. The answer is looked up once and kept.
const std::string& JapaneseFontPath();

// Resolves any fontconfig pattern to a font file; empty when nothing matches.
std::string FindFontFile(const std::string& pattern);

} // namespace yf::platform
