#pragma once
#include "base/object_registry.h"

class YFEffectObject;
class YFLandscape;

// What the world's objects need of the engine root beyond its scene services: the registry every
// running effect is drawn from and the map. The engine root implements it.
class YFWorldServices {
public:
    virtual ~YFWorldServices() = default;

    virtual YFObjectRegistry<YFEffectObject>& GetEffects() = 0;
    // Null without a texture manager at construction and after the clean-up.
    virtual YFLandscape* GetLandscape() const = 0;
};

// The engine root's world services: null exactly while there is no engine root.
YFWorldServices* GetWorldServices();
// Set by the engine root whenever the current root changes (null when it goes).
void SetWorldServices(YFWorldServices* services);
