#pragma once
#include "base/object_registry.h"
#include "runtime/timeline.h"

class YFCamera;

// Listener of the engine's timeline: advances every camera to each time the timeline reaches,
// so a camera has moved exactly to the time of one of its items when the item acts.
class YFCameraAdvancer : public YFTimelineListener {
public:
    explicit YFCameraAdvancer(const YFObjectRegistry<YFCamera>* cameras = nullptr) : m_pCameras(cameras) {}

    void SetCameras(const YFObjectRegistry<YFCamera>* cameras) { m_pCameras = cameras; }
    // Update(time) of every camera, in registration order.
    void OnTime(double time) override;

private:
    const YFObjectRegistry<YFCamera>* m_pCameras;
};
