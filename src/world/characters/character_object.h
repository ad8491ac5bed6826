#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/engine_object.h"
#include "base/object_registry.h"
#include "base/result_codes.h"
#include "engine/scene/scene_node.h"
#include "platform/math/vector.h"

class YFAnimSequence;
class YFBillboardEffect;
class YFCharCondEffect;
class YFCharSelEffect;
class YFCharShadowEffect;
class YFCharacterTimelineItem;
class YFEffectObject;
class YFGameData;
class YFSceneServices;
class YFWorldServices;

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

    // Takes the current engine's services (its effect registry and timeline) for the character's
    // life: the engine's own destruction deletes its characters while the accessors of its
    // services already answer null.
    YFCharacterObject();
    ~YFCharacterObject() override;
    YFCharacterObject(const YFCharacterObject&) = delete;
    YFCharacterObject& operator=(const YFCharacterObject&) = delete;

    // The main node bears the name too; the "_child" node keeps its own.
    void SetName(const std::string& name);

    // ---- Marks: each is an effect registered (without a name) in the engine's effect registry,
    // its node hung visible under the main node ----
    // Kinds 2, 3 and 4 as given, any other 1. The mark is made once and rebuilt for a new kind.
    void ShowSelectionMark(int32_t kind);
    void HideSelectionMark();
    // Makes a new blob shadow of m_fShadowSize (a shown one is replaced).
    void ShowShadow();
    void HideShadow();
    // Kinds 1 to 8 show an icon of sys_emot.pic over the head; 0 only removes it.
    void SetEmotion(int32_t kind);
    void ClearEmotion();
    // One icon per code circling above the head; an empty list only removes them.
    void SetConditionIcons(const std::vector<int32_t>& codes);
    void ClearConditionIcons();
    void SetConditionIconHeight(float height);
    void SetConditionIconRadius(float radius);

    // ---- Carried effects (also registered, without a name, in the engine's effect registry) ----
    // On the "_child" node. 1; -1 without effect or "_child" node; -8 when already carried.
    // From 1 on the effect is carried and no longer the caller's; on any other result it stays
    // with the caller.
    int32_t AddEffect(YFEffectObject* effect, const std::string& name);
    // The same at an attach point of the "_child" node.
    int32_t EmbedEffect(const std::string& attachPoint, YFEffectObject* effect, const std::string& name);
    // The same at an attach point of the weapon node; -1 also for an effect without node.
    int32_t EmbedEffectToWeapon(const std::string& attachPoint, YFEffectObject* effect,
                                const std::string& name);
    // The three above for a new effect: taken over on 1 (`effect` is left empty), else left with
    // the caller.
    template <std::derived_from<YFEffectObject> E>
    int32_t AddEffect(std::unique_ptr<E>& effect, const std::string& name) {
        return TakeOnSuccess(effect, AddEffect(effect.get(), name));
    }
    template <std::derived_from<YFEffectObject> E>
    int32_t EmbedEffect(const std::string& attachPoint, std::unique_ptr<E>& effect, const std::string& name) {
        return TakeOnSuccess(effect, EmbedEffect(attachPoint, effect.get(), name));
    }
    template <std::derived_from<YFEffectObject> E>
    int32_t EmbedEffectToWeapon(const std::string& attachPoint, std::unique_ptr<E>& effect,
                                const std::string& name) {
        return TakeOnSuccess(effect, EmbedEffectToWeapon(attachPoint, effect.get(), name));
    }
    // Drops every carried effect from the engine's registry and deletes it.
    void RemoveAllEffects();

    // ---- Animation and weapon ----
    void SetBaseAnimation(const std::string& name, double start);
    // Plays the sequence over the base animation from `start` (`end` is carried, not used); its
    // "zanzou" markers start after-images. The empty name shows the base animation again.
    void PlayAnimation(const std::string& name, double start, double end);
    // Replaces the after-image by one sampling this character from `start` over `duration`.
    void AddAfterImage(double start, double duration);
    // References (name, "base") in the category "weapon" and adjusts the object; the previous
    // weapon's reference is released. The empty name removes the weapon.
    void SetWeapon(const std::string& name);

    // ---- Motion ----
    // Velocity to reach the target in `duration` seconds, facing the way; 0: at once, stopped.
    void GoTo(const yf::math::Vector3& target, float duration);
    // Turn speed for the shorter way to `degrees` within `duration`; 0: at once.
    void TurnTo(float degrees, float duration);
    // The same toward a point.
    void TurnToward(const yf::math::Vector3& point, float duration);
    // Scale velocity to reach the target in `duration`; 0: at once, stopped.
    void ScaleTo(const yf::math::Vector3& target, float duration);
    // Integrates the movement up to t in steps of m_fStepLength (a gap above m_fMaxCatchUp is
    // dropped) and sets the clock to t.
    void Advance(double t);
    // One step from m_fIntegratedTo to t; nothing below 0.0001 s.
    void Integrate(float t);
    float GetWaveOffset() const;
    bool HasUnitScale() const;

    // ---- Per frame ----
    // Poses and places the character for time t, standing on the map when followGround is set
    // and the character follows the map height. -1 without main node, else 1.
    int32_t Update(double t, bool followGround);
    // The records of time t: the played sequence while in force, else the base sequence. Their
    // count, or -1 without either.
    int32_t ApplyAnimationPose(double t, PoseRecords& records);
    int32_t SampleAnimSequence(const YFAnimSequence* sequence, double localTime, PoseRecords& records) const;
    // The name of the sequence shown at time t: the played one while in force, else the base.
    const std::string& ShownSequenceAt(double t);

    // ---- Timed items, due at m_fClock + t (see YFCharacterTimelineItem) ----
    // A new item owned by this character and queued on the engine timeline; null without engine
    // or memory.
    YFCharacterTimelineItem* NewTimelineItem(float t);
    void AddPlayAnimItem(float t, const std::string& name, float start, float end);
    void AddBaseAnimItem(float t, const std::string& name, float start);
    void AddPositionItem(float t, const yf::math::Vector3& position);
    void AddGotoItem(float t, const yf::math::Vector3& target, float duration);
    void AddMovementItem(float t, const yf::math::Vector3& velocity);
    void AddDirectionItem(float t, float degrees);
    void AddTurnSpeedItem(float t, float degreesPerSecond);
    void AddTurnToItem(float t, float degrees, float duration);
    void AddLookAtItem(float t, const yf::math::Vector3& point, float duration);
    void AddWeaponItem(float t, const std::string& name);
    // Kinds 0 to 8; any other makes no item.
    void AddEmotionItem(float t, int32_t kind);
    void AddShadowVisibleItem(float t, bool show);
    void AddShowHideItem(float t, bool show);
    void AddShadowSizeItem(float t, float size);
    void AddScaleItem(float t, const yf::math::Vector3& scale);
    void AddScaleVelocityItem(float t, const yf::math::Vector3& velocity);
    void AddScaleToItem(float t, const yf::math::Vector3& target, float duration);

    // The maker of after-images: the after-image effect of a character sampled from `start` over
    // `duration`, built with its colours, or null. The after-image effect itself unless another
    // maker is set (tests); null restores it.
    using AfterImageMaker = YFEffectObject* (*)(YFCharacterObject& character, double start, double duration);
    static void SetAfterImageMaker(AfterImageMaker maker);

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
    YFEffectObject* m_pAfterImage = nullptr;   // registered in the engine's effect registry
    uint32_t m_dwWeaponFarColor = 0x00A03020;  // after-image colours; the script's second
    uint32_t m_dwWeaponNearColor = 0x0080FF80; // the script's first
    YFCharSelEffect* m_pSelectionMark = nullptr;
    YFCharShadowEffect* m_pShadow = nullptr;
    float m_fShadowSize = 12.0f;
    YFBillboardEffect* m_pEmotion = nullptr;
    YFCharCondEffect* m_pConditionIcons = nullptr;
    float m_fIconHeight = 17.0f;
    float m_fIconRadius = 5.0f;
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
    // Takes a mark out of the engine's registry and deletes it; the member becomes null.
    template <typename E> void DropMark(E*& mark) {
        DropMarkObject(mark);
        mark = nullptr;
    }
    void DropMarkObject(YFEffectObject* mark);
    // Registers a new mark in the engine's registry and hands it over to the character's mark
    // member: the mark, or null when the registry refuses it (it then stays in `mark`).
    template <std::derived_from<YFEffectObject> E> E* RegisterMark(std::unique_ptr<E>& mark) {
        return EnterMark(mark.get()) ? mark.release() : nullptr;
    }
    // False when the engine's registry refuses the mark; true also outside an engine.
    bool EnterMark(YFEffectObject* mark);
    template <typename E> static int32_t TakeOnSuccess(std::unique_ptr<E>& effect, int32_t result) {
        if (result == 1)
            static_cast<void>(effect.release());
        return result;
    }
    // Hangs a built mark's node visible under the main node.
    void HangMark(YFEffectObject* mark);
    // Steps 3 to 5 of carrying an effect whose node the caller has hung.
    int32_t CarryEffect(YFEffectObject* effect, const std::string& name, YFSceneNode* host,
                        const std::string* attachPoint);
    void ReleaseWeaponReference();
    void ClearPartNodes();

    // The engine's services, not owned; both null outside an engine.
    YFSceneServices* m_pScene;
    YFWorldServices* m_pWorld;
};
