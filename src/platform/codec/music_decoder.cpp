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
    int refusedInARow = 0;
    std::unique_ptr<PcmResampler> resampler;

    ~Impl() {
        avcodec_free_context(&context);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    // Pulls every frame the decoder has ready into *pcm. False when the decoder answered with an
    // error or a frame could not be converted: that frame is lost, the next may decode again.
    bool Drain(std::vector<uint8_t>* pcm) {
        for (;;) {
            int rc = avcodec_receive_frame(context, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return false;
            bool ok = resampler->Append(frame, pcm);
            av_frame_unref(frame);
            if (!ok)
                return false;
        }
    }

    // The end of the stream: what the decoder and the resampler still hold. 0, or -1 when the
    // resampler fails on it.
    int Finish(std::vector<uint8_t>* pcm) {
        if (!draining) {
            draining = true;
            avcodec_send_packet(context, nullptr);
        }
        Drain(pcm);
        return resampler->Append(nullptr, pcm) ? 0 : -1;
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
    if (m.draining)
        return m.Finish(pcm);
    for (;;) {
        // The end of the file, or a read error, which ends it the same way.
        if (av_read_frame(m.format, m.packet) < 0)
            return m.Finish(pcm);
        if (m.packet->stream_index != m.stream) {
            av_packet_unref(m.packet);
            continue;
        }
        const int rc = avcodec_send_packet(m.context, m.packet);
        av_packet_unref(m.packet);
        // A packet the decoder refuses (a damaged superframe, flipped bits) is passed over, as is a
        // frame that cannot be converted: the music goes on with the next. A stream that refuses
        // packet after packet yields nothing more and ends.
        const bool drained = m.Drain(pcm);
        if (rc < 0 || !drained) {
            if (++m.refusedInARow >= kMaxRefusedInARow)
                return m.Finish(pcm);
        } else {
            m.refusedInARow = 0;
        }
        return 1;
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
