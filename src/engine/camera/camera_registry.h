#pragma once
#include <cstdint>
#include <string>

#include "base/object_registry.h"
#include "base/result_codes.h"

class YFCamera;
class YFTimeline;

// The engine's camera operations over its camera registry and current-camera id.
namespace yf {

using CameraRegistry = YFObjectRegistry<YFCamera>;

// A camera with its defaults under the name, queueing on `timeline`; the current camera does
// not change. 1; -8 when the name is taken; -3 when it cannot be allocated; -1 when the
// registry refuses it (the camera is deleted).
int32_t CreateCamera(CameraRegistry& cameras, const std::string& name, YFTimeline* timeline);
// 1, or -6 when no camera has the name.
int32_t SetCurrentCamera(const CameraRegistry& cameras, int32_t& currentId, const std::string& name);
// Deletes the camera (its pending items go with it). The current-camera id is not touched: after
// the current camera is deleted it names no camera until another is made current, and every
// reader of the current camera then goes without one. 1; -6 when no camera has the name; -1 when
// its id has no object.
int32_t DeleteCamera(CameraRegistry& cameras, const std::string& name);
// The current camera, or null when the id names none.
YFCamera* GetCurrentCamera(const CameraRegistry& cameras, int32_t currentId);

} // namespace yf
