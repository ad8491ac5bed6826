#include "platform/codec/ffmpeg_audio.h"

namespace yf::codec {

bool SampleRateTaken(int rate) {
    return rate >= static_cast<int>(kMinSampleRate) && rate <= static_cast<int>(kMaxSampleRate);
}

std::string SampleRateRefusal(int rate) {
    return "the sample rate " + std::to_string(rate) + " Hz lies outside " + std::to_string(kMinSampleRate) +
           ".." + std::to_string(kMaxSampleRate) + " Hz";
}

PcmResampler::~PcmResampler() {
    swr_free(&m_swr);
}

bool PcmResampler::Setup(const AVFrame* frame) {
    // Zeroed: copying into a layout first releases what it holds.
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, m_channels);
    AVChannelLayout inLayout{};
    if (frame->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    else
        av_channel_layout_default(&inLayout, 1);
    AVSampleFormat outFormat = m_bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    int rc = swr_alloc_set_opts2(&m_swr, &outLayout, outFormat, m_rate, &inLayout,
                                 static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    return rc >= 0 && swr_init(m_swr) >= 0;
}

bool PcmResampler::Append(const AVFrame* frame, std::vector<uint8_t>* out) {
    if (frame && !SampleRateTaken(frame->sample_rate))
        return false;
    if (!m_swr) {
        if (!frame)
            return true;
        if (!Setup(frame))
            return false;
    }
    int inSamples = frame ? frame->nb_samples : 0;
    int capacity = swr_get_out_samples(m_swr, inSamples);
    if (capacity < 0)
        return false;
    if (capacity == 0)
        return true;
    size_t frameBytes = static_cast<size_t>(m_channels) * (m_bits / 8);
    size_t start = out->size();
    out->resize(start + static_cast<size_t>(capacity) * frameBytes);
    uint8_t* dst = out->data() + start;
    int got = swr_convert(m_swr, &dst, capacity,
                          frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
    if (got < 0) {
        out->resize(start);
        return false;
    }
    out->resize(start + static_cast<size_t>(got) * frameBytes);
    return true;
}

} // namespace yf::codec
