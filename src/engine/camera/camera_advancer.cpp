/*
 * Updates each camera in the registry to the given time, skipping null entries.
 */
#include "engine/camera/camera_advancer.h"

#include "engine/camera/camera.h"

void YFCameraAdvancer::OnTime(double time) {
    if (!m_pCameras)
        return;
    for (int32_t i = 0; i < m_pCameras->GetCount(); ++i)
        if (YFCamera* camera = m_pCameras->GetAt(i))
            camera->Update(time);
}
