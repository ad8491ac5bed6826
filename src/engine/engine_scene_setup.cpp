// The scene set-up once the device exists: the cameras and the animation game data.
#include "engine/camera.h"
#include "engine/camera_registry.h"
#include "engine/engine.h"

namespace {

const yf::math::Vector3 kSideCameraPosition(-90.0f, 100.0f, -150.0f);
const yf::math::Vector3 kSideCameraTarget(-60.0f, 60.0f, 0.0f);

} // namespace

int32_t YF3DEngine::LoadGameData() {
    return yf::LoadGameData(m_gameData) > 0 ? 1 : -1;
}

int32_t YF3DEngine::OneTimeSceneInit() {
    // "default" is current from the start; the others wait at the battle's side view.
    CreateCamera("default");
    m_nCurrentCamera = m_cameras.FindIdByName("default");
    for (const char* name : {"camera_battle", "camera_etc", "camera_arrange"}) {
        CreateCamera(name);
        if (YFCamera* camera = GetCamera(name)) {
            camera->m_vPosition = kSideCameraPosition;
            camera->m_vTarget = kSideCameraTarget;
        }
    }
    LoadGameData(); // the scene goes on with whatever the game data holds
    m_b3DReady = true;
    m_fog.m_bVertexFog = 1;
    return 0;
}
