#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/object_registry.h"
#include "gui/sprites/sprite_vertex.h"
#include "platform/math/matrix.h"

namespace yf::gfx {
class Device;
class Texture;
} // namespace yf::gfx
class YFFont;
class YFPixelTexture;
class YFTextureManager;

// A sprite of the 2D layer. Kind 1 image, 4 text.
class YFSprite {
public:
    static constexpr int32_t kImage = 1;
    static constexpr int32_t kText = 4;

    explicit YFSprite(int32_t kind) : m_nKind(kind) {}
    virtual ~YFSprite() = default;

    int32_t m_nKind;
    int32_t m_nId = 0;
    uint32_t m_dwColor = 0xFFFFFFFF; // vertex colour of image sprites
    int32_t m_nTextureId = 0;        // 0: none; always 0 for text sprites
    double m_dDepth = 0.0;           // lower is drawn first
    std::unique_ptr<std::string> m_pName;
    bool m_bVisible = true;
};

class YFImageSprite : public YFSprite {
public:
    YFImageSprite() : YFSprite(kImage) {}
    float m_fX = 0.0f, m_fY = 0.0f; // top-left in screen pixels, y downward
    float m_fWidth = 0.0f, m_fHeight = 0.0f;
    float m_fRotation = 0.0f; // degrees
    float m_fSrcX = 0.0f, m_fSrcY = 0.0f, m_fSrcWidth = 0.0f, m_fSrcHeight = 0.0f;
    float m_fSrcRotation = 0.0f; // degrees
};

// A line of characters drawn from a font; its colour, size and codes live in the font's text.
class YFTextSprite : public YFSprite {
public:
    YFTextSprite() : YFSprite(kText) {}
    float m_fX = 0.0f, m_fY = 0.0f;
    int32_t m_nFontId = 0;
    int32_t m_nTextId = 0;
};

// Small window pictures copied side by side into one texture of the 2D layer, so that a frame's
// pictures are drawn without changing the texture between them (a software renderer pays for
// every change). Each picture keeps a border of one texel copied from its edges, so that
// filtering at its edges reads what clamping to its own texture would read; a white block stands
// in for "no texture". A picture is known by its texture id, device texture and contents version:
// it is copied again when any of them changes. The atlas starts over when it is full, at the next
// frame, so that the places handed out within a frame stay valid.
class YFSpriteAtlas {
public:
    static constexpr int32_t kSize = 2048;      // texels a side
    static constexpr int32_t kMaxPicture = 512; // larger pictures keep their own textures

    YFSpriteAtlas();
    ~YFSpriteAtlas();
    YFSpriteAtlas(const YFSpriteAtlas&) = delete;
    YFSpriteAtlas& operator=(const YFSpriteAtlas&) = delete;

    // At the start of a frame: starts over when the last frame found it full.
    void BeginFrame();
    // The atlas texel of the picture's texel (0, 0), copying the picture in first when needed;
    // false when it cannot be held (too large, a format read otherwise, no room this frame, no
    // atlas texture on the device).
    bool Place(yf::gfx::Device* device, int32_t textureId, yf::gfx::Texture* texture, int32_t& x, int32_t& y);
    // The middle of the white block in texture coordinates; false without an atlas texture.
    bool White(yf::gfx::Device* device, float& u, float& v);
    yf::gfx::Texture* GetTexture() const { return m_pTexture.get(); }
    void Forget(int32_t textureId) { m_places.erase(textureId); }
    // Drops the texture and every place (device objects going, or the sprites all released).
    void Reset();
    int32_t GetPictureCount() const { return static_cast<int32_t>(m_places.size()); }

private:
    struct Place_ {
        const yf::gfx::Texture* texture = nullptr;
        uint64_t version = 0;
        int32_t x = 0, y = 0, width = 0, height = 0;
    };
    bool MakeTexture(yf::gfx::Device* device);
    bool Allocate(int32_t width, int32_t height, int32_t& x, int32_t& y);
    void Copy(const yf::gfx::Texture& picture, int32_t x, int32_t y);

    std::unique_ptr<yf::gfx::Texture> m_pTexture;
    std::map<int32_t, Place_> m_places; // by texture id
    // Shelf packing: rows of the height of their tallest picture.
    int32_t m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
    bool m_full = false;
};

// A texture the sprite manager keeps bound on top of the texture manager's counts.
struct YFBoundTexture {
    int32_t textureId = 0;
    bool deviceHeld = false; // one device reference held in the texture manager
    std::string bindingName;
    int32_t extraHolders = 0; // further AcquireTexture calls for the same texture
};

// The 2D renderer: owns the fonts, the image and text sprites of every window and the textures
// they use. Windows create, move, show and hide sprites; the engine draws them once per frame
// over the scene. Main thread only.
class YFSpriteManager {
public:
    YFSpriteManager();
    // ReleaseAll, then the fonts are deleted.
    ~YFSpriteManager();
    YFSpriteManager(const YFSpriteManager&) = delete;
    YFSpriteManager& operator=(const YFSpriteManager&) = delete;

    void SetTextureManager(YFTextureManager* textures) { m_pTextureManager = textures; }
    YFTextureManager* GetTextureManager() const { return m_pTextureManager; }
    void SetDevice(yf::gfx::Device* device) { m_pDevice = device; }
    yf::gfx::Device* GetDevice() const { return m_pDevice; }

    // ---- Textures (0 or nothing without a texture manager) ----
    int32_t AcquireTexture(const std::string& fileName, const std::string& group,
                           const std::string& bindingName, int32_t format);
    int32_t CreatePixelTexture(int32_t width, int32_t height, uint32_t fill);
    YFPixelTexture* GetPixelTexture(int32_t textureId) const;
    int32_t FindTextureByName(const std::string& bindingName) const;
    void ReleaseTexture(int32_t textureId);

    // ---- Fonts (the registry owns them) ----
    // The font's id: its existing id when registered already; 0 for no font, a name another font
    // holds, or no id left.
    int32_t RegisterFont(YFFont* font, const std::string& name);
    int32_t FindFont(const std::string& name) const;
    YFFont* GetFont(int32_t fontId) const { return m_fonts.FindById(fontId); }
    // 1 with the font's cell size; -1 (outputs untouched) for an id without a font.
    int32_t GetFontCellSize(int32_t fontId, float* cellWidth, float* cellHeight) const;
    int32_t GetFontCount() const { return m_fonts.GetCount(); }
    YFFont* GetFontAt(int32_t position) const { return m_fonts.GetAt(position); }

    // ---- Sprites (setters ignore an id without a sprite) ----
    int32_t CreateImageSprite(const char* name, float x, float y, float width, float height, float rotation,
                              float srcX, float srcY, float srcWidth, float srcHeight, float srcRotation,
                              uint32_t colour, int32_t textureId, double depth);
    // The Shift-JIS text's first maxBytes bytes (all for 0, negative or not less than its length).
    int32_t CreateTextSprite(int32_t fontId, float x, float y, float charWidth, float charHeight,
                             float spacing, float rotation, uint32_t colour, const std::string& text,
                             int32_t maxBytes, double depth);
    int32_t CreateTextSpriteFromCodes(int32_t fontId, float x, float y, float charWidth, float charHeight,
                                      float spacing, float rotation, uint32_t colour,
                                      const std::u16string& codes, int32_t maxCodes, double depth);
    void DeleteSprite(int32_t id);
    YFSprite* FindSprite(int32_t id) const { return m_sprites.FindById(id); }
    int32_t GetSpriteCount() const { return m_sprites.GetCount(); }

    void SetSpriteVisible(int32_t id, bool visible);
    void SetSpriteColor(int32_t id, uint32_t argb);
    void SetSpritePosition(int32_t id, float x, float y);
    void SetSpriteSize(int32_t id, float width, float height);
    void SetTextSpriteRect(int32_t id, float x, float y, float charWidth, float charHeight, float spacing);
    void SetSpriteSourceOrigin(int32_t id, float srcX, float srcY);
    void SetSpriteSourceSize(int32_t id, float srcWidth, float srcHeight);
    void SetSpriteRotation(int32_t id, float degrees);
    void SetSpriteDepth(int32_t id, double depth);
    void SetSpriteText(int32_t id, const std::string& text, int32_t maxBytes = 0);
    void SetSpriteCodes(int32_t id, const std::u16string& codes, int32_t maxCodes = 0);

    // ---- Device and frame ----
    void InvalidateDeviceObjects();
    void RestoreDeviceObjects();
    // Engine teardown: device objects and bound textures released, every sprite deleted; the
    // fonts stay registered.
    void ReleaseAll();
    // Draws the visible sprites in depth order over what is on the screen: the fonts cache their
    // glyphs, then the sprites' quads are gathered by texture (a font's texts use the font's).
    // A sprite joins the last group of its texture unless a sprite of another group between them
    // in depth order overlaps it on the screen, so every pixel is painted in depth order while
    // the texture changes as seldom as that allows; each group is one draw call (of at most
    // kSpriteBatchQuads quads). Nothing without a device.
    void Render(int32_t screenWidth, int32_t screenHeight);
    // The 2D states and the camera that puts the screen's top-left pixel at (0, 0) and one unit
    // at z = 0 on one pixel.
    void SetupRenderStates(int32_t screenWidth, int32_t screenHeight);
    const yf::math::Matrix& GetViewMatrix() const { return m_view; }
    const yf::math::Matrix& GetProjectionMatrix() const { return m_projection; }

    const std::vector<YFSprite*>& GetDrawList() const { return m_drawList; }
    // Whether small pictures are drawn from the shared atlas (on by default).
    void SetAtlasEnabled(bool enabled);
    const YFSpriteAtlas& GetAtlas() const { return m_atlas; }
    const std::map<int32_t, YFBoundTexture>& GetBoundTextures() const { return m_boundTextures; }

    float m_fFieldOfView = 30.0f; // of the 2D camera, degrees

private:
    // Registers the sprite and puts it on the draw list: its id, 0 when the registry refuses it
    // (the sprite is then gone).
    int32_t AddSprite(std::unique_ptr<YFSprite> sprite, const char* name);
    void BindTexture(int32_t textureId, const std::string& bindingName);
    // Appends the sprite's quad to the frame's vertices.
    // Returns the texture to draw it with: the atlas when the picture is held there.
    yf::gfx::Texture* AddImageQuad(const YFImageSprite& sprite, yf::gfx::Texture* texture, float textureWidth,
                                   float textureHeight);
    // Groups the frame's quads (m_items) by texture as far as the draw order allows.
    void GroupItems();
    void DrawGroups();

    // The quads of one visible sprite in the frame's vertices, with their screen bounds.
    struct DrawItem {
        yf::gfx::Texture* texture = nullptr;
        uint32_t firstVertex = 0;
        uint32_t quads = 0;
        float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f; // camera space, y upward
        uint32_t group = 0;
    };
    struct DrawGroup {
        yf::gfx::Texture* texture = nullptr;
        float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f; // of all its items
        std::vector<uint32_t> items;
    };

    YFObjectRegistry<YFFont> m_fonts;
    YFObjectRegistry<YFSprite> m_sprites;
    std::map<std::string, int32_t> m_textureNames;
    std::map<int32_t, YFBoundTexture> m_boundTextures;
    std::vector<YFSprite*> m_drawList;
    yf::math::Matrix m_view = yf::math::MatrixIdentity();
    yf::math::Matrix m_projection = yf::math::MatrixIdentity();
    YFSpriteAtlas m_atlas;
    bool m_bAtlasEnabled = true;
    // Reused every frame.
    std::vector<YFSpriteVertex> m_frameVertices;
    std::vector<DrawItem> m_items;
    std::vector<DrawGroup> m_groups;
    size_t m_nGroups = 0; // in use of m_groups
    std::vector<YFSpriteVertex> m_batch;
    yf::gfx::Device* m_pDevice = nullptr;
    YFTextureManager* m_pTextureManager = nullptr;
};

// Draw order: lower depth first; at equal depth the lower texture id.
bool CompareSpriteDrawOrder(const YFSprite* a, const YFSprite* b);
