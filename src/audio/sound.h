#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/codec/wave_format.h"
#include "platform/sound/sound_system.h"

// One secondary sound buffer (the system makes exactly one per sound): restored after a loss,
// played, stopped and asked for its status. Results are the sound layer's codes (negative =
// failure).
class YFSound {
public:
    explicit YFSound(std::unique_ptr<yf::sound::Buffer> buffer);
    virtual ~YFSound();
    YFSound(const YFSound&) = delete;
    YFSound& operator=(const YFSound&) = delete;

    // Writes the sound's audio into the buffer (every caller passes repeat = false).
    virtual int32_t FillBuffer(yf::sound::Buffer* buffer, bool repeat);
    // Restores a lost buffer (refilling and rewinding it), then plays it.
    virtual int32_t Play(uint32_t priority, uint32_t flags);
    virtual int32_t Stop();
    virtual bool IsSoundPlaying();

    // The buffer, or its 3D side (the same buffer when made with 3D control); null beyond the count.
    yf::sound::Buffer* GetBuffer(int32_t index) const;
    yf::sound::Buffer* Get3DBuffer(int32_t index) const;
    // Play position 0.
    int32_t Reset();
    // S_FALSE when the buffer was not lost; else restores it (retrying while it stays lost) and
    // sets *restored.
    int32_t RestoreBuffer(yf::sound::Buffer* buffer, bool* restored);

    uint32_t GetBufferSize() const { return m_nBufferSize; }

    // Silence of the format: 128 for 8-bit samples, 0 otherwise.
    static void FillSilence(void* destination, uint32_t bytes, const yf::codec::WaveFormat& format);

protected:
    std::vector<std::unique_ptr<yf::sound::Buffer>> m_buffers;
    uint32_t m_nBufferSize = 0;
};
