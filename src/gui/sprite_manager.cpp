/*
 * Keeps the interface's sprites and draws them in depth order, images as batched quads and texts
 * through their fonts. A registry holds the sprites by id and the draw list points to the same
 * objects, so both must change together. Textures are counted per holder in m_boundTextures;
 * setters write to the sprite or, for a text, to its font, and the next Render shows the change.
 * Around a device loss InvalidateDeviceObjects must run before and RestoreDeviceObjects after.
 * Fonts have to outlive the text sprites that use them.
 */
#include "gui/sprite_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/texture_manager.h"
#include "gui/font.h"
#include "platform/gfx/device.h"

namespace {
constexpr float kDegreesToRadians = 0.01745328888888889f;
}

// Smaller depths come first and are therefore covered by larger ones. At equal depth the texture
// id decides, which puts sprites of one texture side by side so that Render can batch them: depth
// and texture pairs (1, 7), (1, 3), (0.5, 9) sort to (0.5, 9), (1, 3), (1, 7). Sprites equal in
// both have no fixed order, since std::sort is not stable.
bool CompareSpriteDrawOrder(const YFSprite* a, const YFSprite* b) {
    if (a->m_dDepth < b->m_dDepth)
        return true;
    if (a->m_dDepth == b->m_dDepth)
        return a->m_nTextureId < b->m_nTextureId;
    return false;
}

// Six vertices for each quad, as two triangles without an index buffer. The array is allocated
// once at full size and refilled for every batch.
YFSpriteManager::YFSpriteManager() : m_batch(static_cast<size_t>(kSpriteBatchQuads) * 6) {}

// Sprites go before fonts, because ReleaseAll hands the texts of text sprites back to fonts that
// must still exist.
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
    // The caller must have checked m_pTextureManager. A texture bound before only gains a holder:
    // after three binds extraHolders is 2, and the third ReleaseTexture is the one that removes
    // the record.
    auto it = m_boundTextures.find(textureId);
    if (it != m_boundTextures.end()) {
        ++it->second.extraHolders;
        return;
    }
    YFBoundTexture record;
    record.textureId = textureId;
    record.deviceHeld = true;
    record.bindingName = bindingName;
    // The device reference matches deviceHeld, set just above. InvalidateDeviceObjects and
    // RestoreDeviceObjects rely on that flag to keep the two in step.
    m_pTextureManager->AddDeviceRef(textureId);
    m_boundTextures.emplace(textureId, record);
}

int32_t YFSpriteManager::AcquireTexture(const std::string& fileName, const std::string& group,
                                        const std::string& bindingName, int32_t format) {
    if (!m_pTextureManager)
        return 0;
    // A picture already loaded is found by its file name, and then group and format have no
    // effect.
    int32_t id = m_pTextureManager->FindByName(fileName);
    if (id != 0) {
        // A picture another user loaded: the new record holds a reference of its own, which its
        // last ReleaseTexture gives back.
        if (m_boundTextures.find(id) == m_boundTextures.end())
            m_pTextureManager->AddReference(id);
    } else {
        // No reference is added on this path: the new record takes over the one that comes with
        // loading, just as it owns the added one above.
        id = m_pTextureManager->LoadTexture(fileName, group, format);
    }
    if (id == 0)
        return 0;
    // A name bound already leaves the record without a binding name.
    std::string binding;
    // The first texture to take a binding name keeps it until its record is released, so a later
    // texture cannot redirect FindTextureByName.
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
    // Bound without a name, so FindTextureByName cannot find it; the returned id is the only way
    // to reach it.
    BindTexture(id, std::string());
    return id;
}

YFPixelTexture* YFSpriteManager::GetPixelTexture(int32_t textureId) const {
    return m_pTextureManager ? m_pTextureManager->GetPixelTexture(textureId) : nullptr;
}

// Looks up binding names, not file names, and gives 0 for an unknown one.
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
    // While other holders remain, only the count drops, and the texture, its name and its
    // references stay as they are.
    if (it->second.extraHolders > 0) {
        --it->second.extraHolders;
        return;
    }
    // The name has to go before the record, because the record is where it is stored. Once it is
    // erased, the binding name is free for another texture.
    if (!it->second.bindingName.empty())
        m_textureNames.erase(it->second.bindingName);
    m_boundTextures.erase(it);
    m_pTextureManager->ReleaseTexture(textureId);
}

// ---- Fonts ----

int32_t YFSpriteManager::RegisterFont(YFFont* font, const std::string& name) {
    if (!font)
        return 0;
    // A font registered twice keeps its first id, and the new name is ignored, so the registry
    // holds no font two times and the destructor treats each once.
    if (const int32_t existing = m_fonts.FindIdOf(font))
        return existing;
    return m_fonts.Register(font, name);
}

int32_t YFSpriteManager::FindFont(const std::string& name) const {
    return m_fonts.FindIdByName(name);
}

int32_t YFSpriteManager::GetFontCellSize(int32_t fontId, float* cellWidth, float* cellHeight) const {
    const YFFont* font = fontId == 0 ? nullptr : m_fonts.FindById(fontId);
    // Id 0 and unknown ids give -1 and leave both outputs untouched, so a caller must check the
    // result before using them.
    if (!font)
        return -1;
    *cellWidth = static_cast<float>(font->m_nCellWidth);
    *cellHeight = static_cast<float>(font->m_nCellHeight);
    return 1;
}

// ---- Sprites ----

int32_t YFSpriteManager::AddSprite(YFSprite* sprite, const char* name) {
    // Takes over the sprite in every case. The sprite keeps the given name in m_pName even when
    // the registry gets none because the name is in use.
    const std::string given = name ? name : "";
    if (name)
        sprite->m_pName = std::make_unique<std::string>(given);
    // A name held by a live sprite registers the new one without a name.
    const bool nameFree = !given.empty() && m_sprites.FindIdByName(given) == 0;
    const int32_t id = m_sprites.Register(sprite, nameFree ? given : std::string());
    // On failure the sprite is deleted here, so a caller that gets 0 must not touch its pointer
    // again.
    if (id == 0) {
        delete sprite;
        return 0;
    }
    sprite->m_nId = id;
    // Appended without regard to depth; Render sorts the list before drawing.
    m_drawList.push_back(sprite);
    return id;
}

// The values are stored as given: rotations stay in degrees and positions in screen pixels with y
// downward until AddImageQuad converts them. Texture id 0 makes an untextured sprite.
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
    // The byte limit is applied while the text is converted, so the limit in codes is passed as 0.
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
    // The font makes its text first and keeps the size, spacing, rotation, colour and characters.
    // The sprite made afterwards holds the two ids that lead to it, a position and the depth for
    // sorting.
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
    // AddSprite has already deleted the sprite, but the font still holds the text, which no sprite
    // would ever give back.
    if (id == 0)
        font->DeleteText(textId);
    return id;
}

void YFSpriteManager::DeleteSprite(int32_t id) {
    YFSprite* sprite = m_sprites.FindById(id);
    if (!sprite)
        return;
    // The font's text goes first, while the sprite's ids can still be read.
    if (sprite->m_nKind == YFSprite::kText) {
        auto* text = static_cast<YFTextSprite*>(sprite);
        if (YFFont* font = m_fonts.FindById(text->m_nFontId))
            font->DeleteText(text->m_nTextId);
    }
    // The pointer leaves the draw list before the sprite is deleted; otherwise the next Render
    // would sort and draw through a dangling pointer.
    m_drawList.erase(std::remove(m_drawList.begin(), m_drawList.end(), sprite), m_drawList.end());
    m_sprites.Delete(sprite);
}

namespace {

// The font of a text sprite and its text id, or null for another kind or a missing font.
template <typename Registry> YFFont* TextFont(const Registry& fonts, YFSprite* sprite, int32_t* textId) {
    // Null is accepted, so callers can pass the result of an id lookup directly. The text id is
    // written before the font is looked up and counts only when a font is returned.
    if (!sprite || sprite->m_nKind != YFSprite::kText)
        return nullptr;
    auto* text = static_cast<YFTextSprite*>(sprite);
    *textId = text->m_nTextId;
    return fonts.FindById(text->m_nFontId);
}

// Gives null for a null sprite or another kind, which is why setters built on it ignore unknown
// ids and text sprites.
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
    // The flag is set for texts as well, because Render tests it before it looks at the kind: a
    // hidden text never reaches its font's DrawText.
    sprite->m_bVisible = visible;
}

void YFSpriteManager::SetSpriteColor(int32_t id, uint32_t argb) {
    YFSprite* sprite = m_sprites.FindById(id);
    int32_t textId = 0;
    // No null test is needed, since both helpers accept a null sprite. A text sprite whose font is
    // gone falls through to AsImage, gets null and stays unchanged.
    if (YFFont* font = TextFont(m_fonts, sprite, &textId))
        font->SetTextColor(textId, argb);
    else if (YFImageSprite* image = AsImage(sprite))
        image->m_dwColor = argb;
}

void YFSpriteManager::SetSpritePosition(int32_t id, float x, float y) {
    YFSprite* sprite = m_sprites.FindById(id);
    if (!sprite)
        return;
    // The kind is tested here instead of calling TextFont, because a text sprite stores its
    // position itself too, even when its font is no longer found.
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
    // For a text the size is kept by the font and not in the sprite; for an image it is the quad's
    // size on screen, apart from the source size.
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
    // Sets position, size and spacing in one font call. Ids of images and unknown ids are ignored.
    if (YFFont* font = TextFont(m_fonts, m_sprites.FindById(id), &textId))
        font->SetTextRect(textId, x, y, charWidth, charHeight, spacing);
}

void YFSpriteManager::SetSpriteSourceOrigin(int32_t id, float srcX, float srcY) {
    // Source values are in picture pixels from the upper left corner. AddImageQuad divides them by
    // the texture's size when it draws, so they can change at any time between frames.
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
    // Only images are turned here, in degrees. A text gets its rotation when it is created.
    if (YFImageSprite* image = AsImage(m_sprites.FindById(id)))
        image->m_fRotation = degrees;
}

void YFSpriteManager::SetSpriteDepth(int32_t id, double depth) {
    // The draw list is not reordered here; the sort at the start of the next Render takes the new
    // depth into account.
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
        // The flag makes a repeated call harmless: a record that gave up its device reference is
        // passed over. The record itself stays, so RestoreDeviceObjects knows what to bring back.
        if (record.deviceHeld && m_pTextureManager) {
            m_pTextureManager->ReleaseDeviceRef(id);
            record.deviceHeld = false;
        }
    }
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i)
        m_fonts.GetAt(i)->ReleaseTexture();
}

void YFSpriteManager::RestoreDeviceObjects() {
    // A texture that cannot be made again only hides its own sprites (Render skips them); the
    // other textures and the fonts are restored all the same.
    if (m_pTextureManager) {
        for (auto& [id, record] : m_boundTextures) {
            // Only records that gave up their device reference take a new one. A texture bound
            // since then already holds its own and would otherwise be counted twice.
            if (!record.deviceHeld) {
                m_pTextureManager->AddDeviceRef(id);
                record.deviceHeld = true;
            }
        }
    }
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i)
        m_fonts.GetAt(i)->RestoreTexture(m_pDevice);
}

void YFSpriteManager::ReleaseAll() {
    // Device references are given back first, while the records that list them still exist.
    InvalidateDeviceObjects();
    if (m_pTextureManager) {
        // One release per texture is right whatever extraHolders says, because further holders
        // never added a reference in the texture manager.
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
    // The fonts are not deleted here. They lose their textures and the sprites' texts but stay
    // registered, so their ids remain valid.
    m_sprites.DeleteAll();
    m_textureNames.clear();
    m_drawList.clear();
}

void YFSpriteManager::SetupRenderStates(int32_t screenWidth, int32_t screenHeight) {
    using namespace yf::gfx;
    Device* d = m_pDevice;
    d->SetRenderState(RenderState::Lighting, 0);
    // With the depth buffer off, only the drawing order decides what covers what, which is why the
    // draw list must be sorted first.
    d->SetRenderState(RenderState::ZEnable, kZFalse);
    d->SetRenderState(RenderState::ZWriteEnable, 0);
    d->SetRenderState(RenderState::FogEnable, 0);
    // Pixels with an alpha below 8 of 255 are dropped, and the rest are blended by their alpha
    // over what is already drawn.
    d->SetRenderState(RenderState::AlphaTestEnable, 1);
    d->SetRenderState(RenderState::AlphaFunc, kCmpGreaterEqual);
    d->SetRenderState(RenderState::AlphaRef, 8);
    d->SetRenderState(RenderState::AlphaBlendEnable, 1);
    d->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
    d->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
    d->SetRenderState(RenderState::ColorVertex, 1);
    d->SetRenderState(RenderState::DiffuseMaterialSource, kMaterialSourceColor1);
    d->SetRenderState(RenderState::AmbientMaterialSource, kMaterialSourceColor1);
    d->SetRenderState(RenderState::CullMode, kCullNone);

    d->SetTextureStageState(0, TextureStageState::TextureTransformFlags, kTtffCount2);
    // Colour and alpha are the texture's multiplied by the vertex's, so a sprite colour of
    // 0xFFFFFFFF leaves the picture as it is and a lower alpha fades it. Stage 1 is disabled below
    // so that no second texture takes part.
    d->SetTextureStageState(0, TextureStageState::ColorOp, kTopModulate);
    d->SetTextureStageState(0, TextureStageState::ColorArg1, kTaTexture);
    d->SetTextureStageState(0, TextureStageState::ColorArg2, kTaDiffuse);
    d->SetTextureStageState(0, TextureStageState::AlphaOp, kTopModulate);
    d->SetTextureStageState(0, TextureStageState::AlphaArg1, kTaTexture);
    d->SetTextureStageState(0, TextureStageState::AlphaArg2, kTaDiffuse);
    d->SetTextureStageState(0, TextureStageState::MinFilter, kFilterLinear);
    d->SetTextureStageState(0, TextureStageState::MagFilter, kFilterAnisotropic);
    d->SetTextureStageState(0, TextureStageState::MipFilter, kFilterNone);
    d->SetTextureStageState(0, TextureStageState::TexCoordIndex, 0);
    // Clamping keeps filtered edges from picking up texels of the opposite side of the texture.
    d->SetTextureStageState(0, TextureStageState::AddressU, kAddressClamp);
    d->SetTextureStageState(0, TextureStageState::AddressV, kAddressClamp);
    d->SetTextureStageState(1, TextureStageState::ColorOp, kTopDisable);
    d->SetTextureStageState(1, TextureStageState::AlphaOp, kTopDisable);

    // The eye stands where the screen rectangle at z = 0 fills the field of view exactly.
    const auto w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    const float fov = m_fFieldOfView * 0.017453292f;
    // The distance is half the height divided by the tangent of half the angle. At 800 x 600 and
    // 90 degrees the tangent is 1, so the eye stands at (400, -300, -300), and one unit at z = 0
    // is one pixel. The y values are negative because screen y runs down and world y runs up.
    const yf::math::Vector3 eye{w / 2, -h / 2, -(h / 2) / std::tan(fov / 2)};
    const yf::math::Vector3 at{w / 2, -h / 2, 0.0f};
    m_view = yf::math::MatrixLookAtLH(eye, at, {0.0f, 1.0f, 0.0f});
    // A height of 0 would divide by zero, hence the fallback ratio of 1. The sprites lie at the
    // eye's distance, so that distance must stay between the planes at 100 and 10000.
    m_projection = yf::math::MatrixPerspectiveFovLH(fov, h > 0 ? w / h : 1.0f, 100.0f, 10000.0f);
    d->SetTransform(TransformType::View, m_view);
    d->SetTransform(TransformType::Projection, m_projection);
    d->SetTransform(TransformType::World, yf::math::MatrixIdentity());
}

// Writes one image's two triangles into the batch. It returns false and writes nothing when the
// batch is full, which keeps the index into m_batch in range.
bool YFSpriteManager::AddImageQuad(const YFImageSprite& sp, bool textured, float tw, float th) {
    if (m_nBatchQuads >= kSpriteBatchQuads)
        return false;
    const float r = sp.m_fRotation * kDegreesToRadians;
    const float c = std::cos(r), s = std::sin(r);
    // Only y changes sign, to turn screen coordinates into the world's upward axis; the height
    // stays positive and is subtracted below.
    const float w = sp.m_fWidth, h = sp.m_fHeight, x = sp.m_fX, y = -sp.m_fY;
    // The upper left corner is the pivot, and positive angles turn counterclockwise on screen. A
    // 40 x 20 sprite at (100, 50) turned by 90 degrees keeps that corner at (100, -50), while its
    // upper right corner moves from (140, -50) to (100, -10).
    YFSpriteVertex tl{x, y, 0.0f, sp.m_dwColor, 0.0f, 0.0f};
    YFSpriteVertex bl{x + s * h, y - c * h, 0.0f, sp.m_dwColor, 0.0f, 0.0f};
    YFSpriteVertex tr{x + c * w, y + s * w, 0.0f, sp.m_dwColor, 0.0f, 0.0f};
    YFSpriteVertex br{x + c * w + s * h, y - c * h + s * w, 0.0f, sp.m_dwColor, 0.0f, 0.0f};
    // Without a texture or a known size the coordinates stay 0, which also avoids dividing by
    // zero.
    if (textured && tw > 0.0f && th > 0.0f) {
        // Source corners in picture pixels (y downward); the texture holds the picture bottom row
        // first, hence v = 1 - py / th.
        const float sr = sp.m_fSrcRotation * kDegreesToRadians;
        const float sc = std::cos(sr), ss = std::sin(sr);
        const float sx = sp.m_fSrcX, sy = sp.m_fSrcY, sw = sp.m_fSrcWidth, sh = sp.m_fSrcHeight;
        auto map = [tw, th](YFSpriteVertex& v, float px, float py) {
            v.u = px / tw;
            v.v = 1.0f - py / th;
        };
        // In a 256 x 256 texture, a source of 128 x 64 at (64, 32) without rotation gives u 0.25,
        // v 0.875 for the upper left and u 0.75, v 0.625 for the lower right corner. A source
        // rotation turns around the source's upper left corner.
        map(tl, sx, sy);
        map(bl, sx + sh * ss, sy + sh * sc);
        map(tr, sx + sw * sc, sy - sw * ss);
        map(br, sx + sw * sc + sh * ss, sy + sh * sc - sw * ss);
    }
    YFSpriteVertex* v = &m_batch[static_cast<size_t>(m_nBatchQuads) * 6];
    // The triangles share the edge from lower left to upper right. Culling is off, so their
    // winding does not matter.
    v[0] = tl;
    v[1] = bl;
    v[2] = tr;
    v[3] = bl;
    v[4] = br;
    v[5] = tr;
    ++m_nBatchQuads;
    return true;
}

void YFSpriteManager::Render(int32_t screenWidth, int32_t screenHeight) {
    if (!m_pDevice)
        return;
    // Every font is prepared before the first text is drawn and ended after the last one. Without
    // a device neither call is made, as the function has returned above.
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i)
        m_fonts.GetAt(i)->PrepareFrame();
    std::sort(m_drawList.begin(), m_drawList.end(), CompareSpriteDrawOrder);
    SetupRenderStates(screenWidth, screenHeight);

    m_nBatchQuads = 0;
    const size_t count = m_drawList.size();
    for (size_t i = 0; i < count; ++i) {
        YFSprite* sprite = m_drawList[i];
        if (!sprite->m_bVisible)
            continue;
        // A text is drawn at once and not batched. No image quads can be waiting here, because an
        // image followed by a visible text closes its batch.
        if (sprite->m_nKind == YFSprite::kText) {
            const auto* text = static_cast<YFTextSprite*>(sprite);
            if (YFFont* font = m_fonts.FindById(text->m_nFontId))
                font->DrawText(text->m_nTextId);
            continue;
        }
        // The batch stays open while the next visible sprite is an image of the same texture.
        bool closes = true;
        // Looks ahead to the next visible sprite only; hidden ones do not break a batch. With
        // visible textures 3, 3, 5 the first image leaves the batch open, the second draws both,
        // and the third draws alone. When no visible sprite follows, closes stays true and the
        // last batch is drawn.
        for (size_t j = i + 1; j < count; ++j) {
            if (!m_drawList[j]->m_bVisible)
                continue;
            closes = m_drawList[j]->m_nKind == YFSprite::kText ||
                     m_drawList[j]->m_nTextureId != sprite->m_nTextureId;
            break;
        }
        yf::gfx::Texture* texture = nullptr;
        int32_t tw = 0, th = 0;
        if (sprite->m_nTextureId != 0) {
            // Images batched together share this texture id, so when the lookup fails none of them
            // has added a quad and no open batch is left behind.
            texture = m_pTextureManager ? m_pTextureManager->GetD3DTexture(sprite->m_nTextureId) : nullptr;
            if (!texture)
                continue; // its texture is gone: this sprite alone is not drawn
            if (!m_pTextureManager->GetTextureInfo(sprite->m_nTextureId, nullptr, nullptr, nullptr, nullptr,
                                                   &tw, &th))
                tw = th = 0;
        }
        if (sprite->m_nKind == YFSprite::kImage)
            AddImageQuad(*static_cast<YFImageSprite*>(sprite), texture != nullptr, static_cast<float>(tw),
                         static_cast<float>(th));
        // The count is tested because a closing sprite may have added nothing. Each quad makes two
        // triangles, so three quads are drawn as six triangles from 18 vertices.
        if (closes && m_nBatchQuads > 0) {
            m_pDevice->SetVertexFormat(kSpriteVertexFormat);
            m_pDevice->SetStreamSource(0, nullptr, 0);
            m_pDevice->SetTexture(0, texture);
            m_pDevice->DrawPrimitiveUP(yf::gfx::PrimitiveType::TriangleList,
                                       static_cast<uint32_t>(m_nBatchQuads) * 2, m_batch.data(),
                                       sizeof(YFSpriteVertex));
            m_nBatchQuads = 0;
        }
    }
    m_nBatchQuads = 0;
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i)
        m_fonts.GetAt(i)->EndFrame();
}
