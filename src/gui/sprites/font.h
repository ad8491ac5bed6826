#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/object_registry.h"
#include "gui/sprites/gdi_text_canvas.h"
#include "gui/sprites/sprite_vertex.h"

namespace yf::gfx {
class Device;
class Texture;
} // namespace yf::gfx
namespace yf::platform {
class GlyphRasterizer;
}

// Shift-JIS bytes as 16-bit character codes (lead byte x 256 + trail byte for a double-byte
// character), from the first maxBytes bytes (all for 0, negative or not less than the length).
// A lead byte without its trail byte gives 0x8145 and ends the conversion.
std::u16string SjisToCodes(const std::string& bytes, int32_t maxBytes = 0);

// One line of text drawn with a font; one per text sprite.
struct YFFontText {
    int32_t m_nId = 0;
    bool m_bVisible = true;
    float m_fX = 0.0f, m_fY = 0.0f; // top-left of the first character, screen pixels
    float m_fCharWidth = 0.0f, m_fCharHeight = 0.0f;
    float m_fSpacing = 0.0f;  // added to the character width for the advance
    float m_fRotation = 0.0f; // degrees
    uint32_t m_dwColor = 0;   // ARGB
    std::u16string m_codes;
};

// A cached character: which texture cell holds it.
struct YFGlyph {
    uint32_t m_key = 0;   // the character's one or two Shift-JIS bytes, zero-padded
    int16_t m_nCell = 0;  // index of the texture cell
    int32_t m_nFlags = 0; // kUsed while a visible text of this frame shows it
    static constexpr int32_t kUsed = 1;
};

// A bitmap font whose glyphs are rasterised on demand into the cells of one texture, with the
// texts drawn in it. The staging canvas holds the whole texture on the CPU, so glyphs survive the
// texture's release; the oldest glyph not used this frame makes room for a new one.
class YFFont {
public:
    YFFont();
    ~YFFont();
    YFFont(const YFFont&) = delete;
    YFFont& operator=(const YFFont&) = delete;

    // Glyph and texture geometry; once per font, before anything is drawn.
    void Configure(int32_t glyphWidth, int32_t glyphHeight, int32_t cellWidth, int32_t cellHeight,
                   int32_t textureWidth, int32_t textureHeight, bool supersampling, bool bold);
    bool IsConfigured() const { return m_bConfigured; }

    void SetDevice(yf::gfx::Device* device) { m_pDevice = device; }
    yf::gfx::Device* GetDevice() const { return m_pDevice; }
    // The font texture follows the engine's device objects; glyphs survive, the next frame
    // uploads them again.
    void RestoreTexture(yf::gfx::Device* device);
    void ReleaseTexture();
    bool HasTexture() const { return m_pTexture != nullptr; }
    yf::gfx::Texture* GetTexture() const { return m_pTexture.get(); }
    bool IsTextureDirty() const { return m_bTextureDirty; }

    // The new text's id, 0 when not configured or no id is left. Holds the first maxCodes codes
    // (all for 0, negative or more than there are).
    int32_t CreateText(float x, float y, float charWidth, float charHeight, float spacing, float rotation,
                       uint32_t colour, const std::u16string& codes, int32_t maxCodes);
    void DeleteText(int32_t id);
    void DeleteAllTexts();
    YFFontText* FindText(int32_t id) const { return m_textRegistry.FindById(id); }
    int32_t GetTextCount() const { return static_cast<int32_t>(m_texts.size()); }

    void SetTextVisible(int32_t id, bool visible);
    void SetTextColor(int32_t id, uint32_t colour);
    void SetTextPosition(int32_t id, float x, float y);
    void SetTextSize(int32_t id, float charWidth, float charHeight);
    void SetTextRect(int32_t id, float x, float y, float charWidth, float charHeight, float spacing);
    void SetTextString(int32_t id, const std::string& text, int32_t maxBytes);
    void SetTextCodes(int32_t id, const std::u16string& codes, int32_t maxCodes);

    // ---- Glyph cache and frame ----
    // One character: its one or two Shift-JIS bytes, zero-terminated. 1 when cached (found or
    // made), -1 when not configured or no cell can be had.
    int32_t CacheGlyph(const char* character);
    // 1 with uL, vT, uR, vB of a cached glyph's cell; -1 when not configured or not cached.
    int32_t GetGlyphUV(const char* character, float out[4]) const;
    // Caches the glyphs of every visible text and uploads the staging canvas when it changed.
    void PrepareFrame();
    // Appends the quads of one visible text (six vertices each, at most kSpriteBatchQuads) to
    // `out` and returns how many; 0 and nothing appended when the text is hidden, has no device
    // to be drawn on or holds a character that is not cached this frame. The sprite manager draws
    // them with the font's texture.
    int32_t AppendTextQuads(int32_t textId, std::vector<YFSpriteVertex>& out) const;
    // Clears the used marks of the glyphs.
    void EndFrame();

    int32_t GetGlyphCount() const { return static_cast<int32_t>(m_glyphs.size()); }
    const YFGlyph* GetGlyphAt(int32_t position) const {
        return m_glyphs[static_cast<size_t>(position)].get();
    }
    const YFGlyph* FindGlyph(const char* character) const;
    const YFGdiTextCanvas& GetStagingCanvas() const { return m_stagingCanvas; }
    YFGdiTextCanvas& GetGlyphCanvas() { return m_glyphCanvas; }
    // The character's bytes as CacheGlyph takes them (code below 0x100: one byte).
    static void CodeToBytes(char16_t code, char out[3]);

    int32_t m_nCellWidth = 20, m_nCellHeight = 20;
    int32_t m_nGlyphWidth = 0, m_nGlyphHeight = 0;
    int32_t m_nTextureWidth = 256, m_nTextureHeight = 256;
    int32_t m_nCellsPerRow = 12, m_nCellCount = 144;
    bool m_bSupersampling = false;
    bool m_bBold = false;

private:
    bool m_bConfigured = false;
    bool m_bTextureDirty = true;
    yf::gfx::Device* m_pDevice = nullptr;
    std::unique_ptr<yf::gfx::Texture> m_pTexture;                 // null while released
    std::unique_ptr<yf::platform::GlyphRasterizer> m_pRasterizer; // null without a usable face
    YFGdiTextCanvas m_stagingCanvas;                              // texture width x height
    YFGdiTextCanvas m_glyphCanvas;                  // one cell, twice as large with supersampling
    std::vector<std::unique_ptr<YFGlyph>> m_glyphs; // oldest first
    std::vector<YFGlyph*> m_cells;                  // the glyph in each cell, null when free
    std::vector<YFFontText*> m_texts;               // creation order; owned by the registry
    YFObjectRegistry<YFFontText> m_textRegistry;
};

// Spacing of text by a chosen character size, from a registered font's cell size.
struct YFTextMetrics {
    int32_t m_nFontId = 0;
    float m_fCellWidth = 0.0f, m_fCellHeight = 0.0f;
    float m_fFullWidthSpacing = 0.0f; // size - cell width
    float m_fHalfWidthSpacing = 0.0f; // size x 0.5 - cell width
    float m_fCharSize = 0.0f;

    // Reads the font's cell size through the window manager's sprite layer (nothing without
    // one) and stores the size with both spacings.
    void SetCharSize(float size);
};
