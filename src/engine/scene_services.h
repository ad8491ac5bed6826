#pragma once
#include "platform/math/matrix.h"

class YFCamera;
class YFHeightMap;
class YFSceneNode;
class YFTimeline;

// What the render parts, the world's objects and the windows need of the engine root that
// composes them: its clocks, its timeline, the current camera, the scene traversal of this frame
// and a few scene settings. The engine root implements it, so the parts below reach the engine
// through this interface and never include the root's own header.
class YFSceneServices {
public:
    virtual ~YFSceneServices() = default;

    // The motion clock (animations, characters, cameras, effects) and the game clock (windows,
    // messages, waits), in seconds.
    virtual double GetMotionTime() const = 0;
    virtual double GetGameTime() const = 0;
    // Both clocks jump at least this many seconds at the next clock update.
    virtual void ExtendTimeJump(float seconds) = 0;
    // The character and camera items, on the motion clock.
    virtual YFTimeline& GetTimeline() = 0;
    // Null only while there is no camera at all.
    virtual YFCamera* GetCurrentCamera() const = 0;
    virtual const yf::math::Matrix& GetViewMatrix() const = 0;
    // Hands a node to the scene traversal of this frame.
    virtual void QueueSceneNode(YFSceneNode* node, const yf::math::Matrix& matrix) = 0;
    // True between the creation and the deletion of the device's objects.
    virtual bool AreDeviceObjectsReady() const = 0;
    // The loaded map's heights, or null.
    virtual YFHeightMap* GetHeightMap() const = 0;
    // The angle (radians) the characters' shadows fall at.
    virtual float GetShadowDirection() const = 0;
};

// The engine root's scene services: null exactly while there is no engine root.
YFSceneServices* GetSceneServices();
// Set by the engine root whenever the current root changes (null when it goes).
void SetSceneServices(YFSceneServices* services);
