#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/model/lit_vertex.h"
#include "engine/scene/scene_node.h"
#include "platform/math/vector.h"

// The base of every 3D effect: one owned scene node that the owner hangs under a host node, and
// seven hooks the engine's render pass calls at fixed points of every frame (Update early,
// Apply once the characters are posed, PreDraw after the sort, PostDraw after the scene is
// drawn). The owner polls IsFinished and deletes finished effects. Main thread only.
class YFEffectObject {
public:
    YFEffectObject();
    // Deleting the node takes it off its host node.
    virtual ~YFEffectObject();
    YFEffectObject(const YFEffectObject&) = delete;
    YFEffectObject& operator=(const YFEffectObject&) = delete;

    // Every hook returns 1; the engine ignores the results.
    virtual int32_t Update() { return 1; }
    virtual int32_t Apply() { return 1; }
    virtual int32_t PreDraw1() { return 1; }
    virtual int32_t PreDraw2() { return 1; }
    virtual int32_t PostDraw1() { return 1; }
    virtual int32_t PostDraw2() { return 1; }
    virtual bool IsFinished() const { return m_bFinished; }

    YFSceneNode* GetNode() const { return m_pNode.get(); }

    std::unique_ptr<YFSceneNode> m_pNode; // "effect_main"
    float m_fTime = 0.0f;                 // free for derived effects (the after-image's start)
    bool m_bFinished = false;
};

// base + "_" + a process-wide running number that starts at 1, so that the render objects of
// effects never share a name.
std::string MakeUniqueEffectName(const std::string& base);

// Position, the up normal (0, 1, 0), colour and texture coordinates; returns the vertex.
yf::LitVertex& MakeLitVertex(yf::LitVertex& vertex, const yf::math::Vector3& position, float u, float v,
                             uint32_t color);
