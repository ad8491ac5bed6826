// The sound manager's channels: music, voice, effect buffers with their cache, looping effect;
// and the reading of wave records from the sound pack or the loose files.
#include <algorithm>

#include "audio/sound_device.h"
#include "audio/sound_manager.h"
#include "audio/streaming_sound.h"
#include "audio/wave_file.h"
#include "audio/wave_sound.h"
#include "audio/wma_reader_callback.h"
#include "io/pack_or_loose.h"
#include "platform/sound/sound_system.h"

using namespace yf::sound;
using yf::codec::WaveFormat;

namespace {
// Music buffers: never 3D, never forced to software; six notification blocks.
constexpr uint32_t kBGMFlags =
    DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
constexpr int32_t kBGMNotifyCount = 6;
} // namespace

// ---- BGM ----

int32_t YFSoundManager::OpenBGM(const std::string& folder, const std::string& fileName, int32_t mode) {
    if (!m_pDevice)
        return -1;
    std::unique_ptr<YFStreamingSound> old;
    {
        // The refill in progress finishes first; later notifications find no music.
        std::lock_guard<std::mutex> bgm(m_bgmLock);
        old = std::move(m_pBGM);
    }
    if (old) {
        old->Stop();
        old->Reset();
        old.reset();
    }
    std::string dir = folder;
    while (!dir.empty() && dir.back() == '\\')
        dir.pop_back();
    // A game path: the reader resolves it inside the game folder.
    const std::string path = "data\\" + dir + "\\" + fileName;

    auto reader = std::make_unique<YFWmaReaderCallback>();
    if (reader->Open(path.c_str()) < 0)
        return -1;
    const uint32_t align = std::max<uint32_t>(reader->m_outputFormat.blockAlign, 1);
    uint32_t notifySize = reader->m_outputFormat.samplesPerSec * align / 3;
    notifySize -= notifySize % align;
    double loopStart = 0.0, loopEnd = 9999.0;
    ReadWmaLoopPoints(path.c_str(), &loopStart, &loopEnd);

    std::unique_ptr<YFStreamingSound> sound;
    if (Failed(m_pDevice->CreateStreamingSound(&sound, path.c_str(), mode, loopStart, loopEnd, kBGMFlags,
                                               Algorithm3D::Default, kBGMNotifyCount, notifySize,
                                               m_pNotifyEvent.get(), std::move(reader))) ||
        !sound)
        return -1;
    {
        std::lock_guard<std::mutex> bgm(m_bgmLock);
        // A signal the old music left must not refill the new one before it starts.
        m_pNotifyEvent->Reset();
        m_pBGM = std::move(sound);
    }
    m_fBGMFade = 0.0f;
    ApplyChannel(Channel::kBGM);
    return 1;
}

int32_t YFSoundManager::StartBGM() {
    if (!m_pBGM)
        return -1;
    if (Failed(m_pBGM->Reset()) || Failed(m_pBGM->FillBuffer(m_pBGM->GetBuffer(0), false)))
        return -1;
    ApplyChannel(Channel::kBGM);
    return Failed(m_pBGM->Play(0, DSBPLAY_LOOPING)) ? -1 : 1;
}

int32_t YFSoundManager::StopBGM() {
    if (m_pBGM)
        m_pBGM->Stop();
    return 1;
}

// ---- Voice ----

int32_t YFSoundManager::LoadVoice(const std::string& folder, const std::string& fileName) {
    if (LoadWave(m_pVoiceRecord.get(), "voice", folder, fileName) < 0) {
        // A voice that cannot be read leaves no trace of the one before: its length and loudness
        // would stand for a voice that never plays.
        m_pVoiceRecord->Clear();
        m_pVoiceRecord->m_fLength = 0.0f;
        return -1;
    }
    m_fVoiceFade = 0.0f;
    return 1;
}

int32_t YFSoundManager::StartVoice() {
    if (m_pVoice) {
        m_pVoice->Stop();
        m_pVoice->Reset();
    }
    if (m_pVoiceRecord->m_formatBlock.empty() || m_pVoiceRecord->m_dataBlock.empty() || !m_pVoice)
        return -1;
    ApplyChannel(Channel::kVoice);
    m_pVoice->SetSource(m_pVoiceRecord.get());
    ApplyPosition(m_pVoice.get(), m_fVoicePos, m_bVoiceHeadRelative);
    m_pVoice->FillFirstBuffer(false);
    m_pVoice->Play(0, 0);
    ApplyPosition(m_pVoice.get(), m_fVoicePos, m_bVoiceHeadRelative);
    return 1;
}

int32_t YFSoundManager::StopVoice() {
    if (!m_pVoice)
        return -1;
    return Failed(m_pVoice->Stop()) ? -1 : 1;
}

bool YFSoundManager::IsVoicePlaying() {
    return m_pVoice && m_pVoice->IsSoundPlaying();
}

int32_t YFSoundManager::GetVoiceLevel(float t) const {
    return m_pVoiceRecord ? m_pVoiceRecord->GetLevelAt(t) : -1;
}

float YFSoundManager::GetVoiceLength() const {
    return m_pVoiceRecord ? m_pVoiceRecord->GetLength() : 0.0f;
}

// ---- SE ----

int32_t YFSoundManager::FindSE(int32_t stamp) const {
    for (int32_t i = 0; i < kSECount; ++i)
        if (m_pSE[i] && m_nSEStamp[i] == stamp)
            return i;
    return -1;
}

void YFSoundManager::PruneCache() {
    std::erase_if(m_cache, [](const CacheEntry& e) { return !e.record || e.record->m_nUseCount <= 0; });
}

int32_t YFSoundManager::LoadSE(const std::string& folder, const std::string& fileName, int32_t* stamp) {
    if (!m_pDevice)
        return -1;
    // A free or finished buffer first, else an unused one, else the oldest.
    int32_t chosen = -1;
    for (int32_t i = 0; i < kSECount && chosen < 0; ++i)
        if (m_pSE[i] && (m_nSEStamp[i] == 0 || m_pSE[i]->HasFinished()))
            chosen = i;
    if (chosen < 0) {
        for (int32_t i = 0; i < kSECount && chosen < 0; ++i)
            if (m_nSEStamp[i] == 0)
                chosen = i;
        if (chosen < 0) {
            chosen = 0;
            for (int32_t i = 1; i < kSECount; ++i)
                if (m_nSEStamp[i] < m_nSEStamp[chosen])
                    chosen = i;
        }
    }
    YFWaveSound* sound = m_pSE[chosen].get();
    if (!sound)
        return -1;

    YFWaveFile* record = nullptr;
    for (CacheEntry& e : m_cache)
        if (e.record && e.fileName == fileName) {
            record = e.record.get();
            break;
        }
    if (record) {
        sound->SetSource(record);
        sound->FillFirstBuffer(false);
        PruneCache();
    } else {
        sound->SetSource(nullptr);
        m_nSEStamp[chosen] = 0;
        PruneCache();
        auto loaded = std::make_unique<YFWaveFile>();
        loaded->m_fLeadingSilence = kLeadingSilence;
        if (LoadWave(loaded.get(), "", folder, fileName) < 0)
            return -1;
        sound->SetSource(loaded.get());
        sound->FillFirstBuffer(false);
        m_cache.push_back(CacheEntry{std::move(loaded), fileName});
    }
    m_nSEStamp[chosen] = m_nNextStamp;
    if (stamp)
        *stamp = m_nNextStamp;
    ++m_nNextStamp;
    return 1;
}

int32_t YFSoundManager::StartSE(int32_t stamp) {
    const int32_t i = stamp <= 0 ? -1 : FindSE(stamp);
    if (i < 0)
        return -1;
    Mute(m_pSE[i].get());
    if (Failed(m_pSE[i]->Play(0, 0)))
        return -1;
    ApplyPosition(m_pSE[i].get(), m_fSEPos[i], m_bSEHeadRelative[i]);
    ApplySE(i);
    return 1;
}

int32_t YFSoundManager::StopAllSE() {
    for (auto& se : m_pSE) {
        if (!se)
            return -1;
        if (se->IsSoundPlaying())
            se->Stop();
    }
    return 1;
}

// ---- Loop SE ----

int32_t YFSoundManager::LoadLoopSE(const std::string& folder, const std::string& fileName) {
    m_pLoopSE.reset();
    if (!m_pDevice || !m_pLoopSERecord)
        return -1;
    if (LoadWave(m_pLoopSERecord.get(), "", folder, fileName) < 0)
        return -1;
    m_fLoopSEFade = 0.0f;
    uint32_t rate = 44100;
    if (!m_pLoopSERecord->m_formatBlock.empty()) {
        WaveFormat stored;
        if (WaveFormat::FromBytes(m_pLoopSERecord->m_formatBlock, &stored))
            rate = stored.samplesPerSec;
    }
    const WaveFormat format = WaveFormat::Pcm(1, rate, 16);
    uint32_t size = 0;
    if (Failed(m_pLoopSERecord->GetDecodedSize(&format, &size)) || size == 0)
        return -1;
    size = std::min(size, kLoopSEMaxBytes);
    if (Failed(m_pDevice->CreateSound(&m_pLoopSE, size, &format, nullptr, BufferFlags(), Algorithm())))
        m_pLoopSE.reset();
    return 1;
}

int32_t YFSoundManager::StartLoopSE() {
    if (m_pLoopSE) {
        m_pLoopSE->Stop();
        m_pLoopSE->Reset();
    }
    if (m_pLoopSERecord->m_formatBlock.empty() || m_pLoopSERecord->m_dataBlock.empty() || !m_pLoopSE)
        return -1;
    Mute(m_pLoopSE.get());
    m_pLoopSE->SetSource(m_pLoopSERecord.get());
    if (Failed(m_pLoopSE->FillFirstBuffer(false)))
        return -1;
    m_pLoopSE->Play(0, DSBPLAY_LOOPING);
    ApplyPosition(m_pLoopSE.get(), m_fLoopSEPos, m_bLoopSEHeadRelative);
    ApplyChannel(Channel::kLoopSE);
    return 1;
}

int32_t YFSoundManager::StopLoopSE() {
    if (!m_pLoopSE)
        return -1;
    return Failed(m_pLoopSE->Stop()) ? -1 : 1;
}

bool YFSoundManager::IsLoopSEPlaying() {
    return m_pLoopSE && m_pLoopSE->IsSoundPlaying();
}

// ---- Records ----

int32_t LoadWave(YFSerializable* record, const std::string& directory, const std::string& subDirectory,
                 const std::string& fileName) {
    if (!record)
        return -1;
    std::string member = directory.empty() ? std::string() : directory + "\\";
    member += subDirectory + "\\" + fileName;
    yf::PackOrLoose where;
    where.packPath = "data\\snd.pak";
    where.memberName = member;
    where.loosePath = "data\\" + member;
    where.log.fileOpenFailed = nullptr; // only the pack's line is written
    return yf::LoadFromPackOrLoose(where,
                                   [record](YFBinaryArchive& archive) { return record->Serialize(archive); });
}
