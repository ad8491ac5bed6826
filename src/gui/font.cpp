/*
 * Turns Shift-JIS bytes into character codes and keeps the texts of one bitmap font together with
 * its cell geometry and texture state. Configure comes first: until it has accepted a cell size,
 * CreateText and RestoreTexture do nothing. CreateText hands out an id, and the setters look that
 * id up again on each call, so an unknown id is ignored. The registry owns the texts while m_texts
 * lists the same pointers in creation order, so both must change together.
 */
#include "gui/font.h"

#include <algorithm>

#include "gui/sprite_manager.h"
#include "gui/window_manager.h"

namespace {

// Bytes outside these ranges, such as ASCII and the half-width katakana 0xA1 to 0xDF, count as
// whole characters. The parameter is unsigned because a plain char may be negative and would then
// miss each range.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF) || (c >= 0xFA && c <= 0xFC);
}

// The first `limit` codes: all for 0, negative or more than there are.
std::u16string FirstCodes(const std::u16string& codes, int32_t limit) {
    // The sign is tested before the cast, since a negative limit would turn into a huge size_t.
    if (limit <= 0 || static_cast<size_t>(limit) > codes.size())
        return codes;
    return codes.substr(0, static_cast<size_t>(limit));
}

} // namespace

std::u16string SjisToCodes(const std::string& bytes, int32_t maxBytes) {
    size_t count = bytes.size();
    // The limit counts bytes, not characters, so it can fall between a lead byte and its trail
    // byte. With bytes 82 A0 82 A2 and a limit of 3, the result is 0x82A0 followed by 0x8145.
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
        // The bytes 0x82 and 0xA0 give 0x82 * 256 + 0xA0 = 0x82A0. The extra step of i then keeps
        // the trail byte from being read as a character of its own.
        codes.push_back(static_cast<char16_t>(c * 256 + static_cast<unsigned char>(bytes[i + 1])));
        ++i;
    }
    return codes;
}

YFFont::~YFFont() {
    DeleteAllTexts();
}

void YFFont::Configure(int32_t glyphWidth, int32_t glyphHeight, int32_t cellWidth, int32_t cellHeight,
                       int32_t textureWidth, int32_t textureHeight, bool supersampling, bool bold) {
    // Both cell sizes are divisors below. A refused call leaves the earlier geometry and the
    // configured state as they were.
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
    // Only whole cells count: a 256 x 256 texture with 20 x 20 cells has 12 per row and 12 rows,
    // so 144 cells, with 16 pixels left over at the right and bottom.
    m_nCellsPerRow = textureWidth / cellWidth;
    m_nCellCount = m_nCellsPerRow * (textureHeight / cellHeight);
    m_bConfigured = true;
}

void YFFont::RestoreTexture(yf::gfx::Device* device) {
    if (!m_bConfigured)
        return;
    m_pDevice = device;
    m_bHasTexture = device != nullptr;
    // The new texture receives every cached glyph at the next frame.
    m_bTextureDirty = true;
}

void YFFont::ReleaseTexture() {
    if (m_bConfigured)
        m_bHasTexture = false;
}

int32_t YFFont::CreateText(float x, float y, float charWidth, float charHeight, float spacing, float rotation,
                           uint32_t colour, const std::u16string& codes, int32_t maxCodes) {
    if (!m_bConfigured)
        return 0;
    auto* text = new YFFontText();
    text->m_fX = x;
    text->m_fY = y;
    text->m_fCharWidth = charWidth;
    text->m_fCharHeight = charHeight;
    text->m_fSpacing = spacing;
    text->m_fRotation = rotation;
    text->m_dwColor = colour;
    text->m_codes = FirstCodes(codes, maxCodes);
    // The registry takes over the text only when it returns an id other than 0; otherwise the text
    // is still owned here and must be deleted.
    const int32_t id = m_textRegistry.Register(text, std::string());
    if (id == 0) {
        delete text;
        return 0;
    }
    text->m_nId = id;
    m_texts.push_back(text);
    return id;
}

void YFFont::DeleteText(int32_t id) {
    YFFontText* text = m_textRegistry.FindById(id);
    if (!text)
        return;
    // The pointer leaves the list before the registry deletes the text, so the list does not keep
    // a dangling entry.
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

// Here the limit counts Shift-JIS bytes, while SetTextCodes counts codes: for double-byte text, a
// limit of 4 keeps two characters here and four there.
void YFFont::SetTextString(int32_t id, const std::string& text, int32_t maxBytes) {
    if (YFFontText* record = FindText(id))
        record->m_codes = SjisToCodes(text, maxBytes);
}

void YFFont::SetTextCodes(int32_t id, const std::u16string& codes, int32_t maxCodes) {
    if (YFFontText* record = FindText(id))
        record->m_codes = FirstCodes(codes, maxCodes);
}

// Without a sprite layer the old size and spacings stay. With a cell width of 20 and a size of 24,
// the spacings are 4 and -8, so characters drawn 20 wide advance by 24 and 12.
void YFTextMetrics::SetCharSize(float size) {
    const YFSpriteManager* sprites = YFWindowManager::Instance().m_pSprites;
    if (!sprites)
        return;
    sprites->GetFontCellSize(m_nFontId, &m_fCellWidth, &m_fCellHeight);
    m_fCharSize = size;
    m_fFullWidthSpacing = size - m_fCellWidth;
    m_fHalfWidthSpacing = size * 0.5f - m_fCellWidth;
}
