// The engine's camera registry operations and its current camera.
#include "engine/camera/camera.h"
#include "engine/camera/camera_registry.h"
#include "engine/root/engine.h"

// Lends m_cameras to the registry functions in yf, along with m_nCurrentCamera where the current
// camera matters. That camera is kept as an id and looked up on each call, so no pointer to a
// deleted camera stays behind.
int32_t YF3DEngine::CreateCamera(const std::string& name) {
    return yf::CreateCamera(m_cameras, name, &m_timeline);
}

int32_t YF3DEngine::SetCurrentCamera(const std::string& name) {
    return yf::SetCurrentCamera(m_cameras, m_nCurrentCamera, name);
}

int32_t YF3DEngine::DeleteCamera(const std::string& name) {
    return yf::DeleteCamera(m_cameras, name);
}

YFCamera* YF3DEngine::GetCamera(const std::string& name) const {
    return m_cameras.FindByName(name);
}

YFCamera* YF3DEngine::GetCurrentCamera() const {
    return yf::GetCurrentCamera(m_cameras, m_nCurrentCamera);
}
