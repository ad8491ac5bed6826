/*
 * Compresses a whole buffer of 16-bit PCM in one call with FFmpeg's encoder for the chosen tag, or
 * copies it when the tag is PCM. EncodeWave opens the encoder, feeds it frames of the encoder's
 * own size and has Drain collect the finished packets after each. The caller's format and data are
 * written only on success.
 */
#include "platform/codec/wave_encoder.h"

#include <algorithm>
#include <cstring>

#include "platform/codec/ffmpeg_audio.h"

namespace yf::codec {
namespace {

// Frees the FFmpeg objects on every return path, including those where some are still null.
struct EncoderState {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~EncoderState() {
        avcodec_free_context(&context);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
};

// EAGAIN means the encoder wants another frame, EOF that flushing is complete; both end the loop
// as success.
bool Drain(EncoderState& s, std::vector<uint8_t>* out) {
    for (;;) {
        int rc = avcodec_receive_packet(s.context, s.packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return false;
        out->insert(out->end(), s.packet->data, s.packet->data + s.packet->size);
        av_packet_unref(s.packet);
    }
}

} // namespace

bool EncodeWave(const WaveFormat& pcmFormat, const std::vector<uint8_t>& pcm, uint16_t formatTag,
                WaveFormat* outFormat, std::vector<uint8_t>* outData, std::string* error) {
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (!pcmFormat.IsPcm() || pcmFormat.bitsPerSample != 16 || pcmFormat.channels < 1 ||
        pcmFormat.channels > 2 || pcmFormat.samplesPerSec == 0)
        return fail("the input is not 16-bit mono or stereo PCM");
    const size_t channels = pcmFormat.channels;
    // Bytes short of a whole frame are dropped: 1003 bytes of stereo give 250 frames and leave 3
    // bytes unused.
    const size_t frames = pcm.size() / (2 * channels);
    if (formatTag == kWaveFormatPcm) {
        *outFormat = WaveFormat::Pcm(pcmFormat.channels, pcmFormat.samplesPerSec, 16);
        outData->assign(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(frames * 2 * channels));
        return true;
    }
    AVCodecID id = formatTag == kWaveFormatMsAdpcm    ? AV_CODEC_ID_ADPCM_MS
                   : formatTag == kWaveFormatImaAdpcm ? AV_CODEC_ID_ADPCM_IMA_WAV
                                                      : AV_CODEC_ID_NONE;
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
    if (!codec)
        return fail("no encoder for that wave format");
    EncoderState s;
    s.context = avcodec_alloc_context3(codec);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.context || !s.frame || !s.packet)
        return fail("out of memory");
    // The encoder's first listed format is used. Interleaved and planar 16-bit samples are both
    // accepted, since the copy loop below can write either.
    AVSampleFormat sampleFormat = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    if (sampleFormat != AV_SAMPLE_FMT_S16 && sampleFormat != AV_SAMPLE_FMT_S16P)
        return fail("the encoder wants samples of another kind");
    s.context->sample_fmt = sampleFormat;
    s.context->sample_rate = static_cast<int>(pcmFormat.samplesPerSec);
    av_channel_layout_default(&s.context->ch_layout, static_cast<int>(channels));
    if (avcodec_open2(s.context, codec, nullptr) < 0)
        return fail("the encoder refused the format");
    // Known only once the encoder is open; 1024 serves an encoder that sets no frame size.
    const size_t frameSize = s.context->frame_size > 0 ? static_cast<size_t>(s.context->frame_size) : 1024;

    std::vector<uint8_t> data;
    const int16_t* samples = reinterpret_cast<const int16_t*>(pcm.data());
    for (size_t start = 0; start < frames; start += frameSize) {
        // av_frame_get_buffer sizes the buffer from these fields, and av_frame_unref below clears
        // them, so they are set again on each pass.
        s.frame->nb_samples = static_cast<int>(frameSize);
        s.frame->format = sampleFormat;
        av_channel_layout_copy(&s.frame->ch_layout, &s.context->ch_layout);
        s.frame->sample_rate = s.context->sample_rate;
        if (av_frame_get_buffer(s.frame, 0) < 0)
            return fail("out of memory");
        // With a frameSize of 1000 and 2500 frames, the third pass has n = 500 and fills the other
        // 500 with zeros.
        size_t n = std::min(frameSize, frames - start);
        for (size_t c = 0; c < channels; ++c) {
            for (size_t i = 0; i < frameSize; ++i) {
                int16_t v = 0;
                if (i < n)
                    std::memcpy(&v, samples + (start + i) * channels + c, 2);
                // Sample 5 of channel 1 in stereo goes to index 5 of its own plane, or to index 11
                // of the one interleaved array.
                if (sampleFormat == AV_SAMPLE_FMT_S16P)
                    reinterpret_cast<int16_t*>(s.frame->extended_data[c])[i] = v;
                else
                    reinterpret_cast<int16_t*>(s.frame->data[0])[i * channels + c] = v;
            }
        }
        int rc = avcodec_send_frame(s.context, s.frame);
        av_frame_unref(s.frame);
        if (rc < 0 || !Drain(s, &data))
            return fail("encoding failed");
    }
    // The null frame starts the flush, so the Drain after it runs to EOF and collects the packets
    // still held.
    avcodec_send_frame(s.context, nullptr);
    if (!Drain(s, &data))
        return fail("encoding failed");

    WaveFormat f;
    f.formatTag = formatTag;
    f.channels = pcmFormat.channels;
    f.samplesPerSec = pcmFormat.samplesPerSec;
    f.blockAlign = static_cast<uint16_t>(s.context->block_align);
    f.bitsPerSample = 4;
    // A block of blockAlign bytes holds frameSize samples per channel: 22050 Hz with 512-byte
    // blocks of 1000 samples gives 11289 bytes per second, rounded down. The product is taken in
    // 64 bits so it cannot overflow.
    f.avgBytesPerSec =
        static_cast<uint32_t>(static_cast<uint64_t>(pcmFormat.samplesPerSec) * f.blockAlign / frameSize);
    // WaveConverter::Open hands these bytes back to the decoder as its extradata.
    if (s.context->extradata && s.context->extradata_size > 0)
        f.extra.assign(s.context->extradata, s.context->extradata + s.context->extradata_size);
    *outFormat = std::move(f);
    *outData = std::move(data);
    return true;
}

} // namespace yf::codec
