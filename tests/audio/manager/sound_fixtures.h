#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game_folder.h"

class YFSoundManager;

namespace yf::test {

// A stored wave record of a mono 44.1 kHz tone (PCM) lasting `seconds`.
std::vector<uint8_t> ToneRecord(double seconds, int amplitude = 8000);

// A game folder with data\snd.pak holding the given members, set as the game root for the
// fixture's life.
class SoundGameFolder : public GameFolder {
public:
    explicit SoundGameFolder(const std::map<std::string, std::vector<uint8_t>>& members) {
        WritePack("data/snd.pak", Members(members.begin(), members.end()));
    }
};

// A sound manager on a null device with a manual clock and no pauses in 3D positioning.
std::unique_ptr<YFSoundManager> NullDeviceManager(int32_t algorithm = 2);

} // namespace yf::test
