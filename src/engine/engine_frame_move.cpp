// One frame's move: the timeline of character and camera items, the input events, and the view
// of the current camera.
#include "app/input_device.h"
#include "engine/camera.h"
#include "engine/engine.h"

int32_t YF3DEngine::FrameMove() {
    const double t = GetMotionTime();
    m_timeline.SetNow(t);
    m_timeline.Advance();

    YFInputDevice& input = GetInputDevice();
    input.PollKeyboard();
    YFInputEvent event;
    while (input.PopMouseEvent(event)) {
    }

    if (YFCamera* camera = GetCurrentCamera()) {
        camera->m_fNow = static_cast<float>(t);
        if (m_pDevice)
            camera->ApplyView(*m_pDevice);
    }
    return 0;
}
