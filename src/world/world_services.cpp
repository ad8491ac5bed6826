/*
 * Holds one global pointer to the world services, which it never deletes.
 */
#include "world/world_services.h"

namespace {

YFWorldServices* g_pWorldServices = nullptr;

} // namespace

YFWorldServices* GetWorldServices() {
    return g_pWorldServices;
}

void SetWorldServices(YFWorldServices* services) {
    g_pWorldServices = services;
}
