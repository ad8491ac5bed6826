/*
 * Turns a recorded run of device calls into a self-contained frame and draws that frame again with
 * plain fixed-function OpenGL. The capture replays state changes over a starting state and stores,
 * for each draw it can handle, the states, matrices and resource indices in force at that moment.
 * The drawing side makes its own context, uploads what stays constant once, then walks the clears
 * and draws in recorded order, sending only states that differ from the draw before. Pixels are to
 * be read after drawing and before presenting, since a swap leaves the back buffer undefined.
 */
#include "platform/gfx/bare_gl_reference.h"

#include <SDL.h>

#include <cstring>
#include <map>

#include "platform/gfx/gl_driver.h"
#include "platform/gfx/gl_functions.h"
#include "platform/gfx/gl_system.h"
#include "platform/gfx/pixel_convert.h"
#include "platform/gfx/recording_device.h"

namespace yf::gfx {

using yf::math::Matrix;

namespace {

// The vertex layouts the loop draws: a position, then optionally a normal, a colour and u v.
bool Drawable(uint32_t fvf, uint32_t stride) {
    // Accepts only what SplitVertices can walk. A point size or specular field would shift the
    // fields after it, and a stride other than the format's own size would break its stepping from
    // vertex to vertex.
    const uint32_t position = fvf & kFvfPositionMask;
    return (position == kFvfXyz || position == kFvfXyzRhw) && (fvf & (kFvfPointSize | kFvfSpecular)) == 0 &&
           (fvf & kFvfTexCountMask) <= kFvfTex1 && stride == FvfVertexSize(fvf);
}

uint32_t Rs(const uint32_t* rs, RenderState s) {
    return rs[static_cast<uint32_t>(s)];
}

// Float states are stored as their bit pattern, so the bits are copied, not converted: 0x3F800000
// reads as 1.0, where a cast would give 1065353216.
float RsFloat(const uint32_t* rs, RenderState s) {
    float f;
    const uint32_t bits = Rs(rs, s);
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The ids of resources already copied into the frame.
struct Captured {
    // The format is part of the key because the same bytes split differently under another format;
    // a buffer drawn with two formats is copied twice.
    std::map<std::pair<const void*, uint32_t>, uint32_t> vertexBuffers; // by buffer and format
    std::map<const void*, uint32_t> indexBuffers, textures;
};

// The map offers the next free index; if the key is new, the copy must be pushed at once so that
// index becomes valid. The buffer object must still exist, and its bytes are taken as they stand
// during the capture.
uint32_t CaptureVertexBuffer(BareFrame& f, Captured& seen, const VertexBuffer* vb, uint32_t fvf) {
    auto [it, added] =
        seen.vertexBuffers.emplace(std::make_pair(vb, fvf), static_cast<uint32_t>(f.vertexBuffers.size()));
    if (added)
        f.vertexBuffers.push_back({fvf, std::vector<uint8_t>(vb->Data(), vb->Data() + vb->Length())});
    return it->second;
}

// Callers pass only buffers with 16-bit indices, so the byte length halves to the index count.
uint32_t CaptureIndexBuffer(BareFrame& f, Captured& seen, const IndexBuffer* ib) {
    auto [it, added] = seen.indexBuffers.emplace(ib, static_cast<uint32_t>(f.indexBuffers.size()));
    if (added) {
        std::vector<uint16_t> indices(ib->Length() / 2);
        std::memcpy(indices.data(), ib->Data(), indices.size() * 2);
        f.indexBuffers.push_back(std::move(indices));
    }
    return it->second;
}

// Gives -1 for no texture, which the drawing side reads as texturing off. Otherwise the image is
// unpacked to one ARGB word per pixel, row by row, so that a single upload format serves every
// source format.
int32_t CaptureTexture(BareFrame& f, Captured& seen, const void* texture) {
    if (!texture)
        return -1;
    auto [it, added] = seen.textures.emplace(texture, static_cast<uint32_t>(f.textures.size()));
    if (added) {
        const PixelImage& image = static_cast<const Texture*>(texture)->Image();
        BareFrame::Image copy;
        copy.width = image.Width();
        copy.height = image.Height();
        const uint32_t bytes = FormatBytes(image.GetFormat());
        for (uint32_t y = 0; y < copy.height; ++y)
            for (uint32_t x = 0; x < copy.width; ++x)
                copy.argb.push_back(ReadArgb(image.Row(y) + x * bytes, image.GetFormat()));
        f.textures.push_back(std::move(copy));
    }
    return static_cast<int32_t>(it->second);
}

// Gives non-indexed draws an index list so that they share the indexed path: first 100 and count 3
// give 100, 101, 102.
std::vector<uint16_t> Sequence(uint32_t first, uint32_t count) {
    std::vector<uint16_t> indices(count);
    for (uint32_t i = 0; i < count; ++i)
        indices[i] = static_cast<uint16_t>(first + i);
    return indices;
}

void Color4(GLfloat out[4], const ColorValue& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Splits an ARGB word into RGBA floats: 0x80FF4000 becomes 1.0, 0.251, 0.0, 0.502.
void Color4(GLfloat out[4], uint32_t argb) {
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

void Enable(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

} // namespace

// Needs `before` to be the state in force ahead of the first recorded call, since the log holds
// changes only. The log is walked once; state calls update local copies and draws take a snapshot
// of them.
BareFrame CaptureBareFrame(const RecordingDevice& device, const DeviceState& before) {
    BareFrame f;
    f.width = device.GetPresentParameters().backBufferWidth;
    f.height = device.GetPresentParameters().backBufferHeight;
    uint32_t rs[kRenderStateCount];
    uint32_t ts[kTextureStageStateCount];
    std::memcpy(rs, before.renderStates, sizeof rs);
    std::memcpy(ts, before.stageStates[0], sizeof ts);
    Matrix transforms[static_cast<uint32_t>(TransformType::Count)];
    for (uint32_t i = 0; i < static_cast<uint32_t>(TransformType::Count); ++i)
        transforms[i] = before.transforms[i];
    Light lights[kMaxLights];
    bool enabled[kMaxLights];
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        lights[i] = before.lights[i];
        // A light counts as on at the start only if it was both set and enabled.
        enabled[i] = before.lightSet[i] && before.lightEnabled[i];
    }
    f.material = before.material;
    const VertexBuffer* stream = before.streamSource;
    const IndexBuffer* indices = before.indices;
    bool cleared = false, sawLit = false;
    Captured seen;

    for (const RecordedCall& c : device.Calls()) {
        switch (c.call) {
        case Call::SetRenderState:
            rs[c.a] = c.b;
            continue;
        case Call::SetTextureStageState:
            // Only the first texture stage is followed, as each draw keeps one texture.
            if (c.a == 0)
                ts[c.b] = c.c;
            continue;
        case Call::SetTransform:
            transforms[c.a] = *c.Matrix();
            continue;
        case Call::SetLight:
            lights[c.a] = std::get<Light>(c.payload);
            continue;
        case Call::LightEnable:
            enabled[c.a] = c.b != 0;
            continue;
        case Call::SetMaterial:
            // The frame has a single material, so the last one set applies to all its draws.
            f.material = std::get<Material>(c.payload);
            continue;
        case Call::SetStreamSource:
            stream = static_cast<const VertexBuffer*>(c.object);
            continue;
        case Call::SetIndices:
            indices = static_cast<const IndexBuffer*>(c.object);
            continue;
        case Call::Clear: {
            // The frame's clear colour is that of the first clear that touches the target; each
            // clear is also kept as a step of its own.
            if (!cleared && (c.b & kClearTarget)) {
                f.clearColor = c.c;
                cleared = true;
            }
            BareFrame::ClearStep step;
            // Ties the clear to the number of draws kept so far: after two kept draws it gets 2
            // and runs just before draw index 2. Skipped draws do not count, which keeps the
            // numbers in line with the stored list.
            step.beforeDraw = static_cast<uint32_t>(f.draws.size());
            step.flags = c.b & (kClearTarget | kClearZBuffer);
            step.color = c.c;
            // The depth value is recorded as raw bits, so it is copied, not converted.
            std::memcpy(&step.z, &c.e, sizeof step.z);
            f.clears.push_back(step);
            continue;
        }
        default:
            break;
        }
        // Calls that are neither followed state nor draws have no draw info and drop out here.
        const DrawInfo* info = c.Draw();
        if (!info)
            continue;
        if (!Drawable(info->fvf, info->stride)) {
            ++f.skippedDraws;
            continue;
        }
        BareFrame::Draw d;
        d.type = info->type;
        d.screen = (info->fvf & kFvfPositionMask) == kFvfXyzRhw;
        const uint32_t count = PrimitiveVertexCount(info->type, info->primitiveCount);
        // The base vertex is kept apart from the indices and applied later by moving the array
        // pointers. Wider indices, or a missing stream or index buffer, fall through to the
        // skipped count.
        if (c.call == Call::DrawIndexedPrimitive && stream && indices && indices->IndexSize() == 2) {
            d.vertexBuffer = CaptureVertexBuffer(f, seen, stream, info->fvf);
            d.firstVertex = info->baseVertex;
            d.indexBuffer = CaptureIndexBuffer(f, seen, indices);
            d.firstIndex = info->startIndex;
        } else if (c.call == Call::DrawPrimitive && stream) {
            // The start vertex goes into the generated indices here, so the shared vertex copy is
            // used from its beginning.
            d.vertexBuffer = CaptureVertexBuffer(f, seen, stream, info->fvf);
            d.indexBuffer = static_cast<uint32_t>(f.indexBuffers.size());
            f.indexBuffers.push_back(Sequence(info->startVertex, count));
        } else if ((c.call == Call::DrawIndexedPrimitiveUP || c.call == Call::DrawPrimitiveUP) &&
                   !c.vertices.empty()) {
            // These calls carry their own vertices, so each one gets a new buffer and nothing is
            // looked up or shared.
            d.vertexBuffer = static_cast<uint32_t>(f.vertexBuffers.size());
            f.vertexBuffers.push_back({info->fvf, c.vertices});
            d.indexBuffer = static_cast<uint32_t>(f.indexBuffers.size());
            if (c.call == Call::DrawIndexedPrimitiveUP) {
                std::vector<uint16_t> copy(c.indices.size() / 2);
                std::memcpy(copy.data(), c.indices.data(), copy.size() * 2);
                f.indexBuffers.push_back(std::move(copy));
            } else {
                f.indexBuffers.push_back(Sequence(0, count));
            }
        } else {
            ++f.skippedDraws;
            continue;
        }
        d.indexCount = count;
        d.world = transforms[static_cast<uint32_t>(TransformType::World)];
        d.view = transforms[static_cast<uint32_t>(TransformType::View)];
        d.projection = transforms[static_cast<uint32_t>(TransformType::Projection)];
        // Captured only once the draw is accepted, so skipped draws add no textures to the frame.
        d.texture = CaptureTexture(f, seen, info->texture0);
        d.cull = Rs(rs, RenderState::CullMode);
        d.zTest = Rs(rs, RenderState::ZEnable) != 0;
        d.zWrite = Rs(rs, RenderState::ZWriteEnable) != 0;
        d.blend = Rs(rs, RenderState::AlphaBlendEnable) != 0;
        d.srcBlend = Rs(rs, RenderState::SrcBlend);
        d.destBlend = Rs(rs, RenderState::DestBlend);
        d.alphaTest = Rs(rs, RenderState::AlphaTestEnable) != 0;
        d.alphaRef = Rs(rs, RenderState::AlphaRef) & 0xFF;
        // Fog counts as on only if a vertex or table mode is chosen as well as the enable flag.
        d.fog = Rs(rs, RenderState::FogEnable) != 0 && (Rs(rs, RenderState::FogVertexMode) != kFogNone ||
                                                        Rs(rs, RenderState::FogTableMode) != kFogNone);
        d.lighting = Rs(rs, RenderState::Lighting) != 0;
        // Every address mode other than wrap is drawn as clamp to edge.
        d.wrapU = ts[static_cast<uint32_t>(TextureStageState::AddressU)] == kAddressWrap;
        d.wrapV = ts[static_cast<uint32_t>(TextureStageState::AddressV)] == kAddressWrap;
        f.draws.push_back(d);
        // The lights stand where the lit draws' camera puts them (the 2D layer has a camera of
        // its own); the fog is the one those draws met.
        if (d.screen || (!d.lighting && sawLit))
            continue;
        // Unlit draws supply the shared camera, fog and lights only until the first lit one; after
        // that the latest lit draw wins. With unlit, lit, unlit, the values of the second draw
        // remain.
        sawLit |= d.lighting;
        f.view = transforms[static_cast<uint32_t>(TransformType::View)];
        f.projection = transforms[static_cast<uint32_t>(TransformType::Projection)];
        f.ambient = Rs(rs, RenderState::Ambient);
        f.separateSpecular = Rs(rs, RenderState::SpecularEnable) != 0;
        f.localViewer = Rs(rs, RenderState::LocalViewer) != 0;
        f.tableFog = Rs(rs, RenderState::FogTableMode) != kFogNone;
        f.fogColor = Rs(rs, RenderState::FogColor);
        f.fogStart = RsFloat(rs, RenderState::FogStart);
        f.fogEnd = RsFloat(rs, RenderState::FogEnd);
        // Rebuilt from scratch each time and packed: if slots 0 and 3 are on, they become entries
        // 0 and 1.
        f.lights.clear();
        for (uint32_t i = 0; i < kMaxLights; ++i)
            if (enabled[i])
                f.lights.push_back(lights[i]);
    }
    return f;
}

// ---- Drawing ----

// One buffer's vertices as the loop's arrays. Vertex colours are ARGB words; OpenGL 2.1 reads
// RGBA bytes. A screen vertex (x, y, z, 1/w) becomes the homogeneous (x w, y w, z w, w).
BareGlReference::Arrays BareGlReference::SplitVertices(const BareFrame::Vertices& buffer) {
    BareGlReference::Arrays a;
    const uint32_t fvf = buffer.fvf, stride = FvfVertexSize(fvf);
    const bool screen = (fvf & kFvfPositionMask) == kFvfXyzRhw;
    // A zero stride yields no vertices, and a partial vertex at the end is dropped.
    const size_t count = stride ? buffer.bytes.size() / stride : 0;
    a.positions.resize(count * 4);
    a.normals.resize(count * 3);
    // Without a vertex colour the vertex is opaque white, which leaves the texture unchanged when
    // the two are multiplied. Missing normals and texture coordinates stay zero.
    a.colors.assign(count * 4, 0xFF);
    a.uvs.resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* v = buffer.bytes.data() + i * stride;
        float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(p, v, screen ? 16 : 12);
        // With 1/w of 0.5, w is 2, so x 100 is stored as 200 and the GL divide brings back 100,
        // keeping the texture perspective. A stored 1/w of zero falls back to w 1 instead of
        // dividing by zero.
        const float w = screen && p[3] != 0.0f ? 1.0f / p[3] : 1.0f;
        for (int k = 0; k < 3; ++k)
            a.positions[i * 4 + k] = p[k] * w;
        a.positions[i * 4 + 3] = w;
        v += screen ? 16 : 12;
        if (fvf & kFvfNormal) {
            std::memcpy(&a.normals[i * 3], v, 12);
            v += 12;
        }
        if (fvf & kFvfDiffuse) {
            // The ARGB word lies in memory as blue, green, red, alpha: 0xFF102030 is bytes 30 20
            // 10 FF and comes out as 10 20 30 FF.
            a.colors[i * 4 + 0] = v[2];
            a.colors[i * 4 + 1] = v[1];
            a.colors[i * 4 + 2] = v[0];
            a.colors[i * 4 + 3] = v[3];
            v += 4;
        }
        if (fvf & kFvfTexCountMask)
            std::memcpy(&a.uvs[i * 2], v, 8);
    }
    return a;
}

// Returns null if the window is null or the context cannot be made or made current, with the
// reason in `error` when that is given. On success the new context is left current.
std::unique_ptr<BareGlReference> BareGlReference::Create(SDL_Window* window, const BareFrame& frame,
                                                         std::string* error) {
    PrepareGlWindowAttributes(16, 0);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
        // The SDL error is read before the context is deleted, as a later SDL call may replace it.
        if (error)
            *error = std::string("no OpenGL context: ") + SDL_GetError();
        if (context)
            SDL_GL_DeleteContext(context);
        return nullptr;
    }
    KeepGlDriverLoaded();
    // Swaps do not wait for the display's refresh. The setting belongs to the current context, so
    // it comes after that is made current.
    SDL_GL_SetSwapInterval(0);
    std::unique_ptr<BareGlReference> reference(new BareGlReference(window, context, frame));
    reference->Upload();
    return reference;
}

BareGlReference::BareGlReference(SDL_Window* window, void* context, const BareFrame& frame)
    : m_window(window), m_context(context), m_frame(frame) {}

// Another context may be current by now, and texture names are deleted in whichever one is, so
// this one is selected first. Pending commands finish before anything is freed.
BareGlReference::~BareGlReference() {
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
    glFinish();
    if (!m_textureNames.empty())
        glDeleteTextures(static_cast<GLsizei>(m_textureNames.size()), m_textureNames.data());
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

// Everything that stays the same from frame to frame is set once here.
void BareGlReference::Upload() {
    glFrontFace(GL_CW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // All four arrays stay on for every draw, which is why SplitVertices fills each of them even
    // for formats that lack the field.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Normals go through the world matrix, and a scale in it would otherwise change the brightness
    // of lit surfaces.
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glAlphaFunc(GL_GEQUAL, 0.0f);

    // Kept in buffer order, so a draw's vertex buffer index works here too.
    for (const BareFrame::Vertices& buffer : m_frame.vertexBuffers)
        m_arrays.push_back(SplitVertices(buffer));
    m_textureNames.resize(m_frame.textures.size());
    if (!m_textureNames.empty())
        glGenTextures(static_cast<GLsizei>(m_textureNames.size()), m_textureNames.data());
    for (size_t i = 0; i < m_frame.textures.size(); ++i) {
        const BareFrame::Image& image = m_frame.textures[i];
        glBindTexture(GL_TEXTURE_2D, m_textureNames[i]);
        // Only one image level is uploaded; the default minifying filter expects mipmaps and would
        // leave the texture incomplete. Wrapping is set per draw instead.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width),
                     static_cast<GLsizei>(image.height), 0, GL_BGRA, GL_UNSIGNED_BYTE, image.argb.data());
    }

    // Vertex colours take the place of the material's ambient and diffuse colours, so only its
    // specular, emissive and power values are loaded below.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    GLfloat c[4];
    Color4(c, m_frame.material.specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
    Color4(c, m_frame.material.emissive);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m_frame.material.power);
    Color4(c, m_frame.ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, m_frame.localViewer ? GL_TRUE : GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                  m_frame.separateSpecular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    // OpenGL promises at least eight lights, so further ones are dropped. Positions are not set
    // here because GL transforms them by the matrix loaded at the time of the call; Draw does it
    // under the view matrix.
    for (size_t i = 0; i < m_frame.lights.size() && i < 8; ++i) {
        const Light& light = m_frame.lights[i];
        const GLenum id = GL_LIGHT0 + static_cast<GLenum>(i);
        Color4(c, light.diffuse);
        glLightfv(id, GL_DIFFUSE, c);
        Color4(c, light.specular);
        glLightfv(id, GL_SPECULAR, c);
        Color4(c, light.ambient);
        glLightfv(id, GL_AMBIENT, c);
        // Light is divided by a0 + a1 d + a2 d²: with 1, 0.1 and 0, it is halved at distance 10.
        glLightf(id, GL_CONSTANT_ATTENUATION, light.attenuation0);
        glLightf(id, GL_LINEAR_ATTENUATION, light.attenuation1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, light.attenuation2);
        glEnable(id);
    }
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // Table fog is worked out per pixel, vertex fog per vertex; the hint asks the driver for the
    // matching kind.
    glHint(GL_FOG_HINT, m_frame.tableFog ? GL_NICEST : GL_FASTEST);
    Color4(c, m_frame.fogColor);
    glFogfv(GL_FOG_COLOR, c);
    glFogf(GL_FOG_START, m_frame.fogStart);
    glFogf(GL_FOG_END, m_frame.fogEnd);
}

// Sends only what differs from the previous draw. A null m_last means the GL state is not known,
// and everything is sent.
void BareGlReference::ApplyDrawStates(const BareFrame::Draw& d) {
    const BareFrame::Draw* last = m_last;
    if (!last || last->cull != d.cull) {
        // Clockwise faces are the front ones, so culling clockwise drops the front and culling
        // counter-clockwise the back. Other values turn culling off.
        Enable(GL_CULL_FACE, d.cull == kCullCw || d.cull == kCullCcw);
        glCullFace(d.cull == kCullCw ? GL_FRONT : GL_BACK);
    }
    if (!last || last->zTest != d.zTest)
        Enable(GL_DEPTH_TEST, d.zTest);
    if (!last || last->zWrite != d.zWrite)
        glDepthMask(d.zWrite ? GL_TRUE : GL_FALSE);
    if (!last || last->blend != d.blend)
        Enable(GL_BLEND, d.blend);
    if (!last || last->srcBlend != d.srcBlend || last->destBlend != d.destBlend)
        glBlendFunc(GlBlendFactor(d.srcBlend), GlBlendFactor(d.destBlend));
    if (!last || last->alphaTest != d.alphaTest)
        Enable(GL_ALPHA_TEST, d.alphaTest);
    // The threshold sits half a step low to absorb rounding: a reference of 128 gives 0.5, so
    // alpha 128 (0.502) passes and 127 (0.498) fails.
    if (!last || last->alphaRef != d.alphaRef)
        glAlphaFunc(GL_GEQUAL, (static_cast<float>(d.alphaRef) - 0.5f) / 255.0f);
    // Screen vertices are already lit and placed, so both are forced off. The previous draw is
    // judged the same way below; comparing its raw flags would miss a change between screen and
    // world draws.
    const bool fog = d.fog && !d.screen, lighting = d.lighting && !d.screen;
    if (!last || (last->fog && !last->screen) != fog)
        Enable(GL_FOG, fog);
    if (!last || (last->lighting && !last->screen) != lighting)
        Enable(GL_LIGHTING, lighting);
    // GL keeps wrapping in the texture object, so it is set again whenever the texture changes,
    // not just when the modes do.
    if (!last || last->texture != d.texture || last->wrapU != d.wrapU || last->wrapV != d.wrapV) {
        Enable(GL_TEXTURE_2D, d.texture >= 0);
        if (d.texture >= 0) {
            glBindTexture(GL_TEXTURE_2D, m_textureNames[static_cast<size_t>(d.texture)]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, d.wrapU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, d.wrapV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        }
    }
    // Points at the frame's own draw, so the draw list must not change while a frame is being
    // drawn.
    m_last = &d;
}

void BareGlReference::DrawFrame() {
    Draw();
    Present();
}

void BareGlReference::Present() {
    SDL_GL_SwapWindow(m_window);
}

// Renders into the back buffer without showing it, so ReadPixels can follow before Present.
void BareGlReference::Draw() {
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
    const auto w = static_cast<GLsizei>(m_frame.width), h = static_cast<GLsizei>(m_frame.height);
    glViewport(0, 0, w, h);
    // Makes the first draw send all its states, whatever the last frame left behind.
    m_last = nullptr;

    Viewport viewport;
    viewport.width = m_frame.width;
    viewport.height = m_frame.height;
    const Matrix adjust = ClipAdjust(viewport), screenToClip = ScreenToClip(viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf((m_frame.projection * adjust).Data());
    glMatrixMode(GL_MODELVIEW);
    // Must be in place before the light positions are set, so that they are carried from world to
    // eye space by the view alone.
    glLoadMatrixf(m_frame.view.Data());
    // The projection loaded: a draw's own, or the screen's (null).
    const Matrix* loaded = &m_frame.projection;
    for (size_t i = 0; i < m_frame.lights.size() && i < 8; ++i) {
        const yf::math::Vector3& p = m_frame.lights[i].position;
        const GLfloat position[4] = {p.x, p.y, p.z, 1.0f};
        glLightfv(GL_LIGHT0 + static_cast<GLenum>(i), GL_POSITION, position);
    }
    size_t nextClear = 0;
    // Runs one step past the last draw so that clears recorded after it are still carried out.
    for (size_t i = 0; i <= m_frame.draws.size(); ++i) {
        for (; nextClear < m_frame.clears.size() && m_frame.clears[nextClear].beforeDraw == i; ++nextClear)
            Clear(m_frame.clears[nextClear]);
        if (i == m_frame.draws.size())
            break;
        const BareFrame::Draw& d = m_frame.draws[i];
        ApplyDrawStates(d);
        if (d.screen) {
            // A run of screen draws loads its matrices once. The identity left here does no harm
            // to a later world draw, which loads its own modelview each time.
            if (loaded) {
                glMatrixMode(GL_PROJECTION);
                glLoadMatrixf(screenToClip.Data());
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                loaded = nullptr;
            }
        } else {
            // Compared by value, so draws sharing equal projections do not reload it.
            if (!loaded || *loaded != d.projection) {
                glMatrixMode(GL_PROJECTION);
                glLoadMatrixf((d.projection * adjust).Data());
                glMatrixMode(GL_MODELVIEW);
                loaded = &d.projection;
            }
            glLoadMatrixf((d.world * d.view).Data());
        }
        const Arrays& a = m_arrays[d.vertexBuffer];
        // Moving the arrays stands in for a base vertex, which OpenGL 2.1 draws lack: with base
        // 100, index 2 reads vertex 102, at float 408 of the positions.
        const size_t first = d.firstVertex;
        glVertexPointer(4, GL_FLOAT, 0, a.positions.data() + first * 4);
        glNormalPointer(GL_FLOAT, 0, a.normals.data() + first * 3);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, a.colors.data() + first * 4);
        glTexCoordPointer(2, GL_FLOAT, 0, a.uvs.data() + first * 2);
        glDrawElements(GlPrimitiveMode(d.type), static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_SHORT,
                       m_frame.indexBuffers[d.indexBuffer].data() + d.firstIndex);
    }
}

void BareGlReference::Clear(const BareFrame::ClearStep& step) {
    GLbitfield mask = 0;
    if (step.flags & kClearTarget) {
        GLfloat c[4];
        Color4(c, step.color);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (step.flags & kClearZBuffer) {
        glClearDepth(step.z);
        // glClear obeys the depth mask, so a draw that turned depth writes off would otherwise
        // stop the depth clear.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
        m_last = nullptr; // the depth mask is set again by the next draw
    }
    glClear(mask);
}

// Returns rows from the top down as 0x00RRGGBB, with alpha dropped.
std::vector<uint32_t> BareGlReference::ReadPixels() const {
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
    const uint32_t w = m_frame.width, h = m_frame.height;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // GL rows start at the bottom: at height 480, output row 0 comes from row 479. Bytes
            // 10 20 30 become 0x00102030.
            const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            out[static_cast<size_t>(y) * w + x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    return out;
}

} // namespace yf::gfx
