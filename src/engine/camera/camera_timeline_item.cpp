/*
 * Applies one stored change to its camera when the item is run. The type selects the field to
 * write; the two goto types turn a destination and a duration into a velocity and leave the motion
 * itself to the camera's steps.
 */
#include "engine/camera/camera_timeline_item.h"

#include "engine/camera/camera.h"

namespace {

yf::math::Vector3 Divide(const yf::math::Vector3& v, float d) {
    return {v.x / d, v.y / d, v.z / d};
}

} // namespace

YFCameraTimelineItem::YFCameraTimelineItem(YFCamera* camera, int32_t type, const yf::math::Vector3& data,
                                           float duration)
    : m_nType(type), m_fDuration(duration), m_vData(data), m_pCamera(camera) {
    // The camera's destructor removes its pending items by this owner.
    m_pOwner = camera;
}

void YFCameraTimelineItem::Run() {
    YFCamera* camera = m_pCamera;
    if (!camera)
        return;
    switch (m_nType) {
    case kSetPos:
        camera->m_vPosition = m_vData;
        break;
    case kGotoPos:
        // The velocity is taken from where the camera is when the item runs; it keeps moving
        // past the point until another item changes it.
        if (m_fDuration == 0.0f) {
            // A zero duration is a jump: it avoids the division, and clearing the velocity keeps
            // the camera there.
            camera->m_vPosition = m_vData;
            camera->m_vVelocity = yf::math::Vector3();
        } else {
            // From (0,0,0) to (10,0,0) in 2 seconds gives (5,0,0).
            camera->m_vVelocity = Divide(m_vData - camera->m_vPosition, m_fDuration);
        }
        break;
    case kSetMovement:
        camera->m_vVelocity = m_vData;
        break;
    case kSetLoop:
        // A zero vector ends the circling, since Step then leaves the velocity unturned.
        camera->m_vLoop = m_vData;
        break;
    case kSetLookingTarget:
        camera->m_nLookMode = YFCamera::kLookAtTarget;
        break;
    case kSetTargetMovement:
        camera->m_vTargetVelocity = m_vData;
        break;
    case kSetTargetPos:
        camera->m_vTarget = m_vData;
        break;
    case kSetTargetGotoPos:
        if (m_fDuration == 0.0f) {
            camera->m_vTarget = m_vData;
            camera->m_vTargetVelocity = yf::math::Vector3();
        } else {
            camera->m_vTargetVelocity = Divide(m_vData - camera->m_vTarget, m_fDuration);
        }
        break;
    default:
        break;
    }
}
