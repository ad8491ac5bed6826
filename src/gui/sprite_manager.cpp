#include "gui/sprite_manager.h"

#include <algorithm>

#include "engine/texture_manager.h"
#include "gui/font.h"

bool CompareSpriteDrawOrder(const YFSprite* a, const YFSprite* b) {
    if (a->m_dDepth < b->m_dDepth)
        return true;
    if (a->m_dDepth == b->m_dDepth)
        return a->m_nTextureId < b->m_nTextureId;
    return false;
}

YFSpriteManager::YFSpriteManager() = default;

YFSpriteManager::~YFSpriteManager() {
    ReleaseAll();
    // Each font deletes its texts and releases its texture before it goes.
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i) {
        YFFont* font = m_fonts.GetAt(i);
        font->DeleteAllTexts();
        font->ReleaseTexture();
    }
    m_fonts.DeleteAll();
}

// ---- Textures ----

void YFSpriteManager::BindTexture(int32_t textureId, const std::string& bindingName) {
    auto it = m_boundTextures.find(textureId);
    if (it != m_boundTextures.end()) {
        ++it->second.extraHolders;
        return;
    }
    YFBoundTexture record;
    record.textureId = textureId;
    record.deviceHeld = true;
    record.bindingName = bindingName;
    m_pTextureManager->AddDeviceRef(textureId);
    m_boundTextures.emplace(textureId, record);
}

int32_t YFSpriteManager::AcquireTexture(const std::string& fileName, const std::string& group,
                                        const std::string& bindingName, int32_t format) {
    if (!m_pTextureManager)
        return 0;
    int32_t id = m_pTextureManager->FindByName(fileName);
    if (id == 0)
        id = m_pTextureManager->LoadTexture(fileName, group, format);
    if (id == 0)
        return 0;
    // A name bound already leaves the record without a binding name.
    std::string binding;
    if (!bindingName.empty() && m_textureNames.find(bindingName) == m_textureNames.end()) {
        m_textureNames[bindingName] = id;
        binding = bindingName;
    }
    BindTexture(id, binding);
    return id;
}

int32_t YFSpriteManager::CreatePixelTexture(int32_t width, int32_t height, uint32_t fill) {
    if (!m_pTextureManager)
        return 0;
    const int32_t id = m_pTextureManager->CreatePixelTexture(width, height, fill);
    if (id == 0)
        return 0;
    BindTexture(id, std::string());
    return id;
}

YFPixelTexture* YFSpriteManager::GetPixelTexture(int32_t textureId) const {
    return m_pTextureManager ? m_pTextureManager->GetPixelTexture(textureId) : nullptr;
}

int32_t YFSpriteManager::FindTextureByName(const std::string& bindingName) const {
    auto it = m_textureNames.find(bindingName);
    return it == m_textureNames.end() ? 0 : it->second;
}

void YFSpriteManager::ReleaseTexture(int32_t textureId) {
    if (!m_pTextureManager)
        return;
    auto it = m_boundTextures.find(textureId);
    if (it == m_boundTextures.end())
        return;
    if (it->second.extraHolders > 0) {
        --it->second.extraHolders;
        return;
    }
    if (!it->second.bindingName.empty())
        m_textureNames.erase(it->second.bindingName);
    m_boundTextures.erase(it);
    m_pTextureManager->ReleaseTexture(textureId);
}

// ---- Fonts ----

int32_t YFSpriteManager::RegisterFont(YFFont* font, const std::string& name) {
    if (!font)
        return 0;
    if (const int32_t existing = m_fonts.FindIdOf(font))
        return existing;
    return m_fonts.Register(font, name);
}

int32_t YFSpriteManager::FindFont(const std::string& name) const {
    return m_fonts.FindIdByName(name);
}

int32_t YFSpriteManager::GetFontCellSize(int32_t fontId, float* cellWidth, float* cellHeight) const {
    const YFFont* font = fontId == 0 ? nullptr : m_fonts.FindById(fontId);
    if (!font)
        return -1;
    *cellWidth = static_cast<float>(font->m_nCellWidth);
    *cellHeight = static_cast<float>(font->m_nCellHeight);
    return 1;
}

// ---- Sprites ----

int32_t YFSpriteManager::AddSprite(YFSprite* sprite, const char* name) {
    const std::string given = name ? name : "";
    if (name)
        sprite->m_pName = std::make_unique<std::string>(given);
    // A name held by a live sprite registers the new one without a name.
    const bool nameFree = !given.empty() && m_sprites.FindIdByName(given) == 0;
    const int32_t id = m_sprites.Register(sprite, nameFree ? given : std::string());
    if (id == 0) {
        delete sprite;
        return 0;
    }
    sprite->m_nId = id;
    m_drawList.push_back(sprite);
    return id;
}

int32_t YFSpriteManager::CreateImageSprite(const char* name, float x, float y, float width, float height,
                                           float rotation, float srcX, float srcY, float srcWidth,
                                           float srcHeight, float srcRotation, uint32_t colour,
                                           int32_t textureId, double depth) {
    auto* sprite = new YFImageSprite();
    sprite->m_fX = x;
    sprite->m_fY = y;
    sprite->m_fWidth = width;
    sprite->m_fHeight = height;
    sprite->m_fRotation = rotation;
    sprite->m_fSrcX = srcX;
    sprite->m_fSrcY = srcY;
    sprite->m_fSrcWidth = srcWidth;
    sprite->m_fSrcHeight = srcHeight;
    sprite->m_fSrcRotation = srcRotation;
    sprite->m_dwColor = colour;
    sprite->m_nTextureId = textureId;
    sprite->m_dDepth = depth;
    return AddSprite(sprite, name);
}

int32_t YFSpriteManager::CreateTextSprite(int32_t fontId, float x, float y, float charWidth, float charHeight,
                                          float spacing, float rotation, uint32_t colour,
                                          const std::string& text, int32_t maxBytes, double depth) {
    return CreateTextSpriteFromCodes(fontId, x, y, charWidth, charHeight, spacing, rotation, colour,
                                     SjisToCodes(text, maxBytes), 0, depth);
}

int32_t YFSpriteManager::CreateTextSpriteFromCodes(int32_t fontId, float x, float y, float charWidth,
                                                   float charHeight, float spacing, float rotation,
                                                   uint32_t colour, const std::u16string& codes,
                                                   int32_t maxCodes, double depth) {
    YFFont* font = m_fonts.FindById(fontId);
    if (!font)
        return 0;
    const int32_t textId =
        font->CreateText(x, y, charWidth, charHeight, spacing, rotation, colour, codes, maxCodes);
    if (textId == 0)
        return 0;
    auto* sprite = new YFTextSprite();
    sprite->m_fX = x;
    sprite->m_fY = y;
    sprite->m_nFontId = fontId;
    sprite->m_nTextId = textId;
    sprite->m_dDepth = depth;
    const int32_t id = AddSprite(sprite, nullptr);
    if (id == 0)
        font->DeleteText(textId);
    return id;
}

void YFSpriteManager::DeleteSprite(int32_t id) {
    YFSprite* sprite = m_sprites.FindById(id);
    if (!sprite)
        return;
    if (sprite->m_nKind == YFSprite::kText) {
        auto* text = static_cast<YFTextSprite*>(sprite);
        if (YFFont* font = m_fonts.FindById(text->m_nFontId))
            font->DeleteText(text->m_nTextId);
    }
    m_drawList.erase(std::remove(m_drawList.begin(), m_drawList.end(), sprite), m_drawList.end());
    m_sprites.Delete(sprite);
}

namespace {

// The font of a text sprite and its text id, or null for another kind or a missing font.
template <typename Registry> YFFont* TextFont(const Registry& fonts, YFSprite* sprite, int32_t* textId) {
    if (!sprite || sprite->m_nKind != YFSprite::kText)
        return nullptr;
    auto* text = static_cast<YFTextSprite*>(sprite);
    *textId = text->m_nTextId;
    return fonts.FindById(text->m_nFontId);
}

YFImageSprite* AsImage(YFSprite* sprite) {
    return sprite && sprite->m_nKind == YFSprite::kImage ? static_cast<YFImageSprite*>(sprite) : nullptr;
}

} // namespace

void YFSpriteManager::SetSpriteVisible(int32_t id, bool visible) {
    YFSprite* sprite = m_sprites.FindById(id);
    if (!sprite)
        return;
    int32_t textId = 0;
    if (YFFont* font = TextFont(m_fonts, sprite, &textId))
        font->SetTextVisible(textId, visible);
    sprite->m_bVisible = visible;
}

void YFSpriteManager::SetSpriteColor(int32_t id, uint32_t argb) {
    YFSprite* sprite = m_sprites.FindById(id);
    int32_t textId = 0;
    if (YFFont* font = TextFont(m_fonts, sprite, &textId))
        font->SetTextColor(textId, argb);
    else if (YFImageSprite* image = AsImage(sprite))
        image->m_dwColor = argb;
}

void YFSpriteManager::SetSpritePosition(int32_t id, float x, float y) {
    YFSprite* sprite = m_sprites.FindById(id);
    if (!sprite)
        return;
    if (sprite->m_nKind == YFSprite::kText) {
        auto* text = static_cast<YFTextSprite*>(sprite);
        if (YFFont* font = m_fonts.FindById(text->m_nFontId))
            font->SetTextPosition(text->m_nTextId, x, y);
        text->m_fX = x;
        text->m_fY = y;
    } else if (YFImageSprite* image = AsImage(sprite)) {
        image->m_fX = x;
        image->m_fY = y;
    }
}

void YFSpriteManager::SetSpriteSize(int32_t id, float width, float height) {
    YFSprite* sprite = m_sprites.FindById(id);
    int32_t textId = 0;
    if (YFFont* font = TextFont(m_fonts, sprite, &textId)) {
        font->SetTextSize(textId, width, height);
    } else if (YFImageSprite* image = AsImage(sprite)) {
        image->m_fWidth = width;
        image->m_fHeight = height;
    }
}

void YFSpriteManager::SetTextSpriteRect(int32_t id, float x, float y, float charWidth, float charHeight,
                                        float spacing) {
    int32_t textId = 0;
    if (YFFont* font = TextFont(m_fonts, m_sprites.FindById(id), &textId))
        font->SetTextRect(textId, x, y, charWidth, charHeight, spacing);
}

void YFSpriteManager::SetSpriteSourceOrigin(int32_t id, float srcX, float srcY) {
    if (YFImageSprite* image = AsImage(m_sprites.FindById(id))) {
        image->m_fSrcX = srcX;
        image->m_fSrcY = srcY;
    }
}

void YFSpriteManager::SetSpriteSourceSize(int32_t id, float srcWidth, float srcHeight) {
    if (YFImageSprite* image = AsImage(m_sprites.FindById(id))) {
        image->m_fSrcWidth = srcWidth;
        image->m_fSrcHeight = srcHeight;
    }
}

void YFSpriteManager::SetSpriteRotation(int32_t id, float degrees) {
    if (YFImageSprite* image = AsImage(m_sprites.FindById(id)))
        image->m_fRotation = degrees;
}

void YFSpriteManager::SetSpriteDepth(int32_t id, double depth) {
    if (YFSprite* sprite = m_sprites.FindById(id))
        sprite->m_dDepth = depth;
}

void YFSpriteManager::SetSpriteText(int32_t id, const std::string& text, int32_t maxBytes) {
    int32_t textId = 0;
    if (YFFont* font = TextFont(m_fonts, m_sprites.FindById(id), &textId))
        font->SetTextString(textId, text, maxBytes);
}

void YFSpriteManager::SetSpriteCodes(int32_t id, const std::u16string& codes, int32_t maxCodes) {
    int32_t textId = 0;
    if (YFFont* font = TextFont(m_fonts, m_sprites.FindById(id), &textId))
        font->SetTextCodes(textId, codes, maxCodes);
}

// ---- Device and frame ----

void YFSpriteManager::InvalidateDeviceObjects() {
    for (auto& [id, record] : m_boundTextures) {
        if (record.deviceHeld && m_pTextureManager) {
            m_pTextureManager->ReleaseDeviceRef(id);
            record.deviceHeld = false;
        }
    }
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i)
        m_fonts.GetAt(i)->ReleaseTexture();
}

void YFSpriteManager::RestoreDeviceObjects() {
    if (m_pTextureManager) {
        // A texture that cannot be made again leaves the rest for the next restore.
        for (auto& [id, record] : m_boundTextures) {
            if (!record.deviceHeld) {
                m_pTextureManager->AddDeviceRef(id);
                record.deviceHeld = true;
            }
            if (!m_pTextureManager->GetD3DTexture(id))
                return;
        }
    }
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i)
        m_fonts.GetAt(i)->RestoreTexture(m_pDevice);
}

void YFSpriteManager::ReleaseAll() {
    InvalidateDeviceObjects();
    if (m_pTextureManager) {
        for (const auto& entry : m_boundTextures)
            if (entry.first != 0)
                m_pTextureManager->ReleaseTexture(entry.first);
    }
    m_boundTextures.clear();
    // Text sprites give their texts back to the fonts before they go.
    for (YFSprite* sprite : m_drawList) {
        int32_t textId = 0;
        if (YFFont* font = TextFont(m_fonts, sprite, &textId))
            font->DeleteText(textId);
    }
    m_sprites.DeleteAll();
    m_textureNames.clear();
    m_drawList.clear();
}

void YFSpriteManager::Render(int32_t, int32_t) {
    if (!m_pDevice)
        return;
    std::sort(m_drawList.begin(), m_drawList.end(), CompareSpriteDrawOrder);
}
