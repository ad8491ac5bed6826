#pragma once
#include <map>
#include <string>

#include "base/object_registry.h"
#include "runtime/timeline.h"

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
    // One run-log line per character whose line changed since the last call, in registration
    // order: "char NAME x=.. y=.. z=.. dir=.. anim=..", with y where the frame placed it, the
    // direction in degrees and the sequence shown at time t. Nothing while no run log is open.
    void WriteRunLog(double t);

private:
    std::map<std::string, std::string> m_loggedLines; // by character name
};
