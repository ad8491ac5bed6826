#include "platform/codec/music_decoder.h"

#include <cstdio>
#include <string>

#include "platform/codec/ffmpeg_audio.h"

namespace yf::codec {

struct MusicDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool draining = false;
    std::unique_ptr<PcmResampler> resampler;

    ~Impl() {
        avcodec_free_context(&context);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    // Pulls every frame the decoder has ready into *pcm; -1 on failure, 0 at its end, 1 else.
    int Drain(std::vector<uint8_t>* pcm) {
        for (;;) {
            int rc = avcodec_receive_frame(context, frame);
            if (rc == AVERROR(EAGAIN))
                return 1;
            if (rc == AVERROR_EOF)
                return 0;
            if (rc < 0)
                return -1;
            bool ok = resampler->Append(frame, pcm);
            av_frame_unref(frame);
            if (!ok)
                return -1;
        }
    }
};

MusicDecoder::MusicDecoder(std::unique_ptr<Impl> impl, WaveFormat format)
    : m_impl(std::move(impl)), m_format(std::move(format)) {}
MusicDecoder::~MusicDecoder() = default;

std::unique_ptr<MusicDecoder> MusicDecoder::Open(const std::string& path, std::string* error) {
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return std::unique_ptr<MusicDecoder>();
    };
    auto impl = std::make_unique<Impl>();
    if (avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr) < 0)
        return fail("cannot open the file");
    if (avformat_find_stream_info(impl->format, nullptr) < 0)
        return fail("cannot read the file's streams");
    const AVCodec* codec = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (impl->stream < 0 || !codec)
        return fail("no audio the decoder can read");
    impl->context = avcodec_alloc_context3(codec);
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->context || !impl->packet || !impl->frame)
        return fail("out of memory");
    if (avcodec_parameters_to_context(impl->context, impl->format->streams[impl->stream]->codecpar) < 0 ||
        avcodec_open2(impl->context, codec, nullptr) < 0)
        return fail("the decoder refused the stream");
    if (!SampleRateTaken(impl->context->sample_rate)) {
        // A damaged header, not a missing file: said whatever the caller does with the failure.
        const std::string why = SampleRateRefusal(impl->context->sample_rate);
        std::fprintf(stderr, "music %s is refused: %s\n", path.c_str(), why.c_str());
        return fail(why.c_str());
    }
    int channels = impl->context->ch_layout.nb_channels;
    uint16_t outChannels = channels == 1 ? 1 : 2;
    impl->resampler = std::make_unique<PcmResampler>(static_cast<int>(kOutputRate), outChannels, 16);
    return std::unique_ptr<MusicDecoder>(
        new MusicDecoder(std::move(impl), WaveFormat::Pcm(outChannels, kOutputRate, 16)));
}

int MusicDecoder::ReadPiece(std::vector<uint8_t>* pcm) {
    Impl& m = *m_impl;
    pcm->clear();
    if (m.draining) {
        int rc = m.Drain(pcm);
        if (rc < 0)
            return -1;
        return m.resampler->Append(nullptr, pcm) ? 0 : -1;
    }
    for (;;) {
        int rc = av_read_frame(m.format, m.packet);
        if (rc < 0) {
            // End of the file (or a read error, which ends it the same way): drain the decoder.
            m.draining = true;
            avcodec_send_packet(m.context, nullptr);
            if (m.Drain(pcm) < 0)
                return -1;
            return m.resampler->Append(nullptr, pcm) ? 0 : -1;
        }
        if (m.packet->stream_index != m.stream) {
            av_packet_unref(m.packet);
            continue;
        }
        rc = avcodec_send_packet(m.context, m.packet);
        av_packet_unref(m.packet);
        if (rc < 0 && rc != AVERROR_INVALIDDATA)
            return -1;
        return m.Drain(pcm) < 0 ? -1 : 1;
    }
}

int ReadMediaDescription(const std::string& path, std::string* text) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    int found = 0;
    for (const char* key : {"comment", "Description", "description"}) {
        const AVDictionaryEntry* e = av_dict_get(format->metadata, key, nullptr, AV_DICT_MATCH_CASE);
        if (e && e->value) {
            *text = e->value;
            found = 1;
            break;
        }
    }
    avformat_close_input(&format);
    return found;
}

} // namespace yf::codec
