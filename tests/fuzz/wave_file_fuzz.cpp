// A wave record: loaded as the sound manager loads it, sized as a loop sound (at its own rate,
// 16-bit mono) and decoded as a sound effect.
#include <vector>

#include "audio/sound_manager.h"
#include "audio/wave_file.h"
#include "fuzz_support.h"

using yf::codec::WaveFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile("data/se/fuzz.wvc", data, size);
    YFWaveFile record;
    record.m_fLeadingSilence = 0.05f;
    if (LoadWave(&record, "", "se", "fuzz.wvc") < 1)
        return 0;
    WaveFormat stored;
    if (WaveFormat::FromBytes(record.m_formatBlock, &stored)) {
        const WaveFormat loop = WaveFormat::Pcm(1, stored.samplesPerSec, 16);
        uint32_t decoded = 0;
        record.GetDecodedSize(&loop, &decoded);
    }
    const WaveFormat effect = WaveFormat::Pcm(2, 22050, 16);
    std::vector<uint8_t> buffer(64 * 1024);
    uint32_t written = 0;
    record.DecodeToPcm(buffer.data(), static_cast<uint32_t>(buffer.size()), &effect, &written);
    record.GetLevelAt(0.5f);
    return 0;
}
