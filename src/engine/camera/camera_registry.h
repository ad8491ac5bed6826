#pragma once
#include <cstdint>
#include <string>

#include "base/object_registry.h"
#include "base/result_codes.h"

class YFCamera;
class YFTimeline;

// The engine's camera operations over its camera registry and current-camera id. They keep the
// engine from ever losing its current camera to a deletion.
namespace yf {

using CameraRegistry = YFObjectRegistry<YFCamera>;

// A camera with its defaults under the name, queueing on `timeline`; the current camera does
// not change. 1; -8 when the name is taken; -3 when it cannot be allocated; -1 when the
// registry refuses it (the camera is deleted).
int32_t CreateCamera(CameraRegistry& cameras, const std::string& name, YFTimeline* timeline);
// 1, or -6 when no camera has the name.
int32_t SetCurrentCamera(const CameraRegistry& cameras, int32_t& currentId, const std::string& name);
// Deletes the camera (its pending items go with it). Deleting the current camera makes "default"
// current, else the first other camera in registration order; the last camera is not deleted
// while it is current. 1; -6 when no camera has the name; -1 when its id has no object or it is
// the current and only camera.
int32_t DeleteCamera(CameraRegistry& cameras, int32_t& currentId, const std::string& name);
// The current camera, or null when the id names none.
YFCamera* GetCurrentCamera(const CameraRegistry& cameras, int32_t currentId);

} // namespace yf
