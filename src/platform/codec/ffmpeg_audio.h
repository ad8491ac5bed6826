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
// Each frame is converted as what it is: a frame whose channel layout, sample format or rate
// differs from the frame before it (a damaged stream, or one that really changes part-way) sets
// the conversion up again for it, after the samples still held for the old shape are put out.
// Frames that cannot be converted (a rate the resampler does not take, no channels or more than
// the converter handles, an unknown sample format) are refused: Append fails and puts out nothing
// for them.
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
    // The conversion is set up for frames of this one's layout, sample format and rate.
    bool SetUpFor(const AVFrame* frame) const;
    // Converts `samples` samples of `in` (null: what the converter holds) onto the end of *out.
    bool Convert(const uint8_t** in, int samples, std::vector<uint8_t>* out);
    void Reset();

    int m_rate, m_channels, m_bits;
    SwrContext* m_swr = nullptr;
    // The input shape m_swr was set up for.
    AVChannelLayout m_inLayout{};
    int m_inFormat = -1;
    int m_inRate = 0;
};

} // namespace yf::codec
