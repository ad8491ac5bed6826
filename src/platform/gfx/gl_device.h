#pragma once
// The OpenGL device. Internal to the backend: only gl_*.cpp include this header.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_functions.h"

struct SDL_Cursor;

namespace yf::gfx {

inline void GlEnable(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

inline void GlColor(GLfloat* out, const ColorValue& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// The device format of an SDL display pixel format (Unknown for ones the device cannot show).
Format DisplayFormatFromSdl(uint32_t sdlFormat);

// The OpenGL texture of a Texture, with the sampler parameters last given to it.
struct GlTexture : BackendResource {
    GLuint name = 0;
    uint64_t uploadedVersion = 0;
    GLint minFilter = -1, magFilter = -1, wrapS = -1, wrapT = -1;
    uint32_t border = 0;
    ~GlTexture() override;
};

// Bounds of the positions of a vertex buffer's ranges drawn, for the range of lights; kept until
// the buffer's contents change.
struct GlBufferBounds : BackendResource {
    struct Range {
        const uint8_t* base = nullptr; // the stream's start in the buffer
        uint32_t first = 0, end = 0, stride = 0;
        yf::math::Vector3 center;
        float radius = 0.0f;
    };
    uint64_t version = 0;
    std::vector<Range> ranges;
};

// What the device last told OpenGL, so that unchanged state is not sent again.
struct GlApplied {
    static constexpr uint32_t kUnset = 0xFFFFFFFFu;
    // Not yet sent. Device states are 32-bit values of which every one can occur (an ambient or
    // texture factor of 0xFFFFFFFF is white), so their slots are wider than any of them.
    static constexpr uint64_t kUnsetState = ~uint64_t{0};
    // Raster state, by render state.
    uint64_t rs[kRenderStateCount];
    bool depthAvailable = false;
    // Transforms.
    int pretransformed = -1;
    yf::math::Matrix modelView, projection;
    Viewport viewport{};
    bool matricesValid = false;
    // Lighting.
    Light lights[kMaxLights];
    bool lightOn[kMaxLights] = {};
    // Whether each light was sent since the last invalidation, and under which view.
    bool lightSent[kMaxLights] = {};
    yf::math::Matrix lightView[kMaxLights];
    // The view of the last lit draw, numbered each time it changes, and for each light the
    // device's lights version and that view's number under which it was last found current:
    // a light found current under both needs no comparison for the next draw.
    yf::math::Matrix checkedView;
    bool viewKnown = false;
    uint64_t viewNumber = 0;
    uint64_t lightCheckedVersion[kMaxLights] = {};
    uint64_t lightCheckedView[kMaxLights] = {};
    bool lightsValid = false;
    Material material;
    uint32_t colorMaterial = kUnset;
    uint32_t specularEnable = kUnset;
    bool materialValid = false;
    int lighting = -1;
    // Fog.
    int fog = -1;
    uint64_t fogMode = kUnsetState, fogColor = kUnsetState, fogStart = kUnsetState, fogEnd = kUnsetState,
             fogDensity = kUnsetState, fogDistance = kUnsetState;
    // Texture units.
    uint64_t stageStates[kMaxTextureStages][kTextureStageStateCount];
    uint64_t textureFactor[kMaxTextureStages];
    GLuint bound[kMaxTextureStages] = {};
    int unitEnabled[kMaxTextureStages];
    yf::math::Matrix textureMatrix[kMaxTextureStages];
    bool textureMatrixValid[kMaxTextureStages] = {};
    // Client arrays.
    int activeUnit = -1, clientUnit = -1;
    int normalArray = -1, colorArray = -1;
    int texCoordArray[kMaxTextureStages];

    void Invalidate();
};

class GlDevice : public Device {
public:
    // Makes a context on `params.deviceWindow` (fills in a back-buffer size of 0 from the window).
    static Result Create(uint32_t displayIndex, DeviceType type, uint32_t behavior, PresentParameters& params,
                         const Caps& caps, std::unique_ptr<Device>& out);
    ~GlDevice() override;

    Result GetDisplayMode(DisplayMode& out) const override;
    bool SupportsTextureFormat(Format format) const override;
    void ResumeAfterForeignDrawing() override;
    void* Context() const { return m_context; }

protected:
    Result BackendTestCooperativeLevel() override;
    Result BackendReset(PresentParameters& params) override;
    Result BackendPresent() override;
    Result BackendClear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                        uint32_t stencil) override;
    Result BackendDraw(const DrawRequest& draw) override;
    void BackendReadBackBuffer(Surface& backBuffer) override;
    void BackendWriteBackBuffer(Surface& backBuffer, const Rect& rect) override;
    Result BackendSetCursor(uint32_t hotX, uint32_t hotY, const Surface& image) override;
    void BackendShowCursor(bool show) override;
    void BackendResourceGone(Resource& resource) override;

private:
    GlDevice(uint32_t displayIndex, DeviceType type, uint32_t behavior, const PresentParameters& params,
             const Caps& caps);
    Result Initialise(PresentParameters& params);
    Result ApplyPresentation(PresentParameters& params);

    // gl_pipeline.cpp
    void ApplyRaster(const DeviceState& s);
    void ApplyTransforms(const DeviceState& s, bool pretransformed);
    void ApplyLighting(const DeviceState& s, bool pretransformed, const DrawRequest& draw);
    void ApplyFog(const DeviceState& s, bool pretransformed);
    // `active`: ActiveUnits(s).
    void ApplyTextureStages(const DeviceState& s, uint32_t active);
    void ApplyCombine(uint32_t unit, const uint32_t* ss, uint32_t textureFactor);
    bool WorldBounds(const DrawRequest& draw, const DeviceState& s, yf::math::Vector3& center, float& radius);
    // A sphere around the positions the draw reads (model space); false when there are none.
    bool DrawBounds(const DrawRequest& draw, const DeviceState& s, yf::math::Vector3& center, float& radius);

    // gl_textures.cpp
    // Binds the stage's texture (white without one) on the active unit, uploading changed pixels
    // and setting the stage's filters and addressing.
    void BindTexture(uint32_t unit, Texture* texture, const uint32_t* stageStates);
    void UploadTexture(Texture& texture, bool whole);

    // gl_draw.cpp
    void SetupArrays(const DrawRequest& draw, const DeviceState& s, uint32_t activeUnits);
    uint32_t ActiveUnits(const DeviceState& s) const;

    uint32_t m_displayIndex;
    void* m_context = nullptr; // SDL_GLContext
    SDL_Cursor* m_cursor = nullptr;
    GlFunctions m_gl;
    bool m_bgraArrays = false;
    bool m_fogDistance = false;
    uint32_t m_textureUnits = 1;
    GLuint m_whiteTexture = 0;
    GlApplied m_applied;
    std::vector<float> m_positions;
    std::vector<uint8_t> m_colors;
    std::vector<uint8_t> m_readBack;
};

} // namespace yf::gfx
