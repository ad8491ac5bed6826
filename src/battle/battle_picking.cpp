/*
 * Projects points of engine characters onto the screen and finds the character nearest to a screen
 * point. A pick looks up each id, takes the world matrix of its main node, projects the offset
 * point and compares squared pixel distances. The functions keep no state of their own; they read
 * the engine's matrices and the window manager's screen size on each call.
 */
#include "battle/battle_picking.h"

#include <cmath>

#include "engine/root/engine.h"
#include "gui/windows/window_manager.h"
#include "platform/math/projection.h"
#include "world/characters/character_object.h"

namespace {

// The best squared distance a pick starts from: nothing 10000 pixels away or more is chosen.
constexpr float kPickStart = 1.0e8f;

} // namespace

int32_t ProjectToScreen(const yf::math::Vector3& point, const yf::math::Matrix& world,
                        yf::math::Vector3* screen) {
    const YF3DEngine* engine = Get3DEngine();
    const YFWindowManager& windows = GetWindowManager();
    yf::math::Viewport viewport;
    // Clamped before the cast, since a negative size would wrap to a huge unsigned one.
    viewport.width = static_cast<uint32_t>(std::max(windows.m_nScreenWidth, 0));
    viewport.height = static_cast<uint32_t>(std::max(windows.m_nScreenHeight, 0));
    // Without an engine the identity matrices stand in, and the call still returns 1.
    const yf::math::Matrix view = engine ? engine->m_matView : yf::math::MatrixIdentity();
    const yf::math::Matrix projection = engine ? engine->m_matProjection : yf::math::MatrixIdentity();
    if (screen)
        *screen = yf::math::Project(point, viewport, projection, view, world);
    return 1;
}

int32_t GetCharacterWorldMatrix(const YFCharacterObject* character, yf::math::Matrix* world) {
    const YFSceneNode* node = character ? character->GetMainNode() : nullptr;
    if (!node || !node->m_bWorldValid)
        return -1;
    if (world)
        *world = node->m_matWorld;
    return 1;
}

int32_t GetCharacterScreenPosById(int32_t id, const yf::math::Vector3& offset, yf::math::Vector3* screen) {
    YF3DEngine* engine = Get3DEngine();
    yf::math::Matrix world;
    // An unknown id needs no check of its own if the lookup yields null, because
    // GetCharacterWorldMatrix answers null with -1.
    if (!engine || GetCharacterWorldMatrix(engine->m_characters.FindById(id), &world) != 1)
        return -1;
    return ProjectToScreen(offset, world, screen);
}

// *position is an index into ids, not a character id. For the pointer at (100, 100) and a
// character at (103, 104), squared is 9 + 16 = 25 and the distance 5. Depth plays no part. On
// failure neither output is written.
int32_t PickNearestCharacter(float x, float y, const std::vector<int32_t>& ids,
                             const yf::math::Vector3& offset, int32_t* position, float* distance) {
    float best = kPickStart;
    int32_t chosen = -1;
    for (size_t i = 0; i < ids.size(); ++i) {
        yf::math::Vector3 screen;
        if (GetCharacterScreenPosById(ids[i], offset, &screen) != 1)
            continue;
        const float dx = screen.x - x, dy = screen.y - y;
        const float squared = dx * dx + dy * dy;
        // Strictly less, so the earlier of two equally near characters stays chosen.
        if (squared < best) {
            best = squared;
            chosen = static_cast<int32_t>(i);
        }
    }
    if (chosen < 0)
        return kResultNotFound;
    if (position)
        *position = chosen;
    if (distance)
        *distance = std::sqrt(best);
    return 1;
}

// Id 0 is refused before any lookup. After true, pointers to the object are no longer valid.
bool UnregisterRenderObject(YFObjectRegistry<YFCharacterObject>& registry, int32_t id) {
    if (id == 0)
        return false;
    YFCharacterObject* object = registry.FindById(id);
    return object && registry.Delete(object);
}
