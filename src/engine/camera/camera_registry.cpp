/*
 * Creates, selects and deletes cameras by name and resolves the current one by id. The current
 * camera is kept as an id, not a pointer, so GetCurrentCamera looks it up afresh on each call.
 */
#include "engine/camera/camera_registry.h"

#include <new>

#include "engine/camera/camera.h"

namespace yf {

int32_t CreateCamera(CameraRegistry& cameras, const std::string& name, YFTimeline* timeline) {
    if (cameras.FindIdByName(name) != 0)
        return kResultExists;
    std::unique_ptr<YFCamera> camera(new (std::nothrow) YFCamera(timeline));
    if (!camera)
        return -3;
    return cameras.Register(camera, name) == 0 ? -1 : 1;
}

int32_t SetCurrentCamera(const CameraRegistry& cameras, int32_t& currentId, const std::string& name) {
    const int32_t id = cameras.FindIdByName(name);
    if (id == 0)
        return kResultNotFound;
    // Stored only after the name was found, so an unknown name leaves the previous camera current.
    currentId = id;
    return 1;
}

int32_t DeleteCamera(CameraRegistry& cameras, const std::string& name) {
    const int32_t id = cameras.FindIdByName(name);
    if (id == 0)
        return kResultNotFound;
    YFCamera* camera = cameras.FindById(id);
    if (!camera)
        return -1;
    cameras.Delete(camera);
    return 1;
}

YFCamera* GetCurrentCamera(const CameraRegistry& cameras, int32_t currentId) {
    return cameras.FindById(currentId);
}

} // namespace yf
