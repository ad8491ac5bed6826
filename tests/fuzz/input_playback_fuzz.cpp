// An input playback file (switch --input-playback): read and each event described for the run log.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/input/input_playback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile("playback.txt", data, size);
    std::vector<yf::platform::PlaybackEvent> events;
    std::string error;
    if (!yf::platform::LoadInputPlayback(yf::fuzz::GameFolder() + "/playback.txt", events, error))
        return 0;
    for (const auto& event : events)
        yf::platform::DescribePlaybackEvent(event);
    return 0;
}
