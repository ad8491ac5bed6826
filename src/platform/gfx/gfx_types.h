#pragma once
#include <cstdint>
#include <string>

#include "platform/math/projection.h"

// SDL's window type, forward-declared so that this header stays free of SDL.
struct SDL_Window;

// Types of the 3D device layer. The numbers of formats, results and state values are the ones
// the engine stores in its records and flags (a texture record keeps format 21, a fog mode 3 ...),
// so they are fixed here.
namespace yf::gfx {

// ---- Results: 0 is success; failures are negative 32-bit codes. ----
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kFail = static_cast<Result>(0x80004005u);
constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);
constexpr Result kInvalidArg = static_cast<Result>(0x80070057u);
constexpr Result kOutOfVideoMemory = static_cast<Result>(0x8876017Cu);
constexpr Result kWrongTextureFormat = static_cast<Result>(0x88760818u);
constexpr Result kDeviceLost = static_cast<Result>(0x88760868u);
constexpr Result kDeviceNotReset = static_cast<Result>(0x88760869u);
constexpr Result kNotAvailable = static_cast<Result>(0x8876086Au);
constexpr Result kInvalidCall = static_cast<Result>(0x8876086Cu);
inline bool Failed(Result r) {
    return r < 0;
}
inline bool Succeeded(Result r) {
    return r >= 0;
}

// ---- Colours ----
using Color = uint32_t; // 0xAARRGGBB
constexpr Color MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
struct ColorValue {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};
inline ColorValue ToColorValue(Color c) {
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

// ---- Pixel formats ----
enum class Format : uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    R3G3B2 = 27,
    A8 = 28,
    A8R3G3B2 = 29,
    X4R4G4B4 = 30,
    A8P8 = 40,
    P8 = 41,
    L8 = 50,
    D16Lockable = 70,
    D32 = 71,
    D15S1 = 73,
    D24S8 = 75,
    D24X8 = 77,
    D24X4S4 = 79,
    D16 = 80,
    Index16 = 101,
    Index32 = 102,
};
// Bits per pixel of a colour format (0 for depth, index and unknown formats).
uint32_t FormatBits(Format f);
// Bytes per pixel of a format that textures and surfaces can hold; 0 when they cannot.
uint32_t FormatBytes(Format f);
bool FormatHasAlpha(Format f);
bool IsDepthFormat(Format f);
const char* FormatName(Format f);

enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2, Scratch = 3 };
enum class ResourceType : uint32_t {
    Surface = 1,
    Volume = 2,
    Texture = 3,
    VertexBuffer = 6,
    IndexBuffer = 7
};

// Usage flags of resources.
constexpr uint32_t kUsageRenderTarget = 0x1;
constexpr uint32_t kUsageDepthStencil = 0x2;
constexpr uint32_t kUsageWriteOnly = 0x8;
constexpr uint32_t kUsageDynamic = 0x200;

// Lock flags.
constexpr uint32_t kLockDiscard = 0x2000;
constexpr uint32_t kLockNoOverwrite = 0x1000;
constexpr uint32_t kLockReadOnly = 0x10;

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct Point {
    int32_t x = 0, y = 0;
};

struct LockedRect {
    int32_t pitch = 0; // bytes from one row to the next
    void* bits = nullptr;
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    ResourceType type = ResourceType::Surface;
    uint32_t usage = 0;
    Pool pool = Pool::Default;
    uint32_t size = 0; // bytes
    uint32_t width = 0, height = 0;
};

// ---- Vertex formats (flexible vertex format bits) ----
constexpr uint32_t kFvfXyz = 0x002;
constexpr uint32_t kFvfXyzRhw = 0x004;
constexpr uint32_t kFvfPositionMask = 0x00E;
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfPointSize = 0x020;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfSpecular = 0x080;
constexpr uint32_t kFvfTexCountMask = 0xF00;
constexpr uint32_t kFvfTexCountShift = 8;
constexpr uint32_t kFvfTex1 = 0x100;
constexpr uint32_t kFvfTex2 = 0x200;
// The engine's three vertex layouts.
constexpr uint32_t kFvfLitVertex = kFvfXyz | kFvfNormal | kFvfDiffuse | kFvfTex1; // 0x152, 36 bytes
constexpr uint32_t kFvfScreenVertex = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;        // 0x144, 28 bytes
constexpr uint32_t kFvfColoredTexVertex = kFvfXyz | kFvfDiffuse | kFvfTex1;       // 0x142, 24 bytes
// Byte size of one vertex of the format (texture coordinates are 2D); 0 for an unknown position.
uint32_t FvfVertexSize(uint32_t fvf);

enum class PrimitiveType : uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};
// Vertices (or indices) that `count` primitives of the type use.
uint32_t PrimitiveVertexCount(PrimitiveType type, uint32_t count);

// ---- Transforms, viewport, materials and lights ----
enum class TransformType : uint32_t {
    World = 0,
    View,
    Projection,
    Texture0,
    Texture1,
    Texture2,
    Texture3,
    Texture4,
    Texture5,
    Texture6,
    Texture7,
    Count
};
inline TransformType TextureTransform(uint32_t stage) {
    return static_cast<TransformType>(static_cast<uint32_t>(TransformType::Texture0) + stage);
}

using Viewport = yf::math::Viewport;

struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0.0f;
};

enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };
struct Light {
    LightType type = LightType::Point;
    ColorValue diffuse, specular, ambient;
    yf::math::Vector3 position;
    yf::math::Vector3 direction; // where the light travels (directional and spot lights)
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
    float theta = 0.0f, phi = 0.0f; // inner and outer cone angles of a spot light, radians
};
constexpr uint32_t kMaxLights = 8;
constexpr uint32_t kMaxTextureStages = 8;

// Clear flags.
constexpr uint32_t kClearTarget = 0x1;
constexpr uint32_t kClearZBuffer = 0x2;
constexpr uint32_t kClearStencil = 0x4;

// ---- Adapters, devices and modes ----
enum class DeviceType : uint32_t { Hal = 1, Ref = 2, Software = 3 };

struct DisplayMode {
    uint32_t width = 0, height = 0;
    uint32_t refreshRate = 0;
    Format format = Format::Unknown;
};

struct AdapterIdentifier {
    std::string driver;
    std::string description;
    uint32_t vendorId = 0, deviceId = 0;
};

// Behaviour flags of device creation.
constexpr uint32_t kCreateMultithreaded = 0x4;
constexpr uint32_t kCreatePureDevice = 0x10;
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr uint32_t kCreateMixedVertexProcessing = 0x80;

// Capability bits (only those the program asks about).
constexpr uint32_t kCaps2CanRenderWindowed = 0x80000;
constexpr uint32_t kDevCapsHwTransformAndLight = 0x10000;
constexpr uint32_t kDevCapsPureDevice = 0x100000;
constexpr uint32_t kTextureCapsPow2 = 0x2;
constexpr uint32_t kTextureCapsAlpha = 0x4;
constexpr uint32_t kTextureCapsAlphaPalette = 0x80;
constexpr uint32_t kTextureCapsNonPow2Conditional = 0x100;
constexpr uint32_t kRasterCapsFogVertex = 0x80;
constexpr uint32_t kRasterCapsFogTable = 0x100;
constexpr uint32_t kRasterCapsFogRange = 0x10000;

struct Caps {
    DeviceType deviceType = DeviceType::Hal;
    uint32_t adapterOrdinal = 0;
    uint32_t caps2 = 0;
    uint32_t devCaps = 0;
    uint32_t textureCaps = 0;
    uint32_t rasterCaps = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxTextureBlendStages = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxPrimitiveCount = 0;
    uint32_t maxVertexIndex = 0;
};

enum class MultiSampleType : uint32_t { None = 0 };
enum class SwapEffect : uint32_t { Discard = 1, Flip = 2, Copy = 3, CopyVsync = 4 };
constexpr uint32_t kPresentIntervalDefault = 0;
constexpr uint32_t kPresentIntervalOne = 1;
constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;

struct PresentParameters {
    uint32_t backBufferWidth = 0; // 0 in a window: the window's drawable size
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0; // 0 = none, 2..16 samples
    SwapEffect swapEffect = SwapEffect::Discard;
    SDL_Window* deviceWindow = nullptr; // the GL device draws into it; the recording device ignores it
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = kPresentIntervalDefault;
};

} // namespace yf::gfx
