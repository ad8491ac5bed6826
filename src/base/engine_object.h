#pragma once

// The base of what the engine's registries own and delete (cameras, characters, the sound
// controller). It lives here, under every layer, so that the parts below the engine root can
// derive from it without reaching up to the root.
class YFEngineObject {
public:
    virtual ~YFEngineObject() = default;
};
