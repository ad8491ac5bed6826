#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/math/matrix.h"

struct SDL_Window;

// The floor a frame of the engine is measured against: the draws of one frame, captured from the
// recording device's log, drawn again by a plain OpenGL loop of its own (its own context, the data
// uploaded once, only the state each draw changes set before it). Benchmarks use it; the game
// never does.
namespace yf::gfx {

class RecordingDevice;

// One captured frame of draws with their matrices, textures and states: the engine's lit, coloured
// and screen-space vertices, in lists, strips and fans.
struct BareFrame {
    struct Vertices {
        uint32_t fvf = kFvfLitVertex; // position (xyz or screen xyzrhw), normal, colour, one u v
        std::vector<uint8_t> bytes;
    };
    struct Draw {
        yf::math::Matrix world, view, projection;
        PrimitiveType type = PrimitiveType::TriangleList;
        bool screen = false;       // screen-space vertices: no camera, no lighting, no fog
        uint32_t vertexBuffer = 0; // index into vertexBuffers
        uint32_t firstVertex = 0;  // the vertex index 0 names
        uint32_t indexBuffer = 0;  // index into indexBuffers
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0; // vertices the primitives use
        int32_t texture = -1;    // index into textures; -1 draws untextured
        uint32_t cull = 0;       // CullMode
        bool zTest = true;
        bool zWrite = true;
        bool blend = false;
        uint32_t srcBlend = 0, destBlend = 0;
        bool alphaTest = false;
        uint32_t alphaRef = 0;
        bool fog = false;
        bool lighting = true;
        bool wrapU = true, wrapV = true;
    };
    // A clear of the frame, made before draw number `beforeDraw` (after the last for the count).
    struct ClearStep {
        uint32_t beforeDraw = 0;
        uint32_t flags = 0; // kClearTarget, kClearZBuffer
        Color color = 0;
        float z = 1.0f;
    };
    struct Image {
        uint32_t width = 0, height = 0;
        std::vector<uint32_t> argb; // rows top first
    };

    uint32_t width = 0, height = 0; // of the back buffer
    Color clearColor = 0;           // of the first clear of the target
    std::vector<ClearStep> clears;
    yf::math::Matrix view, projection; // of the last 3D draw: where the lights stand
    // Lighting and fog as the frame's draws found them.
    std::vector<Light> lights;
    Material material;
    uint32_t ambient = 0;
    bool separateSpecular = false; // specular added after texturing
    bool localViewer = false;
    bool tableFog = false; // per pixel; else per vertex
    uint32_t fogColor = 0;
    float fogStart = 0.0f, fogEnd = 1.0f;
    std::vector<Vertices> vertexBuffers;
    std::vector<std::vector<uint16_t>> indexBuffers;
    std::vector<Image> textures;
    std::vector<Draw> draws;
    uint32_t skippedDraws = 0; // draws of other vertex formats or with 32-bit indices
};

// The draws in the device's log, replayed from the states the device had before the log began.
// The vertex and index buffers and textures must still be alive. Draws from memory are taken
// only when the device captured their geometry.
BareFrame CaptureBareFrame(const RecordingDevice& device, const DeviceState& before);

class BareGlReference {
public:
    // A context of its own on the window (made with SDL_WINDOW_OPENGL), the frame's buffers and
    // textures uploaded. Null with the reason when OpenGL refuses.
    static std::unique_ptr<BareGlReference> Create(SDL_Window* window, const BareFrame& frame,
                                                   std::string* error = nullptr);
    ~BareGlReference();
    BareGlReference(const BareGlReference&) = delete;
    BareGlReference& operator=(const BareGlReference&) = delete;

    // Clears and draws as the captured frame did, and shows the frame.
    void DrawFrame();
    // The two halves of DrawFrame, for reading the pixels in between.
    void Draw();
    void Present();
    // The drawn pixels as 0x00RRGGBB, rows top first (before Present).
    std::vector<uint32_t> ReadPixels() const;

private:
    BareGlReference(SDL_Window* window, void* context, const BareFrame& frame);
    void Upload();
    void ApplyDrawStates(const BareFrame::Draw& draw);
    void Clear(const BareFrame::ClearStep& step);

    SDL_Window* m_window;
    void* m_context;
    BareFrame m_frame;
    // Per vertex buffer, the arrays OpenGL reads: (x, y, z, w) positions (a screen vertex's
    // 1 / rhw as w), normals, RGBA colours, u v.
    struct Arrays {
        std::vector<float> positions, normals, uvs;
        std::vector<uint8_t> colors;
    };
    std::vector<Arrays> m_arrays;
    static Arrays SplitVertices(const BareFrame::Vertices& buffer);
    std::vector<uint32_t> m_textureNames;
    const BareFrame::Draw* m_last = nullptr; // the states in force
};

} // namespace yf::gfx
