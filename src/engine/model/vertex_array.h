#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/binary_archive.h"
#include "platform/math/vector.h"

// Geometry of one mesh or one frame of a vertex animation: lit vertices of 36 bytes, optionally
// drawn through 16-bit indices (three per triangle), with one centre point per triangle for the
// depth sort of translucent triangles. Record "YFVERTEXARRAY".
class YFVertexArray : public YFSerializable {
public:
    YFVertexArray() = default;
    YFVertexArray(const YFVertexArray&) = delete;
    YFVertexArray& operator=(const YFVertexArray&) = delete;
    ~YFVertexArray() override = default;

    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare() {}

    int32_t VertexCount() const { return static_cast<int32_t>(m_vertexData.size() / 36); }
    int32_t IndexCount() const { return static_cast<int32_t>(m_indexData.size() / 2); }
    uint16_t IndexAt(int32_t i) const;
    // Whether `triangles` triangles can be drawn from this array without reading outside it: whole
    // vertices, whole index triples that all name existing vertices, enough vertices (or indices)
    // and one centre per triangle. False with the reason in *why.
    bool CanDraw(int32_t triangles, std::string* why) const;

    std::vector<yf::math::Vector3> m_triangleCentres;
    std::vector<uint8_t> m_triangleClasses; // filled by the renderer: 0 unknown, 1 opaque, 2 translucent
    bool m_flag = true;                     // stored, never read
    std::vector<uint8_t> m_vertexData;
    int32_t m_vertexDataLength = 0; // copy taken when the record is read
    yf::math::Vector3 m_centre;
    bool m_indexed = false;
    std::vector<uint8_t> m_indexData;
    int32_t m_indexDataLength = 0; // copy taken when the record is read
    // Runtime only, filled by the renderer the first time it splits the array per triangle: the
    // indices of the opaque triangles (three per triangle) and their length in bytes.
    std::vector<uint16_t> m_opaqueIndices;
    int32_t m_opaqueIndexLength = 0;
};

// The frames of one vertex animation, frame 0 first. Record "YFVERTEXARRAYANIM".
class YFVertexArrayAnim : public YFSerializable {
public:
    YFVertexArrayAnim() = default;
    YFVertexArrayAnim(const YFVertexArrayAnim&) = delete;
    YFVertexArrayAnim& operator=(const YFVertexArrayAnim&) = delete;
    ~YFVertexArrayAnim() override = default;

    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare() {}

    std::vector<std::unique_ptr<YFVertexArray>> m_frames;
};

// Reads a list count and refuses a negative one: the records never hold one.
int32_t SerializeListCount(YFBinaryArchive& archive, int32_t* count, const char* what);
