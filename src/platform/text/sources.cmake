# Shift-JIS conversion (iconv, part of glibc) and the Japanese font lookup (fontconfig).
list(APPEND YF_PLATFORM_SOURCES
  text/sjis.cpp
  text/font_locator.cpp)
list(APPEND YF_PLATFORM_LINKS PkgConfig::FONTCONFIG)
# Glyph rasterising for the 2D text (FreeType).
list(APPEND YF_PLATFORM_SOURCES text/glyph_rasterizer.cpp)
list(APPEND YF_PLATFORM_LINKS PkgConfig::FREETYPE)
