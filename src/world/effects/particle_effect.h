#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/vector.h"
#include "world/effects/effect_object.h"
#include "world/effects/particle_emitter.h"

// The effect of particles: its node ("particle_main") carries the emitter's node. Started at a
// motion time; its owner hangs it under a character, a weapon or the map, registers it in the
// engine's effect registry and deletes it once it has finished.
class YFParticleEffect : public YFEffectObject {
public:
    YFParticleEffect();
    ~YFParticleEffect() override = default;

    // Gives the emitter its running number and start time and hangs the emitter's node under the
    // effect's node, whose local matrix becomes the identity (the creator places it afterwards).
    void Start(float start);

    // The emitter every particle effect carries.
    virtual YFLinearEmitter& GetEmitter() = 0;
};

// The particle effect that is made: it advances its emitter in fixed steps of 0.03 seconds from
// the emitter's last time, with one exact step to the present at the end of each frame.
class YFFixedStepParticleEffect : public YFParticleEffect {
public:
    static constexpr double kStep = 0.03;

    YFFixedStepParticleEffect() = default;
    ~YFFixedStepParticleEffect() override = default;

    // Steps the emitter to the motion time, sorts and fills its squares: 1, -1 without node.
    int32_t Update() override;
    // Queues the node itself when no host carries it: 1, -1 without node.
    int32_t Apply() override;
    // Every particle emitted and none alive.
    bool IsFinished() const override;

    YFLinearEmitter& GetEmitter() override { return m_emitter; }

    YFLinearEmitter m_emitter;
};

// A started effect from a particle parameter text (defaults for what the text leaves out), placed
// at (x, y, z) of its owner's space and turned about the vertical axis by yaw degrees plus a half
// turn. The caller owns it; null without engine.
std::unique_ptr<YFFixedStepParticleEffect> CreateParticleEffect(const std::string& text, float x, float y,
                                                                float z, float yawDegrees);
// The same, turned by `angle` radians as given (no half turn), at a position given as a vector.
std::unique_ptr<YFFixedStepParticleEffect>
CreateParticleEffectAt(const std::string& text, const yf::math::Vector3& position, float angle);
