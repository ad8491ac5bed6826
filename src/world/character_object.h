#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/object_registry.h"
#include "engine/engine.h"
#include "engine/scene_node.h"
#include "platform/math/vector.h"

class YFAnimSequence;
class YFEffectObject;
class YFGameData;

// One entry of a character's pose: which render object shows which animation at which frame.
struct YFCharacterPoseRecord {
    std::string m_strObjectName;
    std::string m_strAnimName;
    int32_t m_nFrame = 0;
};

// A posed, moving figure of the scene. The main node places it in the world; the "_child" node
// under it carries the model of the first pose record, the "weapon" node hangs at the "_child"
// node's attach point "weapon", and extra part nodes carry the other records. It moves by
// velocities integrated on the engine's motion time and takes its pose from the animation
// sequences of the game data every frame. Main thread only.
class YFCharacterObject : public YFEngineObject {
public:
    static constexpr int32_t kMaxPoseRecords = 10;
    using PoseRecords = std::array<YFCharacterPoseRecord, kMaxPoseRecords>;

    // Takes the current engine (its effect registry and timeline) for the character's life: the
    // engine's own destruction deletes its characters while Get3DEngine() already answers null.
    YFCharacterObject();
    ~YFCharacterObject() override;
    YFCharacterObject(const YFCharacterObject&) = delete;
    YFCharacterObject& operator=(const YFCharacterObject&) = delete;

    // The main node bears the name too; the "_child" node keeps its own.
    void SetName(const std::string& name);

    // Carries an effect on the "_child" node; it is also registered (without a name) in the
    // engine's effect registry, which updates and draws it. 1; -1 without effect or "_child"
    // node; -8 when the effect is already carried.
    int32_t AddEffect(YFEffectObject* effect, const std::string& name);
    // Drops every carried effect from the engine's registry and deletes it.
    void RemoveAllEffects();

    void SetBaseAnimation(const std::string& name, double start);

    // Integrates the movement up to t in steps of m_fStepLength (a gap above m_fMaxCatchUp is
    // dropped) and sets the clock to t.
    void Advance(double t);
    // One step from m_fIntegratedTo to t; nothing below 0.0001 s.
    void Integrate(float t);
    float GetWaveOffset() const;
    bool HasUnitScale() const;

    // Poses and places the character for time t, standing on the map when followGround is set
    // and the character follows the map height. -1 without main node, else 1.
    int32_t Update(double t, bool followGround);
    // The records of time t: the played sequence while in force, else the base sequence. Their
    // count, or -1 without either.
    int32_t ApplyAnimationPose(double t, PoseRecords& records);
    int32_t SampleAnimSequence(const YFAnimSequence* sequence, double localTime, PoseRecords& records) const;

    YFSceneNode* GetMainNode() const { return m_pMainNode.get(); }

    std::string m_strName;
    float m_fClock = 0.0f; // time base of the character's timed items (motion time)
    float m_fIntegratedTo = 0.0f;
    float m_fStepLength = 0.05f;
    float m_fMaxCatchUp = 1.0f;
    bool m_bActive = true;
    bool m_bVisible = true;
    std::unique_ptr<YFSceneNode> m_pMainNode;
    std::unique_ptr<YFSceneNode> m_pChildNode;
    std::unique_ptr<YFSceneNode> m_pWeaponNode;
    std::string m_strWeaponName;       // render-object name of the weapon; empty = none
    YFGameData* m_pAnimData = nullptr; // not owned
    yf::math::Vector3 m_vPosition;
    yf::math::Vector3 m_vVelocity;
    yf::math::Vector3 m_vScale{1.0f, 1.0f, 1.0f};
    yf::math::Vector3 m_vScaleVelocity;
    YFEffectObject* m_pAfterImage = nullptr; // registered in the engine's effect registry
    bool m_bFollowMapHeight = true;
    float m_fDirection = 0.0f; // radians about the vertical axis
    float m_fTurnSpeed = 0.0f;
    float m_fWavePeriod = 0.0f;
    float m_fWaveAmplitude = 0.0f; // the wave applies only above 0
    float m_fWaveOrigin = 0.0f;
    std::string m_strBaseAnim;
    YFAnimSequence* m_pBaseAnim = nullptr; // cache into m_pAnimData
    double m_dBaseAnimStart = 0.0;
    std::string m_strPlayAnim;
    YFAnimSequence* m_pPlayAnim = nullptr; // cache into m_pAnimData
    double m_dPlayAnimStart = 0.0;
    YFObjectRegistry<YFEffectObject> m_effects;            // carried effects
    std::vector<std::unique_ptr<YFSceneNode>> m_partNodes; // pose records 2 to 10

private:
    // Takes an effect out of the engine's registry and of the carried ones and deletes it once.
    void DropEffect(YFEffectObject* effect);
    void ClearPartNodes();

    YF3DEngine* m_pEngine; // not owned; null outside an engine
};
