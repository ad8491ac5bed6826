#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/matrix.h"
#include "world/effects/effect_object.h"

class YFCharacterObject;
class YFRenderModel;
class YFSceneNode;

// Samples where the marker points of a character's "zanzou" models (the corners of each one's
// first triangle, up to three) were, in steps of 1/30 second, in the space of its main node.
class YFZanzouCollector {
public:
    YFZanzouCollector() = default;
    virtual ~YFZanzouCollector() = default;

    // Poses the character at start, start + 1/30 ... while the offset stays below duration (it is
    // left posed at the last of them) and records the points of each pose.
    void Collect(YFCharacterObject& character, double start, double duration);
    // The points of the node's first model and of everything below the node. Every plain child
    // receives its parent's world matrix, visible or not.
    void TraverseNode(YFSceneNode* node, const yf::math::Matrix& parentMatrix, bool isRoot);
    void CollectModel(YFSceneNode* node, YFRenderModel& model, const std::string& animationName,
                      const yf::math::Matrix& parentMatrix, int32_t frame);

    std::array<std::vector<yf::math::Vector3>, 3> m_points; // track k: marker point k per snapshot
    int32_t m_nPointsPerSnapshot = 0;                       // fixed by the first zanzou model met
};

// The after-image of a weapon swing: a ribbon stretched between the smoothed tracks of the first
// and the last marker point, drawn as a flip-book of one frame per 1/30 second in which each
// stretch fades in and out by how long ago the blade passed there. Ends 3 seconds after its start.
class YFZanzouEffect : public YFEffectObject {
public:
    static constexpr double kSnapshot = 0.03333333333333333; // seconds between poses
    static constexpr double kLifetime = 3.0;

    YFZanzouEffect();
    // Unlists its render object.
    ~YFZanzouEffect() override;

    // Frame number of the flip-book from the motion time: 1, -1 without node.
    int32_t Update() override;
    // Builds and lists the render object ("zanzou_<n>", category "effect") of `frameCount` frames
    // from the collected points; nothing with fewer than two points a snapshot or no snapshot.
    void Build(int32_t frameCount);

    YFZanzouCollector m_collector;
    std::string m_strName;
    bool m_bBuilt = false;
    uint32_t m_dwFarColor = 0x00A03020;  // the first point's edge; the alpha is ORed in
    uint32_t m_dwNearColor = 0x0080FF80; // the last point's edge, as it is

private:
    void TearDown();
};

// The after-image of the character from `start` over `duration` seconds with its weapon colours,
// sampled and built; the caller hangs and registers it.
YFEffectObject* MakeAfterImage(YFCharacterObject& character, double start, double duration);
