#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace yf::platform {

// Draws characters of one TrueType/OpenType face at one pixel size into 8-bit coverage buffers
// (0 nothing, 255 fully covered), for the glyph caches of the 2D text. FreeType stays behind
// this interface.
class GlyphRasterizer {
public:
    // `pixelHeight` is the height of a text line (ascent plus descent), as a font height is
    // given to the system's canvases. Bold thickens the outlines. Null (with the reason in
    // `error`) when the face cannot be loaded or the size is not positive.
    static std::unique_ptr<GlyphRasterizer> Create(const std::string& fontPath, int pixelHeight, bool bold,
                                                   std::string* error = nullptr);
    // The Japanese gothic face that fontconfig finds (JapaneseFontPath).
    static std::unique_ptr<GlyphRasterizer> CreateJapanese(int pixelHeight, bool bold,
                                                           std::string* error = nullptr);

    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    int PixelHeight() const { return m_pixelHeight; }
    bool Bold() const { return m_bold; }
    // Rows from the top of a line to its baseline.
    int Baseline() const { return m_baseline; }

    // Draws one character with the top-left corner of its line at (x, y) into `coverage`
    // (width x height bytes, rows `stride` bytes apart, top row first). Pixels outside the buffer
    // are cut off; coverage already there is kept where it is higher. Returns the advance in
    // pixels, 0 when the face has no glyph for the character (nothing is drawn).
    int DrawChar(char32_t character, int x, int y, uint8_t* coverage, int width, int height, int stride);
    // Shift-JIS text drawn left to right from (x, y); returns the pen's advance.
    int DrawSjis(std::string_view sjis, int x, int y, uint8_t* coverage, int width, int height, int stride);

private:
    struct Face;
    GlyphRasterizer(std::unique_ptr<Face> face, int pixelHeight, bool bold, int baseline);

    std::unique_ptr<Face> m_face;
    int m_pixelHeight;
    bool m_bold;
    int m_baseline;
};

} // namespace yf::platform
