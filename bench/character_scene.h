#pragma once
// The 40-character battle scene of the frame benchmarks: characters made as the script functions
// make them, each with its blob shadow, a selection ring and three condition icons, posed from the
// game data's sequences every frame, half of them walking to and fro over the ground.
#include <cmath>
#include <string>

#include "engine/anim/anim_object.h"
#include "frame_bench_support.h"
#include "world/characters/character_object.h"

namespace framebench {

constexpr int kCharacters = 40;
constexpr int kColumns = 8;

class CharacterScene : public BattleMapScene {
public:
    CharacterScene(gfx::Device* device, const std::string& game) : BattleMapScene(device, game) {
        if (!m_mapLoaded)
            return;
        YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
        for (const char* model : {"tam", "nel"}) {
            const YFAnimObject* anims = m_engine->m_gameData.FindObject(model);
            if (!anims)
                return;
            for (const YFAnimEntry& entry : anims->m_anims)
                refs.SetRefCount(refs.GetOldCharCategory(), model, entry.m_name, 1);
            if (refs.AdjustObject(model) <= 0)
                return;
        }
        const double now = m_engine->GetMotionTime();
        for (int i = 0; i < kCharacters; ++i) {
            const bool hero = i % 2 == 0;
            const bool walking = (i / 2) % 2 == 0;
            auto* c = new YFCharacterObject();
            const std::string name = "unit" + std::to_string(i);
            c->SetName(name);
            c->m_pAnimData = &m_engine->m_gameData;
            c->m_fClock = static_cast<float>(now);
            c->m_vPosition = math::Vector3(-105.0f + 30.0f * static_cast<float>(i % kColumns), 0.0f,
                                           -60.0f + 30.0f * static_cast<float>(i / kColumns));
            c->m_fDirection = 0.4f * static_cast<float>(i);
            c->SetBaseAnimation(hero ? "tam:fight" : "nel:fight", now);
            if (walking) {
                c->PlayAnimation(hero ? "tam:walk" : "nel:walk", now, now);
                c->m_vVelocity =
                    math::Vector3(6.0f * std::sin(c->m_fDirection), 0.0f, 6.0f * std::cos(c->m_fDirection));
                c->m_fTurnSpeed = 0.5f; // round and round, over the ground
            }
            c->ShowSelectionMark(1 + i % 4);
            c->SetConditionIcons({i % 10, (i + 3) % 10, (i + 6) % 10});
            if (m_engine->m_characters.Register(c, name) == 0) {
                delete c;
                return;
            }
        }
        m_engine->SetCurrentCamera("camera_battle");
        m_ready = true;
    }
};

} // namespace framebench
