/*
 * Answers questions about pixel formats, vertex formats and primitive types from fixed tables,
 * without any state. The device relies on zero as the answer for something unsupported: a vertex
 * format or surface format of size 0 makes its calls fail. A new enumerator must therefore be
 * added to each table that should accept it.
 */
#include "platform/gfx/gfx_types.h"

namespace yf::gfx {

uint32_t FormatBits(Format f) {
    switch (f) {
    case Format::R8G8B8:
        return 24;
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 32;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8R3G3B2:
    case Format::X4R4G4B4:
        return 16;
    case Format::R3G3B2:
    case Format::A8P8:
    case Format::P8:
        return 8;
    default:
        return 0;
    }
}

// Covers only what textures and surfaces can store, so it cannot be derived from FormatBits:
// R3G3B2 has 8 bits there but 0 bytes here, and creating a surface of it fails.
uint32_t FormatBytes(Format f) {
    switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 4;
    case Format::R8G8B8:
        return 3;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::X4R4G4B4:
        return 2;
    case Format::A8:
    case Format::L8:
        return 1;
    default:
        return 0;
    }
}

bool FormatHasAlpha(Format f) {
    return f == Format::A8R8G8B8 || f == Format::A1R5G5B5 || f == Format::A4R4G4B4 || f == Format::A8 ||
           f == Format::A8R3G3B2 || f == Format::A8P8;
}

bool IsDepthFormat(Format f) {
    switch (f) {
    case Format::D16Lockable:
    case Format::D32:
    case Format::D15S1:
    case Format::D24S8:
    case Format::D24X8:
    case Format::D24X4S4:
    case Format::D16:
        return true;
    default:
        return false;
    }
}

const char* FormatName(Format f) {
    switch (f) {
    case Format::Unknown:
        return "UNKNOWN";
    case Format::R8G8B8:
        return "R8G8B8";
    case Format::A8R8G8B8:
        return "A8R8G8B8";
    case Format::X8R8G8B8:
        return "X8R8G8B8";
    case Format::R5G6B5:
        return "R5G6B5";
    case Format::X1R5G5B5:
        return "X1R5G5B5";
    case Format::A1R5G5B5:
        return "A1R5G5B5";
    case Format::A4R4G4B4:
        return "A4R4G4B4";
    case Format::R3G3B2:
        return "R3G3B2";
    case Format::A8:
        return "A8";
    case Format::A8R3G3B2:
        return "A8R3G3B2";
    case Format::X4R4G4B4:
        return "X4R4G4B4";
    case Format::A8P8:
        return "A8P8";
    case Format::P8:
        return "P8";
    case Format::L8:
        return "L8";
    case Format::D16Lockable:
        return "D16_LOCKABLE";
    case Format::D32:
        return "D32";
    case Format::D15S1:
        return "D15S1";
    case Format::D24S8:
        return "D24S8";
    case Format::D24X8:
        return "D24X8";
    case Format::D24X4S4:
        return "D24X4S4";
    case Format::D16:
        return "D16";
    case Format::Index16:
        return "INDEX16";
    case Format::Index32:
        return "INDEX32";
    }
    // Reached by a number that is no enumerator, such as a raw value cast to Format. The switch
    // has no default label, so compilers can warn when an enumerator is missing. Each name is a
    // string literal that the caller must not free.
    return "?";
}

uint32_t FvfVertexSize(uint32_t fvf) {
    uint32_t size = 0;
    // The position is a value within the mask, not a set of separate flags, so it is compared as a
    // whole. Both position bits together, 0x006, match neither case and give 0.
    switch (fvf & kFvfPositionMask) {
    case kFvfXyz:
        size = 12;
        break;
    case kFvfXyzRhw:
        size = 16;
        break;
    default:
        return 0;
    }
    if (fvf & kFvfNormal)
        size += 12;
    if (fvf & kFvfPointSize)
        size += 4;
    if (fvf & kFvfDiffuse)
        size += 4;
    if (fvf & kFvfSpecular)
        size += 4;
    // The texture count is a number in bits 8 to 11, and each set takes two floats. For 0x1C4 the
    // sum is 16 for the position, 4 for diffuse, 4 for specular and 8 for one set: 32 bytes.
    size += 8 * ((fvf & kFvfTexCountMask) >> kFvfTexCountShift);
    return size;
}

uint32_t PrimitiveVertexCount(PrimitiveType type, uint32_t count) {
    // Needed for strips and fans, whose fixed extra vertices would otherwise give 1 or 2 for an
    // empty draw. Four triangles take 12 vertices as a list and 6 as a strip or fan.
    if (count == 0)
        return 0;
    switch (type) {
    case PrimitiveType::PointList:
        return count;
    case PrimitiveType::LineList:
        return count * 2;
    case PrimitiveType::LineStrip:
        return count + 1;
    case PrimitiveType::TriangleList:
        return count * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return count + 2;
    }
    return 0;
}

} // namespace yf::gfx
