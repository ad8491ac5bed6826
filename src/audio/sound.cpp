/*
 * Manages the buffers behind one sound. Playing picks a buffer, restores it if the device lost it,
 * has FillBuffer() write the audio again and only then starts it. The buffers are owned here, and
 * pointers handed out by the getters are valid only as long as the sound lives.
 */
#include "audio/sound.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace yf::sound;

namespace {
// Restoring normally succeeds at once; a device that keeps the buffer lost is given up on.
constexpr int kRestoreAttempts = 500;
} // namespace

// A null buffer leaves the list empty and the size 0; Play(), Stop() and Reset() then return
// CO_E_NOTINITIALIZED.
YFSound::YFSound(std::unique_ptr<Buffer> buffer) {
    if (buffer) {
        m_nBufferSize = buffer->Size();
        m_buffers.push_back(std::move(buffer));
    }
}

YFSound::~YFSound() = default;

void YFSound::FillSilence(void* destination, uint32_t bytes, const yf::codec::WaveFormat& format) {
    std::memset(destination, format.bitsPerSample == 8 ? 128 : 0, bytes);
}

// The base class writes nothing and reports success; a derived class supplies the audio that
// Play() needs after a loss.
int32_t YFSound::FillBuffer(Buffer*, bool) {
    return S_OK;
}

Buffer* YFSound::GetBuffer(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_buffers.size())
        return nullptr;
    return m_buffers[static_cast<size_t>(index)].get();
}

Buffer* YFSound::Get3DBuffer(int32_t index) const {
    Buffer* buffer = GetBuffer(index);
    return buffer && buffer->Has3D() ? buffer : nullptr;
}

int32_t YFSound::RestoreBuffer(Buffer* buffer, bool* restored) {
    if (!buffer)
        return CO_E_NOTINITIALIZED;
    if (restored)
        *restored = false;
    uint32_t status = 0;
    Result rc = buffer->GetStatus(&status);
    if (Failed(rc))
        return rc;
    // S_FALSE is not negative, so Play() does not take it for a failure and goes on without
    // refilling.
    if ((status & DSBSTATUS_BUFFERLOST) == 0)
        return S_FALSE;
    for (int attempt = 0;; ++attempt) {
        rc = buffer->Restore();
        if (!Failed(rc))
            break;
        if (attempt >= kRestoreAttempts)
            return rc;
        // Only a buffer that is still lost waits before the next try. The calling thread can be
        // held for about 5 seconds, 500 waits of 10 ms.
        if (rc == DSERR_BUFFERLOST)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (restored)
        *restored = true;
    return S_OK;
}

int32_t YFSound::Play(uint32_t, uint32_t flags) {
    if (m_buffers.empty())
        return CO_E_NOTINITIALIZED;
    // With several buffers a free one is taken; the system makes one per sound.
    Buffer* buffer = m_buffers.front().get();
    // If every buffer is playing, the first one stays chosen.
    for (auto& b : m_buffers) {
        uint32_t status = 0;
        if (!Failed(b->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) == 0) {
            buffer = b.get();
            break;
        }
    }
    bool restored = false;
    Result rc = RestoreBuffer(buffer, &restored);
    if (Failed(rc))
        return rc;
    // Restoring brings back the memory but not its contents, so the audio is written again before
    // playing.
    if (restored) {
        rc = FillBuffer(buffer, false);
        if (Failed(rc))
            return rc;
        for (auto& b : m_buffers)
            b->SetCurrentPosition(0);
    }
    return buffer->Play(flags);
}

int32_t YFSound::Stop() {
    if (m_buffers.empty())
        return CO_E_NOTINITIALIZED;
    // A failure does not end the loop: the remaining buffers are still stopped, and the last error
    // is returned.
    Result result = S_OK;
    for (auto& b : m_buffers) {
        Result rc = b->Stop();
        if (Failed(rc))
            result = rc;
    }
    return result;
}

int32_t YFSound::Reset() {
    if (m_buffers.empty())
        return CO_E_NOTINITIALIZED;
    Result result = S_OK;
    for (auto& b : m_buffers) {
        Result rc = b->SetCurrentPosition(0);
        if (Failed(rc))
            result = rc;
    }
    return result;
}

bool YFSound::IsSoundPlaying() {
    if (m_buffers.empty())
        return false;
    uint32_t status = 0;
    return !Failed(m_buffers.front()->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}
