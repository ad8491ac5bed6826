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
    Reset();
}

void PcmResampler::Reset() {
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_inLayout);
    m_inFormat = -1;
    m_inRate = 0;
}

bool PcmResampler::SetUpFor(const AVFrame* frame) const {
    return m_swr && frame->format == m_inFormat && frame->sample_rate == m_inRate &&
           av_channel_layout_compare(&frame->ch_layout, &m_inLayout) == 0;
}

bool PcmResampler::Setup(const AVFrame* frame) {
    Reset();
    // The frame's layout is copied first: the converter takes it by a non-const pointer.
    if (av_channel_layout_copy(&m_inLayout, &frame->ch_layout) < 0) {
        Reset();
        return false;
    }
    // Zeroed: copying into a layout first releases what it holds.
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, m_channels);
    const AVSampleFormat outFormat = m_bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    const int rc =
        swr_alloc_set_opts2(&m_swr, &outLayout, outFormat, m_rate, &m_inLayout,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (rc < 0 || swr_init(m_swr) < 0) {
        Reset();
        return false;
    }
    m_inFormat = frame->format;
    m_inRate = frame->sample_rate;
    return true;
}

bool PcmResampler::Convert(const uint8_t** in, int samples, std::vector<uint8_t>* out) {
    const int capacity = swr_get_out_samples(m_swr, samples);
    if (capacity < 0)
        return false;
    if (capacity == 0)
        return true;
    const size_t frameBytes = static_cast<size_t>(m_channels) * (m_bits / 8);
    const size_t start = out->size();
    out->resize(start + static_cast<size_t>(capacity) * frameBytes);
    uint8_t* dst = out->data() + start;
    const int got = swr_convert(m_swr, &dst, capacity, in, samples);
    if (got < 0) {
        out->resize(start);
        return false;
    }
    out->resize(start + static_cast<size_t>(got) * frameBytes);
    return true;
}

bool PcmResampler::Append(const AVFrame* frame, std::vector<uint8_t>* out) {
    if (!frame)
        return !m_swr || Convert(nullptr, 0, out);
    if (!SampleRateTaken(frame->sample_rate) || frame->ch_layout.nb_channels < 1 ||
        av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format)) <= 0 || frame->nb_samples < 0 ||
        (frame->nb_samples > 0 && !frame->extended_data))
        return false;
    if (!SetUpFor(frame)) {
        // The conversion reads as many planes as it was set up for, so a frame of another shape
        // never goes through it. What it still holds of the frames before comes out first; should
        // that fail, those few samples are lost, not the frames after.
        if (m_swr)
            Convert(nullptr, 0, out);
        if (!Setup(frame))
            return false;
    }
    return Convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, out);
}

} // namespace yf::codec
