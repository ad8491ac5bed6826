#pragma once
// Characters in a started engine root on the recording device: a helper to add them to the
// registry, a flat-topped ground for the height map, and a sequence builder for the game data.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_sequence.h"
#include "engine/model/height_map.h"
#include "root_fixture.h"
#include "world/characters/character_object.h"
#include "world/effects/effect_object.h"

namespace roottest {

// One step of a sequence: object, animation, start frame, length, first and last frame, loop.
struct StepSpec {
    const char* object;
    const char* anim;
    float start, length;
    int32_t first, last;
    bool loop;
};

inline YFAnimSequence* AddSequence(YFGameData& data, const std::string& name, float length, bool loop,
                                   std::initializer_list<StepSpec> steps) {
    auto* sequence = new YFAnimSequence();
    sequence->m_name = name;
    sequence->m_length = length;
    sequence->m_loop = loop;
    for (const StepSpec& s : steps) {
        auto step = std::make_unique<YFAnimSeqStep>();
        step->m_objectName = s.object;
        step->m_animName = s.anim;
        step->m_startFrame = s.start;
        step->m_length = s.length;
        step->m_firstFrame = s.first;
        step->m_lastFrame = s.last;
        step->m_fps = 30.0f;
        step->m_loop = s.loop;
        sequence->m_steps.push_back(std::move(step));
    }
    data.m_sequences.Add(sequence, name);
    return sequence;
}

// A ground of two triangles over the square from (x0, z0) to (x1, z1), with the height h at every
// corner except the one at (x1, z1), which has `corner`.
inline std::vector<YFHeightTriangle> Square(float x0, float z0, float x1, float z1, float h, float corner) {
    const float a[3] = {x0, z0, h}, b[3] = {x1, z0, h}, c[3] = {x1, z1, corner}, d[3] = {x0, z1, h};
    std::vector<YFHeightTriangle> triangles;
    triangles.emplace_back(a, c, b);
    triangles.emplace_back(a, d, c);
    return triangles;
}

class CharacterTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
    }
    void TearDown() override {
        m_engine->m_pHeightMap = nullptr;
        EngineRootTest::TearDown();
    }

    YFCharacterObject* AddCharacter(const std::string& name, const math::Vector3& at = math::Vector3()) {
        auto* character = new YFCharacterObject();
        character->SetName(name);
        character->m_pAnimData = &m_engine->m_gameData;
        character->m_vPosition = at;
        EXPECT_NE(m_engine->m_characters.Register(character, name), 0);
        return character;
    }
    // Makes the height map the engine's own for the frames to come.
    void UseGround(std::vector<YFHeightTriangle> triangles) {
        m_ground.SetTriangles(std::move(triangles));
        m_engine->m_pHeightMap = &m_ground;
    }
    // Runs the timeline up to motion time t, as the frame move does.
    void RunTimelineTo(double t) {
        m_engine->m_timeline.SetNow(t);
        m_engine->m_timeline.Advance();
        m_engine->m_characters.Update(t);
    }
    bool Registered(const YFEffectObject* effect) const { return m_engine->m_effects.FindIdOf(effect) != 0; }

    YFHeightMap m_ground;
};

} // namespace roottest
