/*
 * Checks each setter's arguments, stores accepted values in m_state, and passes clears, resets,
 * presents and cursor changes on to the backend's virtual functions. Calls then leave a record
 * through Trace or a payload record of their own, refused ones included, so a log shows results as
 * well as arguments. Construction and a successful Reset both end in ResetStateToDefaults, which
 * sizes the viewport from the back buffer and so needs that surface first. Resources are held as
 * raw pointers that they enter and leave through RegisterResource and UnregisterResource;
 * m_detaching switches the second off while the device lets go of all of them.
 */
#include "platform/gfx/device.h"

#include <algorithm>

namespace yf::gfx {

using yf::math::Matrix;

namespace {

uint32_t BackBufferWidth(const PresentParameters& p) {
    return p.backBufferWidth;
}
uint32_t BackBufferHeight(const PresentParameters& p) {
    return p.backBufferHeight;
}

// Unknown is resolved for the surface alone: m_params keeps Unknown, so GetPresentParameters still
// returns what was passed in.
Format BackBufferFormat(const PresentParameters& p) {
    return p.backBufferFormat == Format::Unknown ? Format::X8R8G8B8 : p.backBufferFormat;
}

} // namespace

Device::Device(DeviceType type, uint32_t behavior, const PresentParameters& params, const Caps& caps)
    : m_type(type), m_behavior(behavior), m_params(params), m_caps(caps) {
    // Must come before ResetStateToDefaults, which reads the surface's width and height for the
    // viewport.
    m_backBuffer = std::make_unique<Surface>(this, BackBufferWidth(params), BackBufferHeight(params),
                                             BackBufferFormat(params), true);
    ResetStateToDefaults();
}

// By now the derived part is gone, so BackendResourceGone resolves to the empty version here. A
// backend that has to free its own objects calls DetachAllResources in its own destructor; this
// second call then finds an empty set.
Device::~Device() {
    DetachAllResources();
}

void Device::DetachAllResources() {
    // While set, UnregisterResource returns at once, so nothing erases from m_resources while the
    // loop below walks it.
    m_detaching = true;
    for (Resource* r : m_resources) {
        // The backend is told while r->m_backend still exists, as it may need that data to free
        // its part.
        BackendResourceGone(*r);
        r->m_backend.reset();
        // Resources may outlive the device; clearing the pointer keeps them from holding the
        // address of a destroyed one.
        r->m_device = nullptr;
    }
    m_resources.clear();
    m_detaching = false;
    m_state.streamSource = nullptr;
    m_state.indices = nullptr;
    std::fill(std::begin(m_state.textures), std::end(m_state.textures), nullptr);
}

void Device::RegisterResource(Resource* r) {
    m_resources.insert(r);
}

void Device::UnregisterResource(Resource* r) {
    if (m_detaching)
        return;
    // Logged before anything is dropped. The recorded pointer only identifies the object: after
    // this entry the same address may belong to a later resource.
    if (r != m_backBuffer.get())
        Trace(Call::ReleaseResource, kOk, static_cast<uint32_t>(r->GetType()), 0, 0, 0, 0, r);
    BackendResourceGone(*r);
    r->m_backend.reset();
    m_resources.erase(r);
    // A resource that goes while bound is unbound.
    for (Texture*& t : m_state.textures)
        if (t == r)
            t = nullptr;
    if (m_state.streamSource == r)
        m_state.streamSource = nullptr;
    if (m_state.indices == r)
        m_state.indices = nullptr;
}

void Device::ResetStateToDefaults() {
    // Read from m_params, so new parameters have to be stored before the states are reset.
    const bool depth = m_params.enableAutoDepthStencil;
    for (uint32_t i = 0; i < kRenderStateCount; ++i)
        m_state.renderStates[i] = DefaultRenderState(static_cast<RenderState>(i), depth);
    for (uint32_t s = 0; s < kMaxTextureStages; ++s)
        for (uint32_t i = 0; i < kTextureStageStateCount; ++i)
            m_state.stageStates[s][i] = DefaultTextureStageState(s, static_cast<TextureStageState>(i));
    for (Matrix& m : m_state.transforms)
        m = yf::math::MatrixIdentity();
    m_state.viewport = Viewport{0, 0, m_backBuffer->Width(), m_backBuffer->Height(), 0.0f, 1.0f};
    m_state.material = Material();
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        m_state.lights[i] = Light();
        m_state.lights[i].type = LightType::Directional;
        m_state.lights[i].diffuse = ColorValue{1.0f, 1.0f, 1.0f, 0.0f};
        m_state.lights[i].direction = yf::math::Vector3(0.0f, 0.0f, 1.0f);
        // The default values are in place, yet GetLight refuses the index until SetLight or
        // LightEnable has marked it.
        m_state.lightSet[i] = false;
        m_state.lightEnabled[i] = false;
    }
    // The lights were overwritten without SetLight, so a backend comparing versions must see a new
    // number or it would keep the old lights.
    ++m_lightsVersion;
    std::fill(std::begin(m_state.textures), std::end(m_state.textures), nullptr);
    m_state.fvf = 0;
    m_state.streamSource = nullptr;
    m_state.streamStride = 0;
    m_state.indices = nullptr;
    m_state.baseVertexIndex = 0;
}

void Device::AdoptPresentParameters(const PresentParameters& params) {
    m_params = params;
    // Reshaped before the reset so the viewport takes the new size: going from 800x600 to 1024x768
    // leaves a viewport of 0, 0, 1024, 768.
    m_backBuffer->Reshape(params.backBufferWidth, params.backBufferHeight, BackBufferFormat(params));
    ResetStateToDefaults();
}

void Device::OnCall(RecordedCall&&) {}
void Device::BackendReadBackBuffer(Surface&) {}
void Device::BackendWriteBackBuffer(Surface&, const Rect&) {}
Result Device::BackendSetCursor(uint32_t, uint32_t, const Surface&) {
    return kOk;
}
void Device::BackendShowCursor(bool) {}
void Device::BackendResourceGone(Resource&) {}

// Carries only plain numbers and a pointer. Calls that must log a matrix, viewport, material or
// light build their RecordedCall themselves to fill its payload.
void Device::Trace(Call call, Result result, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                   const void* object) {
    if (!m_tracing)
        return;
    RecordedCall rc;
    rc.call = call;
    rc.result = result;
    rc.a = a;
    rc.b = b;
    rc.c = c;
    rc.d = d;
    rc.e = e;
    rc.object = object;
    OnCall(std::move(rc));
}

void Device::ReadBackBuffer(Surface& s) {
    BackendReadBackBuffer(s);
}

void Device::WriteBackBuffer(Surface& s, const Rect& rect) {
    BackendWriteBackBuffer(s, rect);
}

// ---- Loss, reset, present ----

Result Device::TestCooperativeLevel() {
    const Result r = BackendTestCooperativeLevel();
    Trace(Call::TestCooperativeLevel, r);
    return r;
}

Result Device::Reset(PresentParameters& params) {
    Result r = kOk;
    if (m_inScene)
        r = kInvalidCall;
    for (Resource* res : m_resources)
        if (r == kOk && res != m_backBuffer.get() && res->GetPool() == Pool::Default)
            r = kInvalidCall;
    // The backend is reached only after both checks pass, and m_state is touched only after it
    // succeeds, so a refused reset leaves the states as they were.
    if (r == kOk)
        r = BackendReset(params);
    if (r == kOk) {
        AdoptPresentParameters(params);
        ++m_resetCount;
    }
    // BackendReset takes params by reference, so the log shows the values as the backend left
    // them.
    Trace(Call::Reset, r, params.backBufferWidth, params.backBufferHeight,
          static_cast<uint32_t>(params.backBufferFormat), params.windowed ? 1u : 0u);
    return r;
}

Result Device::Present() {
    Result r = m_inScene ? kInvalidCall : BackendTestCooperativeLevel();
    // A caller of Present sees only kDeviceLost; TestCooperativeLevel is what tells it that the
    // device is ready for Reset.
    if (r == kDeviceNotReset)
        r = kDeviceLost;
    if (r == kOk)
        r = BackendPresent();
    Trace(Call::Present, r);
    return r;
}

// ---- Scene ----

Result Device::BeginScene() {
    const Result r = m_inScene ? kInvalidCall : kOk;
    // Set even when the call fails, so scenes do not nest: Begin, Begin, End gives kOk,
    // kInvalidCall, kOk and the scene is closed.
    m_inScene = true;
    Trace(Call::BeginScene, r);
    return r;
}

Result Device::EndScene() {
    const Result r = m_inScene ? kOk : kInvalidCall;
    m_inScene = false;
    Trace(Call::EndScene, r);
    return r;
}

Result Device::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z,
                     uint32_t stencil) {
    Result r = kOk;
    // A count of 0 is valid with or without a rectangle pointer. Asking for depth or stencil
    // without an automatic depth buffer refuses the whole call, so the target is not cleared
    // either.
    if ((rectCount > 0 && !rects) || (flags & (kClearTarget | kClearZBuffer | kClearStencil)) == 0)
        r = kInvalidCall;
    else if ((flags & (kClearZBuffer | kClearStencil)) && !m_params.enableAutoDepthStencil)
        r = kInvalidCall;
    if (r == kOk)
        r = BackendClear(rectCount, rects, flags, color, z, stencil);
    // The record's fields are integers, so z is stored as its bit pattern and loses no precision.
    Trace(Call::Clear, r, rectCount, flags, color, stencil, FloatBits(z));
    return r;
}

// ---- Transforms and viewport ----

Result Device::SetTransform(TransformType type, const Matrix& m) {
    const auto i = static_cast<uint32_t>(type);
    if (i >= static_cast<uint32_t>(TransformType::Count)) {
        // A refused transform is logged with its index only, without the matrix.
        Trace(Call::SetTransform, kInvalidCall, i);
        return kInvalidCall;
    }
    m_state.transforms[i] = m;
    if (m_tracing) {
        RecordedCall rc;
        rc.call = Call::SetTransform;
        rc.a = i;
        rc.payload = m;
        OnCall(std::move(rc));
    }
    return kOk;
}

const Matrix& Device::GetTransform(TransformType type) const {
    // A reference has to name something, so an out-of-range type yields the last transform instead
    // of an error.
    const auto i = std::min(static_cast<uint32_t>(type), static_cast<uint32_t>(TransformType::Count) - 1);
    return m_state.transforms[i];
}

Result Device::SetViewport(const Viewport& vp) {
    Result r = kOk;
    // The edges are inclusive: on an 800 pixel wide back buffer x = 700 with width 100 passes and
    // width 101 fails. Equal minZ and maxZ pass too. A refused viewport leaves the current one in
    // force.
    if (vp.width == 0 || vp.height == 0 || vp.x + vp.width > m_backBuffer->Width() ||
        vp.y + vp.height > m_backBuffer->Height() || vp.minZ < 0.0f || vp.maxZ > 1.0f || vp.minZ > vp.maxZ)
        r = kInvalidCall;
    else
        m_state.viewport = vp;
    if (m_tracing) {
        RecordedCall rc;
        rc.call = Call::SetViewport;
        rc.result = r;
        rc.payload = vp;
        OnCall(std::move(rc));
    }
    return r;
}

// ---- Material and lights ----

Result Device::SetMaterial(const Material& m) {
    m_state.material = m;
    if (m_tracing) {
        RecordedCall rc;
        rc.call = Call::SetMaterial;
        rc.payload = m;
        OnCall(std::move(rc));
    }
    return kOk;
}

Result Device::SetLight(uint32_t index, const Light& light) {
    const Result r = index < kMaxLights ? kOk : kInvalidCall;
    if (r == kOk) {
        m_state.lights[index] = light;
        m_state.lightSet[index] = true;
        // Counts every accepted call, even one that stores identical values.
        ++m_lightsVersion;
    }
    if (m_tracing) {
        RecordedCall rc;
        rc.call = Call::SetLight;
        rc.result = r;
        rc.a = index;
        rc.payload = light;
        OnCall(std::move(rc));
    }
    return r;
}

Result Device::GetLight(uint32_t index, Light& out) const {
    if (index >= kMaxLights || !m_state.lightSet[index])
        return kInvalidCall;
    out = m_state.lights[index];
    return kOk;
}

Result Device::LightEnable(uint32_t index, bool enable) {
    const Result r = index < kMaxLights ? kOk : kInvalidCall;
    if (r == kOk) {
        // Enabling a light never set enables the default white directional light.
        m_state.lightSet[index] = true;
        // Disabling also marks the light as set, so LightEnable(3, false) is enough for
        // GetLight(3) to succeed. The lights version stays put because no light's values change;
        // the enabled flags have to be compared separately.
        m_state.lightEnabled[index] = enable;
    }
    Trace(Call::LightEnable, r, index, enable ? 1u : 0u);
    return r;
}

bool Device::GetLightEnable(uint32_t index) const {
    return index < kMaxLights && m_state.lightEnabled[index];
}

// ---- States ----

Result Device::SetRenderState(RenderState state, uint32_t value) {
    const auto i = static_cast<uint32_t>(state);
    const Result r = i < kRenderStateCount ? kOk : kInvalidCall;
    if (r == kOk)
        m_state.renderStates[i] = value;
    Trace(Call::SetRenderState, r, i, value);
    return r;
}

uint32_t Device::GetRenderState(RenderState state) const {
    const auto i = static_cast<uint32_t>(state);
    // An unknown state reads as 0, which a caller cannot tell from a stored 0.
    return i < kRenderStateCount ? m_state.renderStates[i] : 0;
}

Result Device::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    const auto i = static_cast<uint32_t>(state);
    const Result r = stage < kMaxTextureStages && i < kTextureStageStateCount ? kOk : kInvalidCall;
    if (r == kOk)
        m_state.stageStates[stage][i] = value;
    Trace(Call::SetTextureStageState, r, stage, i, value);
    return r;
}

uint32_t Device::GetTextureStageState(uint32_t stage, TextureStageState state) const {
    const auto i = static_cast<uint32_t>(state);
    return stage < kMaxTextureStages && i < kTextureStageStateCount ? m_state.stageStates[stage][i] : 0;
}

Result Device::SetTexture(uint32_t stage, Texture* texture) {
    Result r = stage < kMaxTextureStages ? kOk : kInvalidCall;
    // A texture of another device, or one detached from its device, is refused. Null passes and
    // unbinds the stage.
    if (texture && texture->GetDevice() != this)
        r = kInvalidCall;
    // Binding takes no ownership; UnregisterResource clears the pointer if the texture goes while
    // bound.
    if (r == kOk)
        m_state.textures[stage] = texture;
    Trace(Call::SetTexture, r, stage, 0, 0, 0, 0, texture);
    return r;
}

Texture* Device::GetTexture(uint32_t stage) const {
    return stage < kMaxTextureStages ? m_state.textures[stage] : nullptr;
}

// ---- Cursor ----

Result Device::SetCursorProperties(uint32_t hotX, uint32_t hotY, Surface* image) {
    Result r = kOk;
    // The null test comes first because the others read the image. The hot spot must lie on a
    // pixel of it: 0 to 31 for a 32 pixel side.
    if (!image || image->GetFormat() != Format::A8R8G8B8 || hotX >= image->Width() || hotY >= image->Height())
        r = kInvalidCall;
    if (r == kOk)
        r = BackendSetCursor(hotX, hotY, *image);
    Trace(Call::SetCursorProperties, r, hotX, hotY, 0, 0, 0, image);
    return r;
}

bool Device::ShowCursor(bool show) {
    const bool before = m_cursorShown;
    m_cursorShown = show;
    // The backend is told on every call, also when the visibility does not change.
    BackendShowCursor(show);
    Trace(Call::ShowCursor, kOk, show ? 1u : 0u);
    return before;
}

} // namespace yf::gfx
