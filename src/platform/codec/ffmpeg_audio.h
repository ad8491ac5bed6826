#pragma once
// Shared FFmpeg helpers of the codec area (platform-internal).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/wave_format.h"

namespace yf::codec {

// True for a sample rate the resampler takes (kMinSampleRate..kMaxSampleRate). A file's header
// may claim any rate; resampling one of gigahertz would keep a decoder busy for minutes on
// gigabytes of filter and output, one of a few hertz would blow a short file up the same way.
bool SampleRateTaken(int rate);
// "the sample rate N Hz lies outside 1000..200000 Hz", for the refusal of a file.
std::string SampleRateRefusal(int rate);

// Resamples decoded frames into interleaved PCM of a fixed rate, channel count and 8/16 bits.
// Frames whose rate the resampler does not take are refused (Append fails).
class PcmResampler {
public:
    PcmResampler(int rate, int channels, int bits) : m_rate(rate), m_channels(channels), m_bits(bits) {}
    ~PcmResampler();
    PcmResampler(const PcmResampler&) = delete;
    PcmResampler& operator=(const PcmResampler&) = delete;

    // Appends the frame's samples (null frame: what the resampler still holds). False on failure.
    bool Append(const AVFrame* frame, std::vector<uint8_t>* out);

private:
    bool Setup(const AVFrame* frame);
    int m_rate, m_channels, m_bits;
    SwrContext* m_swr = nullptr;
};

} // namespace yf::codec
