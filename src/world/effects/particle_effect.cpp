/*
 * Turns a parameter text into a running particle effect and carries it from frame to frame.
 * Creation parses the text into the emitter, starts it at the current motion time and then places
 * the node. Update brings the simulation to the present, sorts the particles by depth and fills
 * their vertices, in that order, because each stage uses the result of the one before.
 */
#include "world/effects/particle_effect.h"

#include "engine/scene/scene_node.h"
#include "engine/scene_services.h"
#include "world/effects/particle_text.h"

namespace {

// The emitter's fields from a parameter text, over the defaults of every text.
void ApplyText(YFLinearEmitter& emitter, const std::string& text) {
    YFParticleEmitParams emit;
    YFParticleParams params;
    std::string path;
    std::string file;
    int32_t blend = kParticleBlendAdd;
    ParseParticleParams(emit, params, path, file, blend, text);
    emitter.m_strTexturePath = path;
    emitter.m_strTextureFile = file;
    emitter.m_nBlendType = blend;
    emitter.m_emit = emit;
    emitter.m_params[0] = params;
}

std::unique_ptr<YFFixedStepParticleEffect> StartFromText(const std::string& text,
                                                         const yf::math::Matrix& placement) {
    YFSceneServices* scene = GetSceneServices();
    if (!scene)
        return nullptr;
    auto effect = std::make_unique<YFFixedStepParticleEffect>();
    // The text has to be applied before Start, because Init builds the render object from the
    // texture and blend fields. The placement has to follow Start, which resets the local matrix.
    ApplyText(effect->m_emitter, text);
    effect->Start(static_cast<float>(scene->GetMotionTime()));
    if (YFSceneNode* node = effect->GetNode())
        node->m_matLocal = placement;
    return effect;
}

} // namespace

YFParticleEffect::YFParticleEffect() {
    m_pNode->m_strName = "particle_main";
}

void YFParticleEffect::Start(float start) {
    YFLinearEmitter& emitter = GetEmitter();
    // Init creates the emitter's node, so the node can be fetched and hung only afterwards.
    emitter.Init(start, TakeEmitterNumber());
    if (YFSceneNode* node = GetNode()) {
        if (YFSceneNode* emitterNode = emitter.GetRenderObject())
            node->AddChild(emitterNode);
        node->m_matLocal = yf::math::MatrixIdentity();
    }
}

int32_t YFFixedStepParticleEffect::Update() {
    const YFSceneServices* scene = GetSceneServices();
    if (!scene)
        return -1;
    const double now = scene->GetMotionTime();
    // The steps count from the emitter's own time, so a large clock still moves them on.
    double step = m_emitter.GetTime() + kStep;
    // From a last time of 1.00 to a present of 1.08, the loop steps to 1.03 and 1.06, and the call
    // after it steps to 1.08.
    while (step < now) {
        m_emitter.Update(step);
        const double next = step + kStep;
        // At a huge clock value, adding kStep may no longer change the double; without this exit
        // the loop would not end.
        if (!(next > step))
            break;
        step = next;
    }
    m_emitter.Update(now);
    YFSceneNode* node = GetNode();
    if (!node)
        return -1;
    const yf::math::Matrix& world = node->m_matWorld;
    m_emitter.SortByDepth(scene->GetViewMatrix(), world);
    m_emitter.FillVertices(world);
    return 1;
}

int32_t YFFixedStepParticleEffect::Apply() {
    YFSceneNode* node = GetNode();
    if (!node)
        return -1;
    if (node->GetParent())
        return 1;
    if (YFSceneServices* scene = GetSceneServices())
        scene->QueueSceneNode(node, yf::math::MatrixIdentity());
    return 1;
}

bool YFFixedStepParticleEffect::IsFinished() const {
    // Both tests are needed: between two bursts no particle may be alive although more are still
    // to come.
    return m_emitter.m_nEmitted >= m_emitter.m_emit.m_nTotalParticles && m_emitter.CountLiveParticles() == 0;
}

std::unique_ptr<YFFixedStepParticleEffect> CreateParticleEffect(const std::string& text, float x, float y,
                                                                float z, float yawDegrees) {
    // For 90 degrees this gives about 1.5708 + 3.1416 = 4.7124 radians.
    const float yaw = yawDegrees * 3.14159f * (1.0f / 180.0f) + 3.14159f;
    return StartFromText(text, yf::math::MatrixRotationY(yaw) * yf::math::MatrixTranslation(x, y, z));
}

std::unique_ptr<YFFixedStepParticleEffect>
CreateParticleEffectAt(const std::string& text, const yf::math::Vector3& position, float angle) {
    return StartFromText(text, yf::math::MatrixRotationY(angle) *
                                   yf::math::MatrixTranslation(position.x, position.y, position.z));
}
