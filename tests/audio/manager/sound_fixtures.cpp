/*
 * Builds what the sound tests run on: a sine tone computed in memory and packed as a stored wave
 * record, and a manager already initialized on a null device.
 */
#include "sound_fixtures.h"

#include <cmath>

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "audio/wave_file.h"
#include "platform/codec/wave_format.h"
#include "platform/sound/sound_system.h"
#include "record_bytes.h"

namespace yf::test {

std::vector<uint8_t> ToneRecord(double seconds, int amplitude) {
    const size_t count = static_cast<size_t>(seconds * 44100.0);
    std::vector<uint8_t> pcm(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // At 44100 samples a second, 0.0627 radians per sample is a tone of about 440 Hz.
        const auto s = static_cast<int16_t>(amplitude * std::sin(static_cast<double>(i) * 0.0627));
        // 16-bit PCM stores the low byte first: -2 becomes FE FF.
        pcm[2 * i] = static_cast<uint8_t>(s & 0xFF);
        pcm[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
    }
    YFWaveFile record;
    record.SetData(yf::codec::WaveFormat::Pcm(1, 44100, 16), std::move(pcm));
    return StoreRecord(record);
}

std::unique_ptr<YFSoundManager> NullDeviceManager(int32_t algorithm) {
    auto manager = std::make_unique<YFSoundManager>();
    manager->m_nPositionSleepFirst = 0;
    manager->m_nPositionSleepSecond = 0;
    EXPECT_EQ(1, manager->InitializeOn(yf::sound::OpenNullDevice(true), algorithm, true));
    return manager;
}

} // namespace yf::test
