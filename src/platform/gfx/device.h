#pragma once
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "platform/gfx/gfx_types.h"
#include "platform/gfx/recorded_call.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/resources.h"
#include "platform/math/matrix.h"

// The 3D device: a fixed-function pipeline in the engine's conventions (row-vector matrices,
// left-handed view space, depth 0..1, clockwise front faces, pixel centres at integer screen
// coordinates, pre-transformed XYZRHW vertices in screen pixels).
//
// This class keeps every state, validates every call and owns the bookkeeping of resources; a
// backend (OpenGL, recording) derives from it and draws. The engine calls only what is public.
// A device is used from one thread (the main thread).
namespace yf::gfx {

// What a draw hands the backend: `vertices` points at vertex 0 of the draw (for indexed draws the
// vertex that index 0 names); `vertexLimit` vertices may be read from there.
struct DrawRequest {
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    const uint8_t* vertices = nullptr;
    uint32_t stride = 0;
    uint32_t vertexLimit = 0;
    uint32_t firstVertex = 0;      // first vertex drawn by a non-indexed draw (relative to `vertices`)
    const void* indices = nullptr; // null for non-indexed draws; else `indexCount` indices
    uint32_t indexCount = 0;
    uint32_t indexSize = 2;
    const VertexBuffer* buffer = nullptr; // the stream source when the draw reads one
};

// All state a draw depends on.
struct DeviceState {
    uint32_t renderStates[kRenderStateCount] = {};
    uint32_t stageStates[kMaxTextureStages][kTextureStageStateCount] = {};
    yf::math::Matrix transforms[static_cast<uint32_t>(TransformType::Count)];
    Viewport viewport;
    Material material;
    Light lights[kMaxLights];
    bool lightSet[kMaxLights] = {};
    bool lightEnabled[kMaxLights] = {};
    Texture* textures[kMaxTextureStages] = {};
    uint32_t fvf = 0;
    VertexBuffer* streamSource = nullptr;
    uint32_t streamStride = 0;
    IndexBuffer* indices = nullptr;
    uint32_t baseVertexIndex = 0;
};

class Device {
public:
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // ---- Identity ----
    DeviceType GetDeviceType() const { return m_type; }
    uint32_t GetBehaviorFlags() const { return m_behavior; }
    const Caps& GetDeviceCaps() const { return m_caps; }
    const PresentParameters& GetPresentParameters() const { return m_params; }
    // The display mode of the adapter the device runs on.
    virtual Result GetDisplayMode(DisplayMode& out) const = 0;

    // ---- Loss, reset, present ----
    // kOk, kDeviceLost (nothing can be drawn; wait), or kDeviceNotReset (call Reset).
    Result TestCooperativeLevel();
    // Resizes the back buffer or switches window / full screen. Fails with kInvalidCall while
    // default-pool resources exist. On success every state returns to its default, textures,
    // stream source and indices are unbound and the viewport covers the new back buffer.
    Result Reset(PresentParameters& params);
    // Shows the back buffer. kDeviceLost while the device is lost.
    Result Present();
    uint32_t ResetCount() const { return m_resetCount; }

    // ---- Scene ----
    Result BeginScene();
    Result EndScene();
    bool InScene() const { return m_inScene; }
    // Clears the viewport (or the given rectangles within it). Depth writes and colour masks do
    // not restrict a clear.
    Result Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                 uint32_t stencil);

    // ---- Transforms and viewport ----
    Result SetTransform(TransformType type, const yf::math::Matrix& m);
    const yf::math::Matrix& GetTransform(TransformType type) const;
    Result SetViewport(const Viewport& vp);
    const Viewport& GetViewport() const { return m_state.viewport; }

    // ---- Material and lights (indices 0..7) ----
    Result SetMaterial(const Material& m);
    const Material& GetMaterial() const { return m_state.material; }
    Result SetLight(uint32_t index, const Light& light);
    Result GetLight(uint32_t index, Light& out) const;
    Result LightEnable(uint32_t index, bool enable);
    bool GetLightEnable(uint32_t index) const;

    // ---- Render and texture-stage states ----
    Result SetRenderState(RenderState state, uint32_t value);
    Result SetRenderStateFloat(RenderState state, float value) {
        return SetRenderState(state, FloatBits(value));
    }
    uint32_t GetRenderState(RenderState state) const;
    Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
    uint32_t GetTextureStageState(uint32_t stage, TextureStageState state) const;
    // A null texture on a stage whose operation reads the texture reads opaque white.
    Result SetTexture(uint32_t stage, Texture* texture);
    Texture* GetTexture(uint32_t stage) const;

    // ---- Geometry ----
    // The vertex format (flexible vertex format bits) of the following draws.
    Result SetVertexFormat(uint32_t fvf);
    uint32_t GetVertexFormat() const { return m_state.fvf; }
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride);
    Result SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex);
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
    Result DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                uint32_t startIndex, uint32_t primitiveCount);
    // Draws from memory; afterwards stream source 0 and the indices are unbound.
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride);
    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minVertexIndex, uint32_t numVertices,
                                  uint32_t primitiveCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride);

    // ---- Resources ----
    // One level only (levels 0 and 1 are accepted). kInvalidCall for a size of 0; a format the
    // device cannot sample gives kNotAvailable.
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, std::unique_ptr<Texture>& out);
    Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              std::unique_ptr<VertexBuffer>& out);
    Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             std::unique_ptr<IndexBuffer>& out);
    // A surface in memory that can be locked and copied to the back buffer.
    Result CreateImageSurface(uint32_t width, uint32_t height, Format format, std::unique_ptr<Surface>& out);
    // The device's back buffer (borrowed; valid until the device goes).
    Surface* GetBackBuffer() { return m_backBuffer.get(); }
    // Copies a rectangle of `source` (whole surface when null) to `dest` at `destPoint` (origin when
    // null). Both must have the same format; the part outside the destination is cut off.
    Result CopyRects(Surface* source, const Rect* sourceRect, Surface* dest, const Point* destPoint);
    // Whether textures of the format can be made (CreateTexture fails otherwise).
    virtual bool SupportsTextureFormat(Format format) const = 0;

    // Resources made by this device and still alive (the back buffer not counted).
    uint32_t LiveResourceCount() const;

    // ---- Cursor ----
    // An A8R8G8B8 surface becomes the mouse cursor with its hot spot.
    Result SetCursorProperties(uint32_t hotX, uint32_t hotY, Surface* image);
    // Returns whether the cursor was shown before.
    bool ShowCursor(bool show);

    const DeviceState& State() const { return m_state; }

    // Other code drew through the device's own drawing context (Dear ImGui over the scene): the
    // device takes the context back and sends every state anew with the next draw.
    virtual void ResumeAfterForeignDrawing() {}

protected:
    Device(DeviceType type, uint32_t behavior, const PresentParameters& params, const Caps& caps);

    // ---- Backend ----
    virtual Result BackendTestCooperativeLevel() = 0;
    virtual Result BackendReset(PresentParameters& params) = 0;
    virtual Result BackendPresent() = 0;
    virtual Result BackendClear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                                uint32_t stencil) = 0;
    virtual Result BackendDraw(const DrawRequest& draw) = 0;
    // The back buffer's memory is made; fill it with what was drawn. Default: leave it.
    virtual void BackendReadBackBuffer(Surface& backBuffer);
    // `rect` of the back buffer's memory was written; show it. Default: nothing to do.
    virtual void BackendWriteBackBuffer(Surface& backBuffer, const Rect& rect);
    virtual Result BackendSetCursor(uint32_t hotX, uint32_t hotY, const Surface& image);
    virtual void BackendShowCursor(bool show);
    // A resource goes (or the device goes first): free what the backend made for it.
    virtual void BackendResourceGone(Resource& resource);

    // Counts the changes of the lights' values (SetLight, a state reset): a backend that saw the
    // same count has seen the same lights.
    uint64_t LightsVersion() const { return m_lightsVersion; }

    // Recording: when tracing is on, every call is handed to OnCall.
    void SetTracing(bool on) { m_tracing = on; }
    bool Tracing() const { return m_tracing; }
    virtual void OnCall(RecordedCall&& call);
    // Whether *UP draws copy their vertices and indices into the record.
    virtual bool CaptureGeometry() const { return false; }

    // Called by backends from their destructor, before their own members go: detaches every
    // resource and lets the backend free its part while it still can.
    void DetachAllResources();
    void ResetStateToDefaults();
    // Takes new present parameters: the back buffer follows them and every state is reset.
    void AdoptPresentParameters(const PresentParameters& params);

private:
    friend class Resource;
    friend class Surface;
    void RegisterResource(Resource* r);
    void UnregisterResource(Resource* r);
    void ReadBackBuffer(Surface& s);
    void WriteBackBuffer(Surface& s, const Rect& rect);
    Result SubmitDraw(Call call, const DrawRequest& draw, const DrawInfo& info);
    void Trace(Call call, Result result, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0,
               uint32_t e = 0, const void* object = nullptr);

    DeviceType m_type;
    uint32_t m_behavior;
    PresentParameters m_params;
    Caps m_caps;
    DeviceState m_state;
    std::unique_ptr<Surface> m_backBuffer;
    std::unordered_set<Resource*> m_resources;
    bool m_inScene = false;
    bool m_cursorShown = true;
    bool m_tracing = false;
    bool m_detaching = false;
    uint32_t m_resetCount = 0;
    uint64_t m_lightsVersion = 0;
};

} // namespace yf::gfx
