/*
 * Plays a PCM source that is decoded once into the sound buffer, and works out from the play
 * cursor when the audio has run out. FillBuffer records how many bytes were real audio, and
 * HasFinished measures the cursor against that count. The source is shared by use count, raised on
 * attaching and lowered on detaching. SetSource does not decode, so FillBuffer has to follow it
 * before the new source can be heard.
 */
#include "audio/wave_sound.h"

#include "audio/wave_file.h"

using namespace yf::sound;

namespace {
// Half a second of the system's 88,200-byte-per-second sounds: the margin after the decoded
// audio before a sound counts as finished.
constexpr uint32_t kFinishMargin = 44100;
} // namespace

YFWaveSound::YFWaveSound(std::unique_ptr<Buffer> buffer, const yf::codec::WaveFormat& format,
                         YFPcmSource* source)
    : YFSound(std::move(buffer)), m_format(format) {
    if (Buffer* b = GetBuffer(0))
        b->SetCurrentPosition(0);
    if (source) {
        m_pSource = source;
        ++m_pSource->m_nUseCount;
    }
}

YFWaveSound::~YFWaveSound() {
    if (m_pSource)
        --m_pSource->m_nUseCount;
}

int32_t YFWaveSound::FillBuffer(Buffer* buffer, bool) {
    if (!buffer || !m_pSource)
        return CO_E_NOTINITIALIZED;
    Result rc = RestoreBuffer(buffer, nullptr);
    if (Failed(rc))
        return rc;
    void* data = nullptr;
    uint32_t bytes = 0;
    rc = buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, true);
    if (Failed(rc))
        return rc;
    uint32_t written = 0;
    rc = m_pSource->DecodeToPcm(static_cast<uint8_t*>(data), bytes, &m_format, &written);
    if (Failed(rc)) {
        // The buffer is locked by now, so this way out must unlock it too; the filled count keeps
        // its earlier value.
        buffer->Unlock();
        return rc;
    }
    if (written < bytes)
        FillSilence(static_cast<uint8_t*>(data) + written, bytes - written, m_format);
    m_nFilledBytes = written;
    buffer->Unlock();
    return S_OK;
}

int32_t YFWaveSound::FillFirstBuffer(bool repeat) {
    return FillBuffer(GetBuffer(0), repeat);
}

int32_t YFWaveSound::Play(uint32_t priority, uint32_t flags) {
    Result rc = YFSound::Play(priority, flags);
    // Set even when the start fails, so that HasFinished reports a sound resting at 0 as finished
    // instead of still waiting to start.
    m_bStarted = true;
    if (!Failed(rc))
        m_bLooping = (flags & DSBPLAY_LOOPING) != 0;
    return rc;
}

void YFWaveSound::SetSource(YFPcmSource* source) {
    if (m_pSource) {
        --m_pSource->m_nUseCount;
        Stop();
    }
    m_pSource = source;
    if (m_pSource)
        ++m_pSource->m_nUseCount;
    m_bStarted = false;
    if (Buffer* b = GetBuffer(0))
        b->SetCurrentPosition(0);
}

bool YFWaveSound::HasFinished() {
    Buffer* buffer = GetBuffer(0);
    if (!m_pSource || !buffer)
        return true;
    if (m_bLooping)
        return false;
    uint32_t play = 0;
    if (Failed(buffer->GetCurrentPosition(&play, nullptr)))
        return false;
    // With 88200 bytes filled, the sound is finished once the cursor passes 132300. A buffer too
    // short to reach that point is caught by its last byte here, or by the cursor resting at 0
    // below.
    if (play > m_nFilledBytes + kFinishMargin || play == GetBufferSize() - 1)
        return true;
    // A played-once buffer that came to its end rests at 0; one that has only just been started
    // also reads 0, but is still playing.
    if (play == 0 && m_bStarted) {
        uint32_t status = 0;
        return Failed(buffer->GetStatus(&status)) || (status & DSBSTATUS_PLAYING) == 0;
    }
    return false;
}

bool YFWaveSound::IsSoundPlaying() {
    if (!YFSound::IsSoundPlaying())
        return false;
    if (m_bLooping)
        return true;
    return !HasFinished();
}
