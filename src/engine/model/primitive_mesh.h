#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/lit_vertex.h"
#include "engine/model/render_mesh.h"
#include "platform/math/matrix.h"

// Builders of simple meshes from primitives (boxes, cylinders, planes, height-field grounds), for
// the model writer and for objects built in code. Triangles face outward: counter-clockwise as
// seen from the side their normal points to, since the scene renderer removes clockwise faces.
// Texture coordinate v runs from the bottom edge of a face (0) to its top (1), which shows
// pictures upright as the texture loader hands them to the device.
namespace yf {

// Geometry being assembled: indexed lit vertices and triangles.
class MeshGeometry {
public:
    // Index of the new vertex.
    uint16_t AddVertex(const LitVertex& v);
    // A triangle of three existing vertices, turned if needed so that it faces along `normal`.
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c, const math::Vector3& normal);
    // A quad from four corners given as top-left, top-right, bottom-right, bottom-left as seen
    // from the front, with one normal, colour and the full texture (0..1 both ways).
    void AddQuad(const math::Vector3 corners[4], const math::Vector3& normal, uint32_t color);
    // Moves every vertex (and turns normals) by the matrix.
    void Transform(const math::Matrix& m);

    int32_t VertexCount() const { return static_cast<int32_t>(m_vertices.size()); }
    int32_t TriangleCount() const { return static_cast<int32_t>(m_indices.size() / 3); }
    const std::vector<LitVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint16_t>& Indices() const { return m_indices; }

    // A mesh holding the geometry as an indexed vertex array with triangle centres and centre.
    std::unique_ptr<YFRenderMesh> MakeMesh() const;

private:
    std::vector<LitVertex> m_vertices;
    std::vector<uint16_t> m_indices;
};

// A box of the size centred on the origin.
MeshGeometry BuildBox(float sx, float sy, float sz, uint32_t color);
// A cylinder along y from 0 to height, with caps; 3 to 64 segments.
MeshGeometry BuildCylinder(float radius, float height, int32_t segments, uint32_t color);
// A flat rectangle at y = 0 facing up, centred on the origin; the texture repeats `tile` times.
MeshGeometry BuildPlane(float sx, float sz, float tile, uint32_t color);
// A ground over a grid of corner heights: corner (col, row) at x = originX + col * cell,
// z = originZ + row * cell, heights row by row ((columns + 1) x (rows + 1) values). The texture
// repeats `tile` times across it. Empty when the sizes do not fit.
MeshGeometry BuildGround(int32_t columns, int32_t rows, float cell, float originX, float originZ,
                         const std::vector<float>& heights, float tile, uint32_t color);

// A local matrix: scale, then rotations about x, y and z (degrees), then the translation.
math::Matrix PoseMatrix(const math::Vector3& translate, const math::Vector3& rotateDegrees,
                        const math::Vector3& scale);

} // namespace yf
