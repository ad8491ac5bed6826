#pragma once
#include <cstdint>

#include "platform/math/vector.h"
#include "runtime/timeline.h"

class YFCamera;

// One timed change of a camera's values. The camera is the item's owner on the timeline.
class YFCameraTimelineItem : public YFTimelineItem {
public:
    enum Type : int32_t {
        kSetPos = 1,
        kGotoPos = 2,
        kSetMovement = 3,
        kSetLoop = 4,
        kSetLookingTarget = 6,
        kSetTargetMovement = 9,
        kSetTargetPos = 10,
        kSetTargetGotoPos = 11,
    };

    YFCameraTimelineItem(YFCamera* camera, int32_t type, const yf::math::Vector3& data, float duration);

    void Run() override;

    int32_t m_nType;
    float m_fDuration;
    yf::math::Vector3 m_vData;
    YFCamera* m_pCamera; // not owned
};
