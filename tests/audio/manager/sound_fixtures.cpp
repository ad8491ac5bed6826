#include "sound_fixtures.h"

#include <cmath>

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "audio/wave_file.h"
#include "io/binary_archive.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_writer.h"
#include "platform/codec/wave_format.h"
#include "platform/sound/sound_system.h"

namespace yf::test {

std::vector<uint8_t> ToneRecord(double seconds, int amplitude) {
    const size_t count = static_cast<size_t>(seconds * 44100.0);
    std::vector<uint8_t> pcm(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const auto s = static_cast<int16_t>(amplitude * std::sin(static_cast<double>(i) * 0.0627));
        pcm[2 * i] = static_cast<uint8_t>(s & 0xFF);
        pcm[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
    }
    YFWaveFile record;
    record.SetData(yf::codec::WaveFormat::Pcm(1, 44100, 16), std::move(pcm));
    MemoryFile file = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        EXPECT_EQ(1, record.Serialize(archive));
    }
    return file.Bytes();
}

SoundGameFolder::SoundGameFolder(const std::map<std::string, std::vector<uint8_t>>& members) {
    yf::PackWriter writer;
    for (const auto& [name, data] : members)
        EXPECT_TRUE(writer.AddMember(name, data));
    m_dir.Write("data/.keep", std::string());
    std::string error;
    EXPECT_TRUE(writer.Write(m_dir.File("data/snd.pak"), &error)) << error;
    yf::SetGameRoot(m_dir.Path());
    YFPackManager::Instance().Clear();
}

SoundGameFolder::~SoundGameFolder() {
    YFPackManager::Instance().Clear();
    yf::SetGameRoot("");
}

std::unique_ptr<YFSoundManager> NullDeviceManager(int32_t algorithm) {
    auto manager = std::make_unique<YFSoundManager>();
    manager->m_nPositionSleepFirst = 0;
    manager->m_nPositionSleepSecond = 0;
    EXPECT_EQ(1, manager->InitializeOn(yf::sound::OpenNullDevice(true), algorithm, true));
    return manager;
}

} // namespace yf::test
