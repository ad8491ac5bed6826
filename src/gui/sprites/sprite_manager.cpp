/*
 * Keeps the sprites of the screen and draws them in order of rising depth, merging those that
 * share a texture. An image sprite holds its own geometry, while a text sprite holds the ids of a
 * font and of a text inside it, so most text setters pass through to the font. Render turns the
 * visible sprites into quads in m_frameVertices with one item per sprite, GroupItems gathers items
 * by texture and DrawGroups submits them. YFSpriteAtlas packs small pictures into one texture so
 * that more items can share a group. Device objects can be given up and restored while sprites and
 * texture records stay.
 */
#include "gui/sprites/sprite_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/texture_manager.h"
#include "gui/sprites/font.h"
#include "platform/gfx/device.h"
#include "platform/gfx/pixel_convert.h"

namespace {
// This is 3.141592 / 180, with pi cut to six decimals, so 180 degrees gives 3.141592.
constexpr float kDegreesToRadians = 0.01745328888888889f;
}

// ---- Atlas ----

namespace {

constexpr int32_t kAtlasWhite = 4;  // the white block in the top-left corner, texels a side
constexpr int32_t kAtlasBorder = 1; // copied edge texels around each picture

// Formats whose texels OpenGL reads as ReadArgb does (A8 and L8 are sampled otherwise).
bool AtlasFormat(yf::gfx::Format f) {
    using yf::gfx::Format;
    return f == Format::A8R8G8B8 || f == Format::X8R8G8B8 || f == Format::A4R4G4B4 || f == Format::X4R4G4B4 ||
           f == Format::R5G6B5 || f == Format::A1R5G5B5 || f == Format::X1R5G5B5;
}

} // namespace

YFSpriteAtlas::YFSpriteAtlas() = default;
YFSpriteAtlas::~YFSpriteAtlas() = default;

// Drops the texture along with the places; MakeTexture builds a new one at the next use.
void YFSpriteAtlas::Reset() {
    m_pTexture.reset();
    m_places.clear();
    m_shelfX = m_shelfY = m_shelfHeight = 0;
    m_full = false;
}

// Starts over only between frames. Quads already collected in a frame hold coordinates into the
// atlas and are drawn at its end, so handing out their places again earlier would show the wrong
// picture. The texture and its white block stay; the shelf values of 0 tell Allocate to keep clear
// of that block.
void YFSpriteAtlas::BeginFrame() {
    if (!m_full)
        return;
    m_places.clear();
    m_shelfX = m_shelfY = m_shelfHeight = 0;
    m_full = false;
}

bool YFSpriteAtlas::MakeTexture(yf::gfx::Device* device) {
    // A texture belongs to the device that made it, so another device means a new atlas with no
    // places. Each failure below leaves m_pTexture null, and the next call tries again.
    if (m_pTexture && m_pTexture->GetDevice() == device)
        return true;
    Reset(); // first use, or the device changed
    if (!device || device->CreateTexture(kSize, kSize, 1, 0, yf::gfx::Format::A8R8G8B8,
                                         yf::gfx::Pool::Managed, m_pTexture) != yf::gfx::kOk) {
        m_pTexture.reset();
        return false;
    }
    yf::gfx::LockedRect locked;
    const yf::gfx::Rect white{0, 0, kAtlasWhite, kAtlasWhite};
    if (m_pTexture->LockRect(0, locked, &white) != yf::gfx::kOk) {
        m_pTexture.reset();
        return false;
    }
    for (int32_t y = 0; y < kAtlasWhite; ++y) {
        auto* row =
            static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch);
        // All channels are full, so the texture stage, which multiplies texture and vertex colour,
        // gives the plain vertex colour.
        std::fill_n(reinterpret_cast<uint32_t*>(row), kAtlasWhite, 0xFFFFFFFFu);
    }
    m_pTexture->UnlockRect(0);
    m_places.clear();
    // The first shelf begins to the right of the white block and is at least as tall as it, so no
    // picture can cover it.
    m_shelfX = kAtlasWhite;
    m_shelfY = 0;
    m_shelfHeight = kAtlasWhite;
    m_full = false;
    return true;
}

bool YFSpriteAtlas::White(yf::gfx::Device* device, float& u, float& v) {
    if (!MakeTexture(device))
        return false;
    // Texel position 2 is the middle of the 4 x 4 block, so linear filtering reads white texels on
    // both sides.
    u = v = static_cast<float>(kAtlasWhite / 2) / static_cast<float>(kSize);
    return true;
}

// Fills the atlas in shelves: pictures go side by side, and a shelf is as tall as its tallest
// picture. After the white block, a request of 34 x 34 gets (4, 0) and the next one (38, 0) while
// the row has room; when the row is used up, the next shelf starts at x = 0, y = 34.
bool YFSpriteAtlas::Allocate(int32_t width, int32_t height, int32_t& x, int32_t& y) {
    if (m_shelfY == 0 && m_shelfX == 0 && m_shelfHeight == 0) {
        // After a start-over the white block keeps its corner.
        m_shelfX = kAtlasWhite;
        m_shelfHeight = kAtlasWhite;
    }
    if (m_shelfX + width > kSize) {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + height > kSize || m_shelfX + width > kSize) {
        // The mark makes the next BeginFrame start over. Until then places already given stay
        // valid, and a smaller request may still succeed.
        m_full = true;
        return false;
    }
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += width;
    m_shelfHeight = std::max(m_shelfHeight, height);
    return true;
}

// Writes the picture with its edge texels repeated one texel outward, so filtering at its rim
// reads what clamped addressing would give and not the neighbour in the atlas. The clamp does
// this: for a picture 3 wide, i runs from -1 to 3 and reads columns 0, 0, 1, 2, 2.
void YFSpriteAtlas::Copy(const yf::gfx::Texture& picture, int32_t x, int32_t y) {
    const yf::gfx::PixelImage& image = picture.Image();
    const auto w = static_cast<int32_t>(image.Width()), h = static_cast<int32_t>(image.Height());
    const uint32_t bytes = yf::gfx::FormatBytes(image.GetFormat());
    // Reaches one texel beyond the picture on all sides, which is the space Place asked Allocate
    // for. Offsets into the locked area therefore add kAtlasBorder.
    const yf::gfx::Rect area{x - kAtlasBorder, y - kAtlasBorder, x + w + kAtlasBorder, y + h + kAtlasBorder};
    yf::gfx::LockedRect locked;
    if (m_pTexture->LockRect(0, locked, &area) != yf::gfx::kOk)
        return;
    for (int32_t j = -kAtlasBorder; j < h + kAtlasBorder; ++j) {
        const uint8_t* src = image.Row(static_cast<uint32_t>(std::clamp(j, 0, h - 1)));
        uint8_t* dst = static_cast<uint8_t*>(locked.bits) +
                       static_cast<size_t>(j + kAtlasBorder) * static_cast<size_t>(locked.pitch);
        for (int32_t i = -kAtlasBorder; i < w + kAtlasBorder; ++i) {
            // The source may have 16-bit texels, while the atlas is A8R8G8B8; the conversion
            // happens texel by texel.
            const uint32_t argb = yf::gfx::ReadArgb(
                src + static_cast<size_t>(std::clamp(i, 0, w - 1)) * bytes, image.GetFormat());
            std::memcpy(dst + static_cast<size_t>(i + kAtlasBorder) * 4, &argb, 4);
        }
    }
    m_pTexture->UnlockRect(0);
}

bool YFSpriteAtlas::Place(yf::gfx::Device* device, int32_t textureId, yf::gfx::Texture* texture, int32_t& x,
                          int32_t& y) {
    // A false result from this method is no error for the caller: AddImageQuad then draws with the
    // picture's own texture.
    if (!texture || !AtlasFormat(texture->GetFormat()))
        return false;
    const auto w = static_cast<int32_t>(texture->Width()), h = static_cast<int32_t>(texture->Height());
    if (w <= 0 || h <= 0 || w > kMaxPicture || h > kMaxPicture || !MakeTexture(device))
        return false;
    auto it = m_places.find(textureId);
    if (it != m_places.end() && (it->second.width != w || it->second.height != h)) {
        m_places.erase(it); // another picture under the id: its old place is left unused
        it = m_places.end();
    }
    if (it == m_places.end()) {
        int32_t px = 0, py = 0;
        if (!Allocate(w + 2 * kAtlasBorder, h + 2 * kAtlasBorder, px, py))
            return false;
        Place_ place;
        // Stores the corner of the picture itself, inside the border: a 32 x 32 picture whose
        // space starts at (4, 0) is placed at (5, 1).
        place.x = px + kAtlasBorder;
        place.y = py + kAtlasBorder;
        place.width = w;
        place.height = h;
        it = m_places.emplace(textureId, place).first;
    }
    Place_& place = it->second;
    // The texels are copied when the texture object or its version differs from the last copy, so
    // a changed picture is refreshed in its old place and an unchanged one costs no upload.
    if (place.texture != texture || place.version != texture->Version()) {
        Copy(*texture, place.x, place.y);
        place.texture = texture;
        place.version = texture->Version();
    }
    x = place.x;
    y = place.y;
    return true;
}

void YFSpriteManager::SetAtlasEnabled(bool enabled) {
    m_bAtlasEnabled = enabled;
    // Frees the atlas at once; AddImageQuad does not touch it while the flag is off.
    if (!enabled)
        m_atlas.Reset();
}

// Lower depth is drawn first, so higher depth ends up on top. At equal depth the texture id
// decides, which puts sprites of one texture next to each other. Sprites equal in both have no
// fixed order, because Render sorts with std::sort; give them different depths where the order
// matters.
bool CompareSpriteDrawOrder(const YFSprite* a, const YFSprite* b) {
    if (a->m_dDepth < b->m_dDepth)
        return true;
    if (a->m_dDepth == b->m_dDepth)
        return a->m_nTextureId < b->m_nTextureId;
    return false;
}

YFSpriteManager::YFSpriteManager() = default;

YFSpriteManager::~YFSpriteManager() {
    // Must run while the fonts still exist, because it looks up the font of each text sprite to
    // delete its text.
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
    // One record per texture id: the first bind makes it and takes the device reference, later
    // ones just raise extraHolders, so three binds leave it at 2. Callers have checked that
    // m_pTextureManager is not null.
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

// However often a texture is acquired, its record stands for one reference in the texture manager.
// The first call loads the file or adds a reference to a loaded one; a second call finds the
// record and only raises extraHolders to 1. Two calls to ReleaseTexture then undo both, the second
// one giving the reference back. Returns 0 without a texture manager or when loading fails.
int32_t YFSpriteManager::AcquireTexture(const std::string& fileName, const std::string& group,
                                        const std::string& bindingName, int32_t format) {
    if (!m_pTextureManager)
        return 0;
    int32_t id = m_pTextureManager->FindByName(fileName);
    if (id != 0) {
        // A picture another user loaded: the new record holds a reference of its own, which its
        // last ReleaseTexture gives back.
        if (m_boundTextures.find(id) == m_boundTextures.end())
            m_pTextureManager->AddReference(id);
    } else {
        id = m_pTextureManager->LoadTexture(fileName, group, format);
    }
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
    // Has no binding name, so FindTextureByName does not find it; the caller has to keep the id.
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
    m_atlas.Forget(textureId);
    if (!m_pTextureManager)
        return;
    auto it = m_boundTextures.find(textureId);
    if (it == m_boundTextures.end())
        return;
    // extraHolders counts the holders beyond the first, so 0 means that this call is the last one
    // and the record goes.
    if (it->second.extraHolders > 0) {
        --it->second.extraHolders;
        return;
    }
    // Done before the record is erased, since the name is read from it. The name can then be bound
    // to another texture.
    if (!it->second.bindingName.empty())
        m_textureNames.erase(it->second.bindingName);
    m_boundTextures.erase(it);
    m_pTextureManager->ReleaseTexture(textureId);
}

// ---- Fonts ----

int32_t YFSpriteManager::RegisterFont(YFFont* font, const std::string& name) {
    if (!font)
        return 0;
    // Registering the same font twice gives its first id again; the new name is then ignored.
    if (const int32_t existing = m_fonts.FindIdOf(font))
        return existing;
    return m_fonts.Register(font, name);
}

int32_t YFSpriteManager::FindFont(const std::string& name) const {
    return m_fonts.FindIdByName(name);
}

int32_t YFSpriteManager::GetFontCellSize(int32_t fontId, float* cellWidth, float* cellHeight) const {
    // Id 0 and unknown ids give -1 and leave both outputs untouched.
    const YFFont* font = fontId == 0 ? nullptr : m_fonts.FindById(fontId);
    if (!font)
        return -1;
    *cellWidth = static_cast<float>(font->m_nCellWidth);
    *cellHeight = static_cast<float>(font->m_nCellHeight);
    return 1;
}

// ---- Sprites ----

int32_t YFSpriteManager::AddSprite(std::unique_ptr<YFSprite> sprite, const char* name) {
    // Shared end of the create methods: registers the sprite, stores its id in it and adds it to
    // the draw list. m_pName keeps the name the caller asked for, even when the registry gets none
    // because the name is taken. Returns 0 when the registry gives no id, and the sprite does not
    // enter the draw list.
    const std::string given = name ? name : "";
    if (name)
        sprite->m_pName = std::make_unique<std::string>(given);
    // A name held by a live sprite registers the new one without a name.
    const bool nameFree = !given.empty() && m_sprites.FindIdByName(given) == 0;
    // Taken before Register, which is handed the owning pointer. The draw list holds raw pointers
    // beside the registry, so DeleteSprite and ReleaseAll must keep the two in step.
    YFSprite* entered = sprite.get();
    const int32_t id = m_sprites.Register(sprite, nameFree ? given : std::string());
    if (id == 0)
        return 0;
    entered->m_nId = id;
    m_drawList.push_back(entered);
    return id;
}

// A textureId of 0 makes a plain quad in the given colour, for which the source rectangle has no
// effect. Any other id needs its texture at draw time, or Render skips the sprite.
int32_t YFSpriteManager::CreateImageSprite(const char* name, float x, float y, float width, float height,
                                           float rotation, float srcX, float srcY, float srcWidth,
                                           float srcHeight, float srcRotation, uint32_t colour,
                                           int32_t textureId, double depth) {
    auto sprite = std::make_unique<YFImageSprite>();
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
    return AddSprite(std::move(sprite), name);
}

int32_t YFSpriteManager::CreateTextSprite(int32_t fontId, float x, float y, float charWidth, float charHeight,
                                          float spacing, float rotation, uint32_t colour,
                                          const std::string& text, int32_t maxBytes, double depth) {
    // The length limit is applied in bytes during the conversion, so 0 is passed on to keep all
    // resulting codes.
    return CreateTextSpriteFromCodes(fontId, x, y, charWidth, charHeight, spacing, rotation, colour,
                                     SjisToCodes(text, maxBytes), 0, depth);
}

// Creates the text in the font first and then the sprite that refers to it by id. Character size,
// spacing, rotation, colour and codes live in the font's text, not in the sprite. Returns 0 for an
// unknown font, or when the font or the sprite registry gives no id.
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
    auto sprite = std::make_unique<YFTextSprite>();
    sprite->m_fX = x;
    sprite->m_fY = y;
    sprite->m_nFontId = fontId;
    sprite->m_nTextId = textId;
    sprite->m_dDepth = depth;
    const int32_t id = AddSprite(std::move(sprite), nullptr);
    // Without a sprite nothing would refer to the text any more, so it is taken back.
    if (id == 0)
        font->DeleteText(textId);
    return id;
}

// The sprite object is deleted last: its font and text ids are read first, and its pointer has to
// leave the draw list, which Render sorts and walks by dereferencing the entries.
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

// Accepts null, so setters can pass the result of FindById straight in; an unknown id or another
// kind of sprite then does nothing.
YFImageSprite* AsImage(YFSprite* sprite) {
    return sprite && sprite->m_nKind == YFSprite::kImage ? static_cast<YFImageSprite*>(sprite) : nullptr;
}

} // namespace

void YFSpriteManager::SetSpriteVisible(int32_t id, bool visible) {
    YFSprite* sprite = m_sprites.FindById(id);
    if (!sprite)
        return;
    // Visibility is kept in two places. The font's flag decides whether the text's glyphs are
    // cached in PrepareFrame, and the sprite's flag lets Render skip it; with the sprite's flag
    // alone, a hidden text would still take up glyph cells.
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
    // The quads of a text come from the font's copy of the position; the sprite's own copy is
    // updated alongside it.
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
        // For a text this is the size of one character, for an image the size of the whole quad.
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
    // Leaves a text sprite unchanged; its rotation is passed to the font when the text is created.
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
    // Gives up what depends on the device and keeps the records, sprites and fonts, so
    // RestoreDeviceObjects can rebuild from them. deviceHeld makes a repeated call harmless: a
    // reference already given back is not released again.
    m_atlas.Reset();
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
    // A texture that cannot be made again only hides its own sprites (Render skips them); the
    // other textures and the fonts are restored all the same.
    if (m_pTextureManager) {
        // Records that still hold their device reference are passed over, so the references stay
        // balanced. The atlas needs no step here, since MakeTexture rebuilds it on demand.
        for (auto& [id, record] : m_boundTextures) {
            if (!record.deviceHeld) {
                m_pTextureManager->AddDeviceRef(id);
                record.deviceHeld = true;
            }
        }
    }
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i)
        m_fonts.GetAt(i)->RestoreTexture(m_pDevice);
}

// Removes all sprites and texture records but leaves the fonts registered, without their textures
// until RestoreDeviceObjects runs. Device references go first, then one texture manager reference
// per record, whatever its extraHolders, because a record holds just one.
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
    // Comes after the loop above, which still reads the sprites; the draw list's pointers are not
    // followed between here and its clearing.
    m_sprites.DeleteAll();
    m_textureNames.clear();
    m_drawList.clear();
}

// Sets the states the quads rely on, anew for each frame. m_pDevice must not be null, which Render
// has checked.
void YFSpriteManager::SetupRenderStates(int32_t screenWidth, int32_t screenHeight) {
    using namespace yf::gfx;
    Device* d = m_pDevice;
    d->SetRenderState(RenderState::Lighting, 0);
    // With depth testing and writing off, the order of the draw calls alone decides which sprite
    // covers another.
    d->SetRenderState(RenderState::ZEnable, kZFalse);
    d->SetRenderState(RenderState::ZWriteEnable, 0);
    d->SetRenderState(RenderState::FogEnable, 0);
    // Pixels whose alpha is below 8 of 255 are dropped, counted after the texture's alpha is
    // multiplied by the vertex colour's.
    d->SetRenderState(RenderState::AlphaTestEnable, 1);
    d->SetRenderState(RenderState::AlphaFunc, kCmpGreaterEqual);
    d->SetRenderState(RenderState::AlphaRef, 8);
    d->SetRenderState(RenderState::AlphaBlendEnable, 1);
    d->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
    d->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
    d->SetRenderState(RenderState::ColorVertex, 1);
    d->SetRenderState(RenderState::DiffuseMaterialSource, kMaterialSourceColor1);
    d->SetRenderState(RenderState::AmbientMaterialSource, kMaterialSourceColor1);
    // Both windings are drawn, so a quad mirrored by a negative width or height still shows.
    d->SetRenderState(RenderState::CullMode, kCullNone);

    d->SetTextureStageState(0, TextureStageState::TextureTransformFlags, kTtffCount2);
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
    // AddImageQuad counts on clamping for quads whose source rectangle reaches past the picture.
    d->SetTextureStageState(0, TextureStageState::AddressU, kAddressClamp);
    d->SetTextureStageState(0, TextureStageState::AddressV, kAddressClamp);
    d->SetTextureStageState(1, TextureStageState::ColorOp, kTopDisable);
    d->SetTextureStageState(1, TextureStageState::AlphaOp, kTopDisable);

    // The eye stands where the screen rectangle at z = 0 fills the field of view exactly.
    const auto w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    // With a height of 600 and a field of 90 degrees the eye stands 300 / tan(45 degrees) = 300 in
    // front of z = 0. One unit is then one pixel, with x to the right and screen y as negative
    // world y.
    const float fov = m_fFieldOfView * 0.017453292f;
    const yf::math::Vector3 eye{w / 2, -h / 2, -(h / 2) / std::tan(fov / 2)};
    const yf::math::Vector3 at{w / 2, -h / 2, 0.0f};
    m_view = yf::math::MatrixLookAtLH(eye, at, {0.0f, 1.0f, 0.0f});
    // The sprites lie at z = 0, so the eye's distance has to fall between the planes at 100 and
    // 10000 for them to be seen. A height of 0 uses the ratio 1 to avoid dividing by it.
    m_projection = yf::math::MatrixPerspectiveFovLH(fov, h > 0 ? w / h : 1.0f, 100.0f, 10000.0f);
    d->SetTransform(TransformType::View, m_view);
    d->SetTransform(TransformType::Projection, m_projection);
    d->SetTransform(TransformType::World, yf::math::MatrixIdentity());
}

// Appends one quad for the sprite and returns the texture to draw it with: the atlas when the quad
// could be moved there, otherwise the texture passed in, which is null for a plain quad. Render
// has to use the returned texture, since the coordinates are made for it.
yf::gfx::Texture* YFSpriteManager::AddImageQuad(const YFImageSprite& sp, yf::gfx::Texture* texture, float tw,
                                                float th) {
    const bool textured = texture != nullptr;
    const float r = sp.m_fRotation * kDegreesToRadians;
    const float c = std::cos(r), s = std::sin(r);
    // World y points up, hence the minus. The quad turns about its top-left corner,
    // counter-clockwise for positive degrees: at 0, a 100 x 50 sprite at (10, 20) runs from (10,
    // -20) to (110, -70); at 90, its top edge points up the screen.
    const float w = sp.m_fWidth, h = sp.m_fHeight, x = sp.m_fX, y = -sp.m_fY;
    YFSpriteVertex tl{x, y, 0.0f, sp.m_dwColor, 0.0f, 0.0f};
    YFSpriteVertex bl{x + s * h, y - c * h, 0.0f, sp.m_dwColor, 0.0f, 0.0f};
    YFSpriteVertex tr{x + c * w, y + s * w, 0.0f, sp.m_dwColor, 0.0f, 0.0f};
    YFSpriteVertex br{x + c * w + s * h, y - c * h + s * w, 0.0f, sp.m_dwColor, 0.0f, 0.0f};
    // Render passes a size of 0 when the picture's size is unknown; the coordinates then stay 0
    // and the atlas is not used.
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
        // For a 64 x 64 picture and a source of 32 x 32 at (16, 16), the top-left corner gets u =
        // 0.25, v = 0.75 and the bottom-right u = 0.75, v = 0.25. The source rectangle turns about
        // its own top-left corner, in the same sense as the quad.
        map(tl, sx, sy);
        map(bl, sx + sh * ss, sy + sh * sc);
        map(tr, sx + sw * sc, sy - sw * ss);
        map(br, sx + sw * sc + sh * ss, sy + sh * sc - sw * ss);
    }
    YFSpriteVertex* quad[4] = {&tl, &bl, &tr, &br};
    // A plain quad uses the white block, so it can share a group with pictures in the atlas. If
    // the atlas cannot be made, it is drawn without a texture.
    if (m_bAtlasEnabled && !textured) {
        float u = 0.0f, v = 0.0f;
        if (m_atlas.White(m_pDevice, u, v)) {
            for (YFSpriteVertex* q : quad) {
                q->u = u;
                q->v = v;
            }
            texture = m_atlas.GetTexture();
        }
    } else if (m_bAtlasEnabled && tw > 0.0f && th > 0.0f) {
        // Within the picture the atlas samples what the picture's own texture would; a quad
        // reaching past its edges relies on clamping and keeps the picture's texture.
        const bool inside = std::all_of(std::begin(quad), std::end(quad), [](const YFSpriteVertex* q) {
            return q->u >= 0.0f && q->u <= 1.0f && q->v >= 0.0f && q->v <= 1.0f;
        });
        int32_t x = 0, y = 0;
        if (inside && m_atlas.Place(m_pDevice, sp.m_nTextureId, texture, x, y)) {
            const auto w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
            constexpr float kScale = 1.0f / static_cast<float>(YFSpriteAtlas::kSize);
            // Scales to texels of the picture, adds its place and divides by the atlas size: u =
            // 0.5 in a picture 32 wide at x = 5 becomes 21 / kSize. Copy keeps the order of the
            // rows, so v needs no flip.
            for (YFSpriteVertex* q : quad) {
                q->u = (static_cast<float>(x) + q->u * w) * kScale;
                q->v = (static_cast<float>(y) + q->v * h) * kScale;
            }
            texture = m_atlas.GetTexture();
        }
    }
    // Two triangles that share the edge from bottom-left to top-right. DrawGroups steps through
    // the vertices by these six per quad.
    m_frameVertices.insert(m_frameVertices.end(), {tl, bl, tr, bl, br, tr});
    return texture;
}

namespace {

// Whether two bounds share a pixel, with a pixel to spare for the rasteriser's rounding.
template <typename A, typename B> bool Overlap(const A& a, const B& b) {
    // Bounds less than one pixel apart count as overlapping: with a right edge at 100, a left edge
    // at 100.5 overlaps and one at 101 does not.
    constexpr float kMargin = 1.0f;
    return a.left < b.right + kMargin && b.left < a.right + kMargin && a.bottom < b.top + kMargin &&
           b.bottom < a.top + kMargin;
}

} // namespace

// Cuts down texture changes without changing the picture. Take items A, B and C in depth order, A
// and C with one texture and B with another: C joins A's group if it does not overlap B, otherwise
// it opens a third group. Items enter a group in depth order, so they also cover each other
// correctly inside it.
void YFSpriteManager::GroupItems() {
    m_nGroups = 0;
    for (uint32_t index = 0; index < m_items.size(); ++index) {
        DrawItem& item = m_items[index];
        // Back through the groups: the item may move up to the last group of its texture when no
        // group it passes holds a quad under it.
        size_t target = m_nGroups;
        for (size_t g = m_nGroups; g-- > 0;) {
            const DrawGroup& group = m_groups[g];
            // Tested before the overlap, because an item added to the end of its own texture's
            // group is drawn after everything in it anyway.
            if (group.texture == item.texture) {
                target = g;
                break;
            }
            // The group's bounds enclose all its items, so a miss here saves testing them one by
            // one.
            if (!Overlap(group, item))
                continue;
            const bool blocked = std::any_of(group.items.begin(), group.items.end(),
                                             [&](uint32_t other) { return Overlap(m_items[other], item); });
            // Moving further up would draw the item beneath a quad it must cover. target still
            // equals m_nGroups, so a new group is opened.
            if (blocked)
                break;
        }
        if (target == m_nGroups) {
            // Groups from earlier frames are reused together with the memory of their item lists;
            // m_nGroups tells how many count in this frame.
            if (m_groups.size() == m_nGroups)
                m_groups.emplace_back();
            DrawGroup& group = m_groups[m_nGroups++];
            group.texture = item.texture;
            group.items.clear();
            group.left = item.left;
            group.bottom = item.bottom;
            group.right = item.right;
            group.top = item.top;
        }
        // Fetched by index once more, since the target may be an old group or one just added.
        DrawGroup& group = m_groups[target];
        group.items.push_back(index);
        group.left = std::min(group.left, item.left);
        group.bottom = std::min(group.bottom, item.bottom);
        group.right = std::max(group.right, item.right);
        group.top = std::max(group.top, item.top);
        item.group = static_cast<uint32_t>(target);
    }
}

// Copies the quads of a group into one run of vertices, because its items need not lie next to
// each other in m_frameVertices, and draws them in the order the groups were opened.
void YFSpriteManager::DrawGroups() {
    for (size_t g = 0; g < m_nGroups; ++g) {
        const DrawGroup& group = m_groups[g];
        m_batch.clear();
        auto flush = [&] {
            if (m_batch.empty())
                return;
            m_pDevice->SetVertexFormat(kSpriteVertexFormat);
            m_pDevice->SetStreamSource(0, nullptr, 0);
            m_pDevice->SetTexture(0, group.texture);
            m_pDevice->DrawPrimitiveUP(yf::gfx::PrimitiveType::TriangleList,
                                       static_cast<uint32_t>(m_batch.size() / 3), m_batch.data(),
                                       sizeof(YFSpriteVertex));
            m_batch.clear();
        };
        for (uint32_t index : group.items) {
            const DrawItem& item = m_items[index];
            for (uint32_t q = 0; q < item.quads; ++q) {
                // Checked before a quad is added, so a quad is never split between two calls. A
                // group of kSpriteBatchQuads + 1 quads gives one full call and one with a single
                // quad.
                if (m_batch.size() == static_cast<size_t>(kSpriteBatchQuads) * 6)
                    flush(); // one draw call takes a batch's bytes at most
                const YFSpriteVertex* v = &m_frameVertices[item.firstVertex + static_cast<size_t>(q) * 6];
                m_batch.insert(m_batch.end(), v, v + 6);
            }
        }
        // Draws the remainder before the next group changes the texture.
        flush();
    }
}

void YFSpriteManager::Render(int32_t screenWidth, int32_t screenHeight) {
    if (!m_pDevice)
        return;
    // Comes first: AppendTextQuads below gives nothing for a text whose characters are not cached,
    // and caching may change the font's texture.
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i)
        m_fonts.GetAt(i)->PrepareFrame();
    std::sort(m_drawList.begin(), m_drawList.end(), CompareSpriteDrawOrder);
    SetupRenderStates(screenWidth, screenHeight);
    // Must precede the loop below, which places pictures in the atlas.
    m_atlas.BeginFrame();

    // Every visible sprite's quads with their bounds, in depth order.
    m_frameVertices.clear();
    m_items.clear();
    for (YFSprite* sprite : m_drawList) {
        if (!sprite->m_bVisible)
            continue;
        DrawItem item;
        // Kept as an index, because the vector may move its memory as later sprites append to it.
        item.firstVertex = static_cast<uint32_t>(m_frameVertices.size());
        if (sprite->m_nKind == YFSprite::kText) {
            const auto* text = static_cast<YFTextSprite*>(sprite);
            YFFont* font = m_fonts.FindById(text->m_nFontId);
            if (!font)
                continue;
            item.texture = font->GetTexture();
            item.quads = static_cast<uint32_t>(font->AppendTextQuads(text->m_nTextId, m_frameVertices));
        } else if (sprite->m_nKind == YFSprite::kImage) {
            int32_t tw = 0, th = 0;
            if (sprite->m_nTextureId != 0) {
                item.texture =
                    m_pTextureManager ? m_pTextureManager->GetD3DTexture(sprite->m_nTextureId) : nullptr;
                if (!item.texture)
                    continue; // its texture is gone: this sprite alone is not drawn
                // The texture manager cannot be null here: without one, item.texture is null and
                // the sprite was skipped above.
                if (!m_pTextureManager->GetTextureInfo(sprite->m_nTextureId, nullptr, nullptr, nullptr,
                                                       nullptr, &tw, &th))
                    tw = th = 0;
            }
            item.texture = AddImageQuad(*static_cast<YFImageSprite*>(sprite), item.texture,
                                        static_cast<float>(tw), static_cast<float>(th));
            item.quads = 1;
        }
        // Nothing was appended in this case, so firstVertex may lie past the end and must not be
        // read below.
        if (item.quads == 0)
            continue;
        item.left = item.right = m_frameVertices[item.firstVertex].x;
        item.bottom = item.top = m_frameVertices[item.firstVertex].y;
        // Everything from firstVertex to the end belongs to this sprite, as it was the last to
        // append. The bounds of the corners also hold for turned quads, and GroupItems needs them
        // for its overlap tests.
        for (size_t v = item.firstVertex; v < m_frameVertices.size(); ++v) {
            item.left = std::min(item.left, m_frameVertices[v].x);
            item.right = std::max(item.right, m_frameVertices[v].x);
            item.bottom = std::min(item.bottom, m_frameVertices[v].y);
            item.top = std::max(item.top, m_frameVertices[v].y);
        }
        m_items.push_back(item);
    }
    GroupItems();
    DrawGroups();
    // Runs after the drawing, so glyphs shown in this frame stay marked as used until their quads
    // are submitted.
    for (int32_t i = 0; i < m_fonts.GetCount(); ++i)
        m_fonts.GetAt(i)->EndFrame();
}
