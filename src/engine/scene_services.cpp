/*
 * Holds one global pointer without owning it; it is null until set.
 */
#include "engine/scene_services.h"

namespace {

YFSceneServices* g_pSceneServices = nullptr;

} // namespace

YFSceneServices* GetSceneServices() {
    return g_pSceneServices;
}

void SetSceneServices(YFSceneServices* services) {
    g_pSceneServices = services;
}
