/*
 * Builds indexed triangle meshes for boxes, cylinders, planes and height grids. The builders add
 * vertices first and then triangles by the returned or computed index, and AddTriangle settles the
 * winding from a normal, so they need not order corners themselves. Vertices are shared only where
 * position, normal and texture coordinates all agree. MakeMesh finally copies the gathered
 * geometry into the byte buffers of a render mesh.
 */
#include "engine/model/primitive_mesh.h"

#include <cmath>
#include <cstring>

namespace yf {
namespace {

constexpr float kPi = 3.14159265358979f;

math::Vector3 Position(const LitVertex& v) {
    return {v.x, v.y, v.z};
}

// Appends the raw memory of a value, so it suits only plain data such as LitVertex and the 16-bit
// indices.
void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

} // namespace

// Indices have 16 bits, so a geometry can address at most 65536 vertices; code that adds its own
// must stay within that.
uint16_t MeshGeometry::AddVertex(const LitVertex& v) {
    m_vertices.push_back(v);
    return static_cast<uint16_t>(m_vertices.size() - 1);
}

// The three indices must already exist, as their positions are read here. For corners (-1,1,-1),
// (1,1,-1), (1,-1,-1) and normal (0,0,-1) the edge cross product is (0,0,-4); its dot product with
// the normal is 4, so b and c are swapped. A triangle without area gives 0 and keeps its order.
void MeshGeometry::AddTriangle(uint16_t a, uint16_t b, uint16_t c, const math::Vector3& normal) {
    const math::Vector3 pa = Position(m_vertices[a]);
    const math::Vector3 face = math::Cross(Position(m_vertices[b]) - pa, Position(m_vertices[c]) - pa);
    // Counter-clockwise from the front (left-handed) means the edge cross product points
    // against the normal.
    if (math::Dot(face, normal) > 0.0f)
        std::swap(b, c);
    m_indices.insert(m_indices.end(), {a, b, c});
}

void MeshGeometry::AddQuad(const math::Vector3 corners[4], const math::Vector3& normal, uint32_t color) {
    static const float kUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    uint16_t at[4];
    for (int i = 0; i < 4; ++i)
        at[i] = AddVertex(LitVertex{corners[i].x, corners[i].y, corners[i].z, normal.x, normal.y, normal.z,
                                    color, kUv[i][0], kUv[i][1]});
    // Both triangles share the diagonal from top-left to bottom-right, so four vertices and six
    // indices make the quad.
    AddTriangle(at[0], at[1], at[2], normal);
    AddTriangle(at[0], at[2], at[3], normal);
}

void MeshGeometry::Transform(const math::Matrix& m) {
    for (LitVertex& v : m_vertices) {
        const math::Vector3 p = math::TransformCoord(math::Vector3(v.x, v.y, v.z), m);
        // Normals are directions and take no translation; normalizing restores unit length after a
        // scale in the matrix.
        const math::Vector3 n = math::Normalize(math::TransformNormal(math::Vector3(v.nx, v.ny, v.nz), m));
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
    }
}

// Leaves this geometry unchanged, so it can be transformed and turned into another mesh. The
// returned mesh owns its vertex array.
std::unique_ptr<YFRenderMesh> MeshGeometry::MakeMesh() const {
    auto array = std::make_unique<YFVertexArray>();
    array->m_indexed = true;
    for (const LitVertex& v : m_vertices)
        Append(array->m_vertexData, &v, sizeof v);
    for (uint16_t i : m_indices)
        Append(array->m_indexData, &i, sizeof i);
    // The lengths are in bytes, not elements: one quad gives 4 * 36 = 144 for vertices and 6 * 2 =
    // 12 for indices.
    array->m_vertexDataLength = static_cast<int32_t>(array->m_vertexData.size());
    array->m_indexDataLength = static_cast<int32_t>(array->m_indexData.size());
    math::Vector3 sum;
    for (const LitVertex& v : m_vertices)
        sum += Position(v);
    // The centre is the mean of the stored vertices, so a position stored several times weighs
    // more. Without vertices the division is skipped and the centre keeps its default.
    if (!m_vertices.empty())
        array->m_centre = sum * (1.0f / static_cast<float>(m_vertices.size()));
    // One centre per triangle, in index order, so entry t / 3 belongs to the triangle starting at
    // index t.
    for (size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        const math::Vector3 c = (Position(m_vertices[m_indices[t]]) + Position(m_vertices[m_indices[t + 1]]) +
                                 Position(m_vertices[m_indices[t + 2]])) *
                                0.33333334f;
        array->m_triangleCentres.push_back(c);
    }
    auto mesh = std::make_unique<YFRenderMesh>();
    mesh->m_triangleCount = TriangleCount();
    mesh->m_pVertexArray = std::move(array);
    return mesh;
}

MeshGeometry BuildBox(float sx, float sy, float sz, uint32_t color) {
    const float x = sx / 2, y = sy / 2, z = sz / 2;
    MeshGeometry g;
    struct Face {
        math::Vector3 n, up;
    };
    // Each face has four vertices of its own, 24 in all, because a corner needs a different normal
    // on each of its three faces.
    const Face faces[6] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                           {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    const math::Vector3 half(x, y, z);
    // The face vectors are unit axes, so scaling picks the half size along each. For size 2, 4, 6
    // the face towards -z has c = (0,0,-3), r = (1,0,0), u = (0,2,0), and its top-left corner is
    // (-1,2,-3).
    auto scaled = [&](const math::Vector3& v) {
        return math::Vector3(v.x * half.x, v.y * half.y, v.z * half.z);
    };
    for (const Face& f : faces) {
        // Right as seen from outside, in this left-handed space.
        const math::Vector3 right = math::Cross(f.n, f.up);
        const math::Vector3 c = scaled(f.n), r = scaled(right), u = scaled(f.up);
        const math::Vector3 corners[4] = {c - r + u, c + r + u, c + r - u, c - r - u};
        g.AddQuad(corners, f.n, color);
    }
    return g;
}

MeshGeometry BuildCylinder(float radius, float height, int32_t segments, uint32_t color) {
    MeshGeometry g;
    if (segments < 3)
        segments = 3;
    if (segments > 64)
        segments = 64;
    // Runs one step past the last segment: the final column repeats the first position with u = 1
    // instead of 0, so the texture does not run backwards across the closing segment.
    for (int32_t s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const math::Vector3 n(std::cos(a), 0.0f, std::sin(a));
        g.AddVertex({n.x * radius, height, n.z * radius, n.x, 0, n.z, color, u, 1});
        g.AddVertex({n.x * radius, 0, n.z * radius, n.x, 0, n.z, color, u, 0});
    }
    for (int32_t s = 0; s < segments; ++s) {
        // Columns lie in pairs, top then bottom: segment 1 uses 2 and 3 on its left edge, 4 and 5
        // on its right.
        const uint16_t t0 = static_cast<uint16_t>(2 * s), b0 = static_cast<uint16_t>(t0 + 1);
        const uint16_t t1 = static_cast<uint16_t>(t0 + 2), b1 = static_cast<uint16_t>(t0 + 3);
        // The normal at the middle of the segment only decides the winding; shading uses the
        // normals stored in the vertices.
        const float a = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
        const math::Vector3 n(std::cos(a), 0.0f, std::sin(a));
        g.AddTriangle(t0, t1, b1, n);
        g.AddTriangle(t0, b1, b0, n);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? height : 0.0f;
        const math::Vector3 n(0.0f, cap == 0 ? 1.0f : -1.0f, 0.0f);
        // The caps need their own vertices, since their normals point along y while those of the
        // side point outward.
        const uint16_t centre = g.AddVertex({0, y, 0, n.x, n.y, n.z, color, 0.5f, 0.5f});
        std::vector<uint16_t> rim;
        for (int32_t s = 0; s < segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            rim.push_back(g.AddVertex({std::cos(a) * radius, y, std::sin(a) * radius, n.x, n.y, n.z, color,
                                       0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
        }
        // The rim holds no repeated vertex, so the modulo joins the last one back to the first.
        for (int32_t s = 0; s < segments; ++s)
            g.AddTriangle(centre, rim[static_cast<size_t>(s)], rim[static_cast<size_t>((s + 1) % segments)],
                          n);
    }
    return g;
}

MeshGeometry BuildPlane(float sx, float sz, float tile, uint32_t color) {
    MeshGeometry g;
    const float x = sx / 2, z = sz / 2;
    const math::Vector3 n(0, 1, 0);
    const uint16_t a = g.AddVertex({-x, 0, z, 0, 1, 0, color, 0, tile});
    const uint16_t b = g.AddVertex({x, 0, z, 0, 1, 0, color, tile, tile});
    const uint16_t c = g.AddVertex({x, 0, -z, 0, 1, 0, color, tile, 0});
    const uint16_t d = g.AddVertex({-x, 0, -z, 0, 1, 0, color, 0, 0});
    g.AddTriangle(a, b, c, n);
    g.AddTriangle(a, c, d, n);
    return g;
}

MeshGeometry BuildGround(int32_t columns, int32_t rows, float cell, float originX, float originZ,
                         const std::vector<float>& heights, float tile, uint32_t color) {
    MeshGeometry g;
    // Counted in 64 bits so that the product cannot overflow before it is checked. A grid of 255 x
    // 255 cells has 65536 corners and is refused; 255 x 254 has 65280 and passes. The negated
    // comparison also refuses a cell size that is not a number.
    const int64_t corners = static_cast<int64_t>(columns + 1) * (rows + 1);
    // 16-bit indices bound the corners.
    if (columns < 1 || rows < 1 || corners > 65535 || static_cast<int64_t>(heights.size()) != corners ||
        !(cell > 0))
        return g;
    // Clamping lets the normals ask for neighbours beyond the border, which then read the border
    // height.
    auto height = [&](int32_t c, int32_t r) {
        c = c < 0 ? 0 : (c > columns ? columns : c);
        r = r < 0 ? 0 : (r > rows ? rows : r);
        return heights[static_cast<size_t>(r) * static_cast<size_t>(columns + 1) + static_cast<size_t>(c)];
    };
    for (int32_t r = 0; r <= rows; ++r) {
        for (int32_t c = 0; c <= columns; ++c) {
            const float dx = height(c + 1, r) - height(c - 1, r);
            const float dz = height(c, r + 1) - height(c, r - 1);
            // The slope is taken over two cells, hence 2 * cell. With cell 2 and heights rising 1
            // per column, dx is 2 and the normal points along (-2, 4, 0).
            const math::Vector3 n = math::Normalize(math::Vector3(-dx, 2.0f * cell, -dz));
            g.AddVertex({originX + static_cast<float>(c) * cell, height(c, r),
                         originZ + static_cast<float>(r) * cell, n.x, n.y, n.z, color,
                         tile * static_cast<float>(c) / static_cast<float>(columns),
                         tile * static_cast<float>(r) / static_cast<float>(rows)});
        }
    }
    // Straight up is enough to settle the winding: the y part of the edge cross product depends on
    // x and z alone, so no height can flip it.
    const math::Vector3 up(0, 1, 0);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const auto at = [&](int32_t cc, int32_t rr) {
                // Must match the row-by-row order in which the vertices were added: with 3
                // columns, corner (1, 2) is 2 * 4 + 1 = 9.
                return static_cast<uint16_t>(rr * (columns + 1) + cc);
            };
            g.AddTriangle(at(c, r), at(c + 1, r), at(c + 1, r + 1), up);
            g.AddTriangle(at(c, r), at(c + 1, r + 1), at(c, r + 1), up);
        }
    }
    return g;
}

math::Matrix PoseMatrix(const math::Vector3& translate, const math::Vector3& rotateDegrees,
                        const math::Vector3& scale) {
    const float toRadians = kPi / 180.0f;
    // The leftmost factor acts first. Translation stays last so that it is neither scaled nor
    // rotated.
    return math::MatrixScaling(scale.x, scale.y, scale.z) *
           math::MatrixRotationX(rotateDegrees.x * toRadians) *
           math::MatrixRotationY(rotateDegrees.y * toRadians) *
           math::MatrixRotationZ(rotateDegrees.z * toRadians) *
           math::MatrixTranslation(translate.x, translate.y, translate.z);
}

} // namespace yf
