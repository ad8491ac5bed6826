#include "world/effects/effect_object.h"

#include "engine/scene/scene_node.h"

namespace {

// Shared by every effect kind; one run's names follow one another.
int32_t g_nEffectNameCounter = 1;

} // namespace

YFEffectObject::YFEffectObject() : m_pNode(std::make_unique<YFSceneNode>()) {
    m_pNode->m_strName = "effect_main";
}

YFEffectObject::~YFEffectObject() = default;

std::string MakeUniqueEffectName(const std::string& base) {
    std::string name = base + "_" + std::to_string(g_nEffectNameCounter);
    // Wraps like the 32-bit counter it is, without overflowing.
    g_nEffectNameCounter = static_cast<int32_t>(static_cast<uint32_t>(g_nEffectNameCounter) + 1u);
    return name;
}

yf::LitVertex& MakeLitVertex(yf::LitVertex& vertex, const yf::math::Vector3& position, float u, float v,
                             uint32_t color) {
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.z = position.z;
    vertex.nx = 0.0f;
    vertex.ny = 1.0f;
    vertex.nz = 0.0f;
    vertex.diffuse = color;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}
