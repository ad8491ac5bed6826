#pragma once
#include <cstdint>
#include <string>

#include "engine/model/lit_vertex.h"
#include "platform/math/vector.h"

class YFRenderMesh;
class YFRenderObject;
class YFSceneNode;
class YFVertexArray;

// The render object of a mark or other effect built in code: one model with one translucent mesh
// drawn from memory (no device buffers), its vertices rewritten in place every frame. The object
// is listed in the reference manager under its name with one reference of (name, "base") in the
// category "landscape". Main thread only.
namespace yf::marks {

struct MarkObjectSetup {
    std::string name;      // the object's name in the reference manager
    std::string modelName; // carries the render flags
    std::string textureFolder;
    std::string textureName; // "" = untextured
    bool wrapTexture = true;
    math::Vector3 centre; // of the vertex array
};

// Builds and lists the object (an object already listed under the name is deleted), restoring it
// when the engine's device objects exist. The object, or null.
YFRenderObject* BuildMarkObject(const MarkObjectSetup& setup);
// Unlists and deletes the object when the landscape category still references it.
void TearDownMarkObject(const std::string& name);
// Shows the object on the node: animation "base", frame 0.
void HangMarkObject(YFSceneNode& node, YFRenderObject* object);

// The mesh and base vertex array of the listed object's first model's first mesh; false when any
// of them is missing.
struct MarkGeometry {
    YFRenderMesh* mesh = nullptr;
    YFVertexArray* array = nullptr;
};
bool FindMarkGeometry(const std::string& name, MarkGeometry& out);
// Sizes the vertex data to exactly `vertices` lit vertices (reallocated only when the length
// changes), sets the triangle count to vertices / 3 and empties the triangle centres. The first
// vertex, or null for none.
LitVertex* SizeMarkVertices(const MarkGeometry& geometry, int32_t vertices);
// Appends the centre of the three vertices.
void AddTriangleCentre(YFVertexArray& array, const LitVertex* triangle);

// The screen's right and down directions for a camera looking along `look`.
void ScreenAxes(const math::Vector3& look, math::Vector3& right, math::Vector3& down);

} // namespace yf::marks
