/*
 * Text is drawn from a grid of equal cells in one texture, where each cached glyph fills one cell.
 * Configure sets up the grid and comes first, and RestoreTexture then makes the texture from its
 * sizes. Each frame, PrepareFrame rasterizes missing glyphs of visible texts into a staging canvas
 * and copies it to the texture. AppendTextQuads then turns a text's codes into vertices, and
 * EndFrame clears the marks that shield glyphs in use from eviction. Characters travel as 16-bit
 * Shift-JIS codes with the lead byte high.
 */
#include "gui/sprites/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/sprites/sprite_manager.h"
#include "gui/windows/window_manager.h"
#include "platform/gfx/device.h"
#include "platform/text/glyph_rasterizer.h"

namespace {

// The gap from 0xA0 to 0xDF stays single-byte because Shift-JIS keeps half-width katakana there.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF) || (c >= 0xFA && c <= 0xFC);
}

// The first `limit` codes: all for 0, negative or more than there are.
std::u16string FirstCodes(const std::u16string& codes, int32_t limit) {
    if (limit <= 0 || static_cast<size_t>(limit) > codes.size())
        return codes;
    return codes.substr(0, static_cast<size_t>(limit));
}

// The first byte is the low one, so the bytes 82 A0 give 0xA082, not the code 0x82A0. Keys compare
// only with other keys. An empty string gives 0 without a read past its terminator.
uint32_t GlyphKey(const char* character) {
    const auto b0 = static_cast<unsigned char>(character[0]);
    const auto b1 = b0 ? static_cast<unsigned char>(character[1]) : 0u;
    return b0 | (b1 << 8);
}

constexpr float kDegreesToRadians = 0.01745328888888889f;

// Rounds a start coordinate to a whole pixel as the text layout expects.
float SnapToPixel(float value) {
    // For example, 10.4 gives 10 and 10.5 gives 11.
    const float f = std::fmod(value, 1.0f);
    return f < 0.5f ? value - f : value + 1.0f - f;
}

} // namespace

// The limit counts bytes, not characters, and zero or less means the whole string. The bytes 82 A0
// 41 become 0x82A0 and 0x0041; with a limit of 1 they become the single code 0x8145.
std::u16string SjisToCodes(const std::string& bytes, int32_t maxBytes) {
    size_t count = bytes.size();
    if (maxBytes > 0 && static_cast<size_t>(maxBytes) < count)
        count = static_cast<size_t>(maxBytes);
    std::u16string codes;
    codes.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (!IsLeadByte(c)) {
            codes.push_back(static_cast<char16_t>(c));
            continue;
        }
        if (i + 1 >= count) {
            codes.push_back(static_cast<char16_t>(0x8145)); // a cut character shows as a middle dot
            break;
        }
        codes.push_back(static_cast<char16_t>(c * 256 + static_cast<unsigned char>(bytes[i + 1])));
        // The trail byte is consumed here, or it would be read again as a character of its own.
        ++i;
    }
    return codes;
}

YFFont::YFFont() = default;

YFFont::~YFFont() {
    DeleteAllTexts();
    ReleaseTexture();
}

// Reverses SjisToCodes for one code: 0x82A0 becomes 82 A0 00 and 0x41 becomes 41 00 00. The zero
// second byte matters, since GlyphKey reads it as part of the key.
void YFFont::CodeToBytes(char16_t code, char out[3]) {
    if (code < 0x100) {
        out[0] = static_cast<char>(code);
        out[1] = 0;
    } else {
        out[0] = static_cast<char>(code >> 8);
        out[1] = static_cast<char>(code & 0xFF);
    }
    out[2] = 0;
}

void YFFont::Configure(int32_t glyphWidth, int32_t glyphHeight, int32_t cellWidth, int32_t cellHeight,
                       int32_t textureWidth, int32_t textureHeight, bool supersampling, bool bold) {
    // Both sizes are divisors below and in CacheGlyph. A rejected call leaves the earlier setup as
    // it was.
    if (cellWidth <= 0 || cellHeight <= 0)
        return;
    m_nGlyphWidth = glyphWidth;
    m_nGlyphHeight = glyphHeight;
    m_nCellWidth = cellWidth;
    m_nCellHeight = cellHeight;
    m_nTextureWidth = textureWidth;
    m_nTextureHeight = textureHeight;
    m_bSupersampling = supersampling;
    m_bBold = bold;
    // Partial cells at the right and bottom edges are dropped: a 512 by 512 texture with 24 by 24
    // cells has 21 per row and 441 in all.
    m_nCellsPerRow = textureWidth / cellWidth;
    m_nCellCount = m_nCellsPerRow * (textureHeight / cellHeight);
    // The canvases and cells follow the geometry of every call, so that a second call cannot
    // leave glyphs in cells of another size.
    m_glyphs.clear();
    // The cells hold plain pointers to glyphs owned by m_glyphs, so both are emptied together. The
    // clamp stops a negative count from turning into a huge size.
    m_cells.assign(static_cast<size_t>(std::max(m_nCellCount, 0)), nullptr);
    // With supersampling a glyph is drawn at twice the size and averaged down in CacheGlyph, so
    // the glyph canvas and the font height double while the staging canvas does not.
    const int32_t scale = supersampling ? 2 : 1;
    m_stagingCanvas.Create(textureWidth, textureHeight, 26);
    m_glyphCanvas.Create(cellWidth * scale, cellHeight * scale, 26);
    m_pRasterizer = yf::platform::GlyphRasterizer::CreateJapanese(glyphHeight * scale, bold);
    m_bTextureDirty = true;
    m_bConfigured = true;
}

// Cached glyphs survive a change of device because their pixels stay in the staging canvas. A null
// device leaves no texture, and AppendTextQuads then yields nothing.
void YFFont::RestoreTexture(yf::gfx::Device* device) {
    if (!m_bConfigured)
        return;
    m_pDevice = device;
    m_pTexture.reset();
    if (device) {
        using yf::gfx::Format;
        const auto w = static_cast<uint32_t>(m_nTextureWidth), h = static_cast<uint32_t>(m_nTextureHeight);
        // A device without 4-bit textures gets a 32-bit one (the staging copy converts).
        if (device->CreateTexture(w, h, 1, 0, Format::A4R4G4B4, yf::gfx::Pool::Managed, m_pTexture) !=
            yf::gfx::kOk)
            device->CreateTexture(w, h, 1, 0, Format::A8R8G8B8, yf::gfx::Pool::Managed, m_pTexture);
    }
    // The new texture receives every cached glyph at the next frame.
    m_bTextureDirty = true;
}

void YFFont::ReleaseTexture() {
    if (m_bConfigured)
        m_pTexture.reset();
}

// ---- Glyph cache ----

const YFGlyph* YFFont::FindGlyph(const char* character) const {
    const uint32_t key = GlyphKey(character);
    for (const auto& glyph : m_glyphs)
        if (glyph->m_key == key)
            return glyph.get();
    return nullptr;
}

// Returns 1 when the glyph is in the cache afterwards, otherwise -1. Glyphs are appended as they
// are made, so the front of m_glyphs is the oldest.
int32_t YFFont::CacheGlyph(const char* character) {
    if (!m_bConfigured || !character)
        return -1;
    const uint32_t key = GlyphKey(character);
    for (const auto& glyph : m_glyphs)
        if (glyph->m_key == key) {
            // The mark lasts until EndFrame and makes eviction prefer other glyphs.
            glyph->m_nFlags |= YFGlyph::kUsed;
            return 1;
        }
    if (static_cast<int32_t>(m_glyphs.size()) >= m_nCellCount && !m_glyphs.empty()) {
        // The oldest glyph that this frame does not show, else the oldest of all.
        auto victim = std::find_if(m_glyphs.begin(), m_glyphs.end(),
                                   [](const auto& g) { return !(g->m_nFlags & YFGlyph::kUsed); });
        // Evicting a glyph that is on show means a text needing it finds no UVs and is held back
        // by AppendTextQuads.
        if (victim == m_glyphs.end())
            victim = m_glyphs.begin();
        // The cell is freed first, because erasing the glyph destroys it along with its cell
        // number.
        m_cells[static_cast<size_t>((*victim)->m_nCell)] = nullptr;
        m_glyphs.erase(victim);
    }
    // Still true after an eviction only if the grid has no cells, which also keeps the division by
    // m_nCellsPerRow below from dividing by zero.
    if (static_cast<int32_t>(m_glyphs.size()) >= m_nCellCount)
        return -1;
    const auto freeCell = std::find(m_cells.begin(), m_cells.end(), nullptr);
    if (freeCell == m_cells.end())
        return -1;
    // Cells are numbered row by row. With 21 per row and 24-pixel cells, cell 45 is row 2, column
    // 3, at x 72 and y 48.
    const auto cell = static_cast<int32_t>(freeCell - m_cells.begin());
    const int32_t row = cell / m_nCellsPerRow;
    const int32_t x = (cell % m_nCellsPerRow) * m_nCellWidth;
    const int32_t y = row * m_nCellHeight;
    if (row >= m_nTextureHeight / m_nCellHeight)
        return -1;

    // One canvas serves every glyph, so the previous one must be wiped.
    m_glyphCanvas.Fill(0);
    // White ink on black makes each colour channel equal to the coverage, so reading one channel
    // is enough.
    m_glyphCanvas.DrawText(0, 0, character, m_pRasterizer.get(), 0xFFFFFF);
    // White pixels with the coverage as alpha.
    const int32_t format = m_glyphCanvas.Format();
    const int32_t wide = format == 21 ? 8 : 0; // the green byte of 32-bit pixels
    const uint32_t mask = format == 21 ? 0xFF : 0xF;
    if ((format == 26 || format == 21) && m_stagingCanvas.Format() != -1) {
        const int32_t w = std::min(m_nCellWidth, m_stagingCanvas.Width() - x);
        const int32_t h = std::min(m_nCellHeight, m_stagingCanvas.Height() - y);
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i) {
                uint32_t alpha;
                if (m_bSupersampling) {
                    // Four samples of 15, 15, 0 and 0 sum to 30 and give 7, as the division rounds
                    // down.
                    const uint32_t sum = ((m_glyphCanvas.GetPixel(2 * i, 2 * j) >> wide) & mask) +
                                         ((m_glyphCanvas.GetPixel(2 * i + 1, 2 * j) >> wide) & mask) +
                                         ((m_glyphCanvas.GetPixel(2 * i, 2 * j + 1) >> wide) & mask) +
                                         ((m_glyphCanvas.GetPixel(2 * i + 1, 2 * j + 1) >> wide) & mask);
                    alpha = sum / 4;
                } else {
                    alpha = (m_glyphCanvas.GetPixel(i, j) >> wide) & mask;
                }
                // The alpha goes into the top bits over full white: 7 becomes 0x7FFF in the 16-bit
                // form, and 0x80 becomes 0x80FFFFFF in the 32-bit form.
                m_stagingCanvas.SetPixel(x + i, y + j,
                                         format == 26 ? alpha * 4096 + 0x0FFF : alpha * 0x1000000 + 0xFFFFFF);
            }
    }
    auto glyph = std::make_unique<YFGlyph>();
    glyph->m_key = key;
    glyph->m_nCell = static_cast<int16_t>(cell);
    *freeCell = glyph.get();
    // Moving the owner does not move the glyph, so the pointer stored in the cell stays valid.
    m_glyphs.push_back(std::move(glyph));
    m_bTextureDirty = true;
    return 1;
}

// Writes left, top, right and bottom, or leaves the output untouched and returns -1 for an
// uncached character.
int32_t YFFont::GetGlyphUV(const char* character, float out[4]) const {
    if (!m_bConfigured || !character)
        return -1;
    const YFGlyph* glyph = FindGlyph(character);
    if (!glyph)
        return -1;
    const float x = static_cast<float>((glyph->m_nCell % m_nCellsPerRow) * m_nCellWidth);
    const float y = static_cast<float>((glyph->m_nCell / m_nCellsPerRow) * m_nCellHeight);
    const auto tw = static_cast<float>(m_nTextureWidth), th = static_cast<float>(m_nTextureHeight);
    // All edges shift by the same half texel, so the span is still one cell: x 72 in a 512-wide
    // texture with 24-pixel cells runs from 72.5/512 to 96.5/512.
    out[0] = (x + 0.5f) / tw;
    out[1] = (y + 0.5f) / th;
    out[2] = (x + static_cast<float>(m_nCellWidth) + 0.5f) / tw;
    out[3] = (y + static_cast<float>(m_nCellHeight) + 0.5f) / th;
    return 1;
}

// ---- Frame ----

void YFFont::PrepareFrame() {
    char bytes[3];
    for (const YFFontText* text : m_texts) {
        // Hidden texts do not mark their glyphs, which leaves those free for eviction.
        if (!text->m_bVisible)
            continue;
        for (char16_t code : text->m_codes) {
            if (code == 0)
                break;
            CodeToBytes(code, bytes);
            CacheGlyph(bytes);
        }
    }
    // A failed copy stays dirty and is tried again next frame.
    if (m_bTextureDirty && m_pTexture && m_stagingCanvas.CopyToTexture(m_pTexture.get()))
        m_bTextureDirty = false;
}

// Returns the number of quads appended, six vertices each. Characters beyond kSpriteBatchQuads are
// left out.
int32_t YFFont::AppendTextQuads(int32_t textId, std::vector<YFSpriteVertex>& out) const {
    const YFFontText* text = FindText(textId);
    if (!m_pDevice || !text || !text->m_bVisible)
        return 0;
    float penX = SnapToPixel(text->m_fX);
    // Text positions grow downwards but the vertices use y upwards, hence the sign. Snapping comes
    // before the negation.
    float penY = -SnapToPixel(text->m_fY);
    const float r = text->m_fRotation * kDegreesToRadians;
    const float c = std::cos(r), s = std::sin(r);
    const float w = text->m_fCharWidth, h = text->m_fCharHeight;
    const float advance = text->m_fSpacing + w;
    const uint32_t colour = text->m_dwColor;
    // Remembered so that a text given up halfway removes only its own vertices.
    const size_t start = out.size();
    int32_t quads = 0;
    char bytes[3];
    for (char16_t code : text->m_codes) {
        if (code == 0 || quads == kSpriteBatchQuads)
            break;
        CodeToBytes(code, bytes);
        float uv[4];
        if (GetGlyphUV(bytes, uv) != 1) {
            out.resize(start); // a character that is not cached keeps the whole text back this frame
            return 0;
        }
        // The corners turn about the pen, the top left of the character. At 0 degrees the bottom
        // left lies h below it; at 90 degrees the top right lies w above it.
        const YFSpriteVertex tl{penX, penY, 0.0f, colour, uv[0], uv[1]};
        const YFSpriteVertex bl{penX + s * h, penY - c * h, 0.0f, colour, uv[0], uv[3]};
        const YFSpriteVertex tr{penX + c * w, penY + s * w, 0.0f, colour, uv[2], uv[1]};
        const YFSpriteVertex br{penX + c * w + s * h, penY + s * w - c * h, 0.0f, colour, uv[2], uv[3]};
        // Two triangles share the diagonal from bottom left to top right and wind the same way.
        out.insert(out.end(), {tl, bl, tr, bl, br, tr});
        ++quads;
        // The pen follows the rotated baseline. A width of 24 with a spacing of -12 puts
        // characters 12 apart.
        penX += advance * c;
        penY += advance * s;
    }
    return quads;
}

// Belongs after the frame's texts are built. Without it the marks pile up, and eviction falls back
// to the oldest glyph even if nothing shows it.
void YFFont::EndFrame() {
    for (const auto& glyph : m_glyphs)
        glyph->m_nFlags &= ~YFGlyph::kUsed;
}

// Returns the id that the other text methods take, or 0 if the font is not configured or
// registration fails.
int32_t YFFont::CreateText(float x, float y, float charWidth, float charHeight, float spacing, float rotation,
                           uint32_t colour, const std::u16string& codes, int32_t maxCodes) {
    if (!m_bConfigured)
        return 0;
    auto text = std::make_unique<YFFontText>();
    text->m_fX = x;
    text->m_fY = y;
    text->m_fCharWidth = charWidth;
    text->m_fCharHeight = charHeight;
    text->m_fSpacing = spacing;
    text->m_fRotation = rotation;
    text->m_dwColor = colour;
    text->m_codes = FirstCodes(codes, maxCodes);
    // Taken before Register, which receives the owning pointer itself; m_texts keeps only this
    // plain one.
    YFFontText* entered = text.get();
    const int32_t id = m_textRegistry.Register(text, std::string());
    if (id == 0)
        return 0;
    entered->m_nId = id;
    m_texts.push_back(entered);
    return id;
}

void YFFont::DeleteText(int32_t id) {
    YFFontText* text = m_textRegistry.FindById(id);
    if (!text)
        return;
    // Removed from the list before the registry deletes it, or PrepareFrame would follow a
    // dangling pointer.
    m_texts.erase(std::remove(m_texts.begin(), m_texts.end(), text), m_texts.end());
    m_textRegistry.Delete(text);
}

void YFFont::DeleteAllTexts() {
    m_texts.clear();
    m_textRegistry.DeleteAll();
}

void YFFont::SetTextVisible(int32_t id, bool visible) {
    if (YFFontText* text = FindText(id))
        text->m_bVisible = visible;
}

void YFFont::SetTextColor(int32_t id, uint32_t colour) {
    if (YFFontText* text = FindText(id))
        text->m_dwColor = colour;
}

// Stored unrounded; AppendTextQuads snaps it when the quads are built.
void YFFont::SetTextPosition(int32_t id, float x, float y) {
    if (YFFontText* text = FindText(id)) {
        text->m_fX = x;
        text->m_fY = y;
    }
}

void YFFont::SetTextSize(int32_t id, float charWidth, float charHeight) {
    if (YFFontText* text = FindText(id)) {
        text->m_fCharWidth = charWidth;
        text->m_fCharHeight = charHeight;
    }
}

void YFFont::SetTextRect(int32_t id, float x, float y, float charWidth, float charHeight, float spacing) {
    if (YFFontText* text = FindText(id)) {
        text->m_fX = x;
        text->m_fY = y;
        text->m_fCharWidth = charWidth;
        text->m_fCharHeight = charHeight;
        text->m_fSpacing = spacing;
    }
}

// The limit counts bytes here but codes in SetTextCodes: 4 allows two double-byte characters here
// and four there. New characters need a PrepareFrame before they can be drawn.
void YFFont::SetTextString(int32_t id, const std::string& text, int32_t maxBytes) {
    if (YFFontText* record = FindText(id))
        record->m_codes = SjisToCodes(text, maxBytes);
}

void YFFont::SetTextCodes(int32_t id, const std::u16string& codes, int32_t maxCodes) {
    if (YFFontText* record = FindText(id))
        record->m_codes = FirstCodes(codes, maxCodes);
}

// Picks spacings that make cell width plus spacing, the advance in AppendTextQuads, equal to the
// size for full-width and half of it for half-width characters. Size 24 with a 32-wide cell gives
// -8 and -20, so advances of 24 and 12. Without a sprite manager nothing changes.
void YFTextMetrics::SetCharSize(float size) {
    const YFSpriteManager* sprites = YFWindowManager::Instance().m_pSprites;
    if (!sprites)
        return;
    // Fills in the cell width that both spacings below subtract, so it has to run first.
    sprites->GetFontCellSize(m_nFontId, &m_fCellWidth, &m_fCellHeight);
    m_fCharSize = size;
    m_fFullWidthSpacing = size - m_fCellWidth;
    m_fHalfWidthSpacing = size * 0.5f - m_fCellWidth;
}
