#pragma once
#include "audio/sound.h"

class YFPcmSource;

// A sound that plays a wave record decoded into its buffer, and knows when that audio has run out.
class YFWaveSound : public YFSound {
public:
    // Rewinds the buffer and attaches the source when given.
    YFWaveSound(std::unique_ptr<yf::sound::Buffer> buffer, const yf::codec::WaveFormat& format,
                YFPcmSource* source);
    ~YFWaveSound() override;

    // Decodes the source into the whole buffer, silence after it.
    int32_t FillBuffer(yf::sound::Buffer* buffer, bool repeat) override;
    int32_t Play(uint32_t priority, uint32_t flags) override;
    // Playing, and (unless looping) its decoded audio has not yet run out.
    bool IsSoundPlaying() override;
    virtual int32_t FillFirstBuffer(bool repeat);

    // Detaches the current source (lowering its use count and stopping the sound), attaches the
    // new one (may be null) and rewinds. Deleting a source whose count fell to 0 is the owner's.
    void SetSource(YFPcmSource* source);
    YFPcmSource* GetSource() const { return m_pSource; }
    bool HasFinished();
    uint32_t GetFilledBytes() const { return m_nFilledBytes; }

private:
    YFPcmSource* m_pSource = nullptr; // not owned; its use count says it is held
    yf::codec::WaveFormat m_format;
    uint32_t m_nFilledBytes = 0;
    bool m_bLooping = false;
    bool m_bStarted = false;
};
