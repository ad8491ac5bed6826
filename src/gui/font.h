#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/object_registry.h"

namespace yf::gfx {
class Device;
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

// A bitmap font whose glyphs are drawn into the cells of one texture, with the texts drawn in
// it. Holds the glyph and texture geometry and the texts; glyphs are not rasterised yet, so the
// texture is only accounted for.
class YFFont {
public:
    YFFont() = default;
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
    bool HasTexture() const { return m_bHasTexture; }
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

    int32_t m_nCellWidth = 20, m_nCellHeight = 20;
    int32_t m_nGlyphWidth = 0, m_nGlyphHeight = 0;
    int32_t m_nTextureWidth = 256, m_nTextureHeight = 256;
    int32_t m_nCellsPerRow = 12, m_nCellCount = 144;
    bool m_bSupersampling = false;
    bool m_bBold = false;

private:
    bool m_bConfigured = false;
    bool m_bTextureDirty = true;
    bool m_bHasTexture = false; // between RestoreTexture on a device and ReleaseTexture
    yf::gfx::Device* m_pDevice = nullptr;
    std::vector<YFFontText*> m_texts; // creation order; owned by the registry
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
