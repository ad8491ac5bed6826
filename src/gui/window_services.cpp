/*
 * Holds one pointer to the current window services without owning it.
 */
#include "gui/window_services.h"

namespace {

YFWindowServices* g_pWindowServices = nullptr;

} // namespace

YFWindowServices* GetWindowServices() {
    return g_pWindowServices;
}

void SetWindowServices(YFWindowServices* services) {
    g_pWindowServices = services;
}
