/*
 * Turns characters into 8-bit coverage with FreeType. Create opens and scales a face and works out
 * its baseline; DrawSjis decodes text and hands each character to DrawChar, which renders it and
 * merges it into the caller's buffer. Each load overwrites the face's single glyph slot, so calls
 * on one object must not overlap.
 */
#include "platform/text/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

#include "platform/text/font_locator.h"
#include "platform/text/sjis.h"

namespace yf::platform {

// Owns both handles and accepts either being null, so an early return from Create cleans up
// whatever was opened. The face goes first, because closing the library would free it as well.
struct GlyphRasterizer::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

GlyphRasterizer::GlyphRasterizer(std::unique_ptr<Face> face, int pixelHeight, bool bold, int baseline)
    : m_face(std::move(face)), m_pixelHeight(pixelHeight), m_bold(bold), m_baseline(baseline) {}

GlyphRasterizer::~GlyphRasterizer() = default;

std::unique_ptr<GlyphRasterizer> GlyphRasterizer::Create(const std::string& fontPath, int pixelHeight,
                                                         bool bold, std::string* error) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<GlyphRasterizer> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (pixelHeight <= 0)
        return fail("glyph height must be positive");
    if (fontPath.empty())
        return fail("no font file");
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0)
        return fail("FreeType cannot start");
    if (FT_New_Face(face->library, fontPath.c_str(), 0, &face->face) != 0)
        return fail("cannot load the font " + fontPath);
    if (!FT_IS_SCALABLE(face->face))
        return fail("the font has no outlines: " + fontPath);
    // The line height (ascent + descent) is the requested height, as a canvas font height is.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    // FreeType sizes are in 1/64 pixel: 16 pixels become 1024.
    request.height = static_cast<FT_Long>(pixelHeight) * 64;
    if (FT_Request_Size(face->face, &request) != 0)
        return fail("the font cannot be scaled");
    const FT_Long ascent = FT_MulFix(face->face->ascender, face->face->size->metrics.y_scale);
    // Adding 32 before the shift rounds to the nearest pixel: an ascent of 901 gives 933 >> 6 =
    // 14. The clamp keeps the baseline within the line.
    const int baseline = std::clamp(static_cast<int>((ascent + 32) >> 6), 1, pixelHeight);
    return std::unique_ptr<GlyphRasterizer>(
        new GlyphRasterizer(std::move(face), pixelHeight, bold, baseline));
}

std::unique_ptr<GlyphRasterizer> GlyphRasterizer::CreateJapanese(int pixelHeight, bool bold,
                                                                 std::string* error) {
    return Create(JapaneseFontPath(), pixelHeight, bold, error);
}

int GlyphRasterizer::DrawChar(char32_t character, int x, int y, uint8_t* coverage, int width, int height,
                              int stride) {
    FT_Face face = m_face->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0)
        return 0;
    // Embedded bitmaps are refused because emboldening needs an outline.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return 0;
    FT_GlyphSlot slot = face->glyph;
    FT_Pos extra = 0;
    // In 1/64 pixel: height 16 gives 51, while heights of 10 and below get the minimum of 32. It
    // must happen before rendering, which replaces the outline with a bitmap.
    if (m_bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // About one pixel in 20 of height, at least half a pixel: a heavy weight, still legible.
        extra = std::max<FT_Pos>(32, static_cast<FT_Pos>(m_pixelHeight) * 64 / 20);
        FT_Outline_Embolden(&slot->outline, extra);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return 0;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = x + slot->bitmap_left;
    // bitmap_top counts upwards from the baseline while rows count downwards, hence the
    // subtraction.
    const int top = y + m_baseline - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int ty = top + static_cast<int>(row);
        if (ty < 0 || ty >= height)
            continue;
        const uint8_t* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        uint8_t* dst = coverage + static_cast<long>(ty) * stride;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int tx = left + static_cast<int>(col);
            if (tx < 0 || tx >= width)
                continue;
            // Taking the maximum lets neighbouring glyphs overlap without erasing each other.
            dst[tx] = std::max(dst[tx], src[col]);
        }
    }
    // Thickening the outline leaves the slot's advance alone, so the extra width is added here:
    // 512 + 51 + 32 = 595, and 595 >> 6 = 9 pixels. A blank glyph such as a space draws no rows
    // but still advances.
    return static_cast<int>((slot->advance.x + extra + 32) >> 6);
}

int GlyphRasterizer::DrawSjis(std::string_view sjis, int x, int y, uint8_t* coverage, int width, int height,
                              int stride) {
    int pen = x;
    // A character that cannot be drawn returns 0, so the next one takes its place.
    for (char32_t c : SjisToUtf32(sjis))
        pen += DrawChar(c, pen, y, coverage, width, height, stride);
    return pen - x;
}

} // namespace yf::platform
