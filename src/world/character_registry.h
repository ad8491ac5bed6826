#pragma once
#include <string>

#include "app/timeline.h"
#include "base/object_registry.h"

class YFCharacterObject;
class YFGameData;

// Every character of the engine, by id and name, owned. Also a listener of the engine's
// timeline: the characters have moved exactly up to the due time of each timed item before the
// item acts.
class YFCharacterRegistry : public YFTimelineListener, public YFObjectRegistry<YFCharacterObject> {
public:
    YFCharacterRegistry();
    ~YFCharacterRegistry() override;

    // Update(time).
    void OnTime(double time) override;
    // Advance(t) of every active character, in registration order.
    void Update(double t);
    // The animation data of every character.
    void SetAnimData(YFGameData* gameData);
};
