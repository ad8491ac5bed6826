/*
 * Turns compressed wave data, fed chunk by chunk, into PCM through an FFmpeg decoder and a
 * resampler. Open picks the decoder from the format tag and sets it up from the wave header, with
 * a parser where FFmpeg has one for the codec. Convert cuts its input into packets, by the parser
 * or by block size, and gives each to Send, which decodes it and has Receive append the PCM to the
 * caller's buffer. The decoder's state and leftover bytes stay in Impl between calls, so chunks
 * must come in stream order.
 */
#include "platform/codec/wave_converter.h"

#include "platform/codec/ffmpeg_audio.h"

namespace yf::codec {

// The pointers start null and the free calls in the destructor accept null, so Open can fail at
// any step and just drop the object.
struct WaveConverter::Impl {
    AVCodecContext* context = nullptr;
    AVCodecParserContext* parser = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::unique_ptr<PcmResampler> resampler;
    size_t packetSize = 0;        // whole blocks per packet when there is no parser
    std::vector<uint8_t> pending; // bytes of an incomplete block

    ~Impl() {
        av_parser_close(parser);
        avcodec_free_context(&context);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    // One packet may give no frame or several, so this loops until the decoder wants more input
    // (EAGAIN) or is fully drained (EOF); both count as success.
    bool Receive(std::vector<uint8_t>* out) {
        for (;;) {
            int rc = avcodec_receive_frame(context, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return false;
            bool ok = resampler->Append(frame, out);
            av_frame_unref(frame);
            if (!ok)
                return false;
        }
    }

    // The packet only borrows the bytes and has no buffer of its own, so the decoder copies what
    // it needs to keep. FFmpeg requires AV_INPUT_BUFFER_PADDING_SIZE readable bytes after `data`;
    // Convert provides them for its input.
    bool Send(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
        packet->data = const_cast<uint8_t*>(data);
        packet->size = static_cast<int>(size);
        int rc = avcodec_send_packet(context, packet);
        packet->data = nullptr;
        packet->size = 0;
        // A damaged block is skipped as the decoder reports it, not fatal to the record.
        if (rc < 0 && rc != AVERROR_INVALIDDATA)
            return false;
        // Emptying the decoder after each packet also keeps the next avcodec_send_packet from
        // answering EAGAIN, which the check above would take for a failure.
        return Receive(out);
    }
};

namespace {

// PCM of every width shares one tag, so the width picks the decoder: 8 bits are unsigned, the
// wider ones signed little-endian. Other tags are looked up in FFmpeg's RIFF table, which gives
// AV_CODEC_ID_NONE for one it lacks.
AVCodecID CodecFor(const WaveFormat& f) {
    if (f.formatTag == kWaveFormatPcm) {
        switch (f.bitsPerSample) {
        case 8:
            return AV_CODEC_ID_PCM_U8;
        case 16:
            return AV_CODEC_ID_PCM_S16LE;
        case 24:
            return AV_CODEC_ID_PCM_S24LE;
        case 32:
            return AV_CODEC_ID_PCM_S32LE;
        default:
            return AV_CODEC_ID_NONE;
        }
    }
    const AVCodecTag* const tags[] = {avformat_get_riff_audio_tags(), nullptr};
    return av_codec_get_id(tags, f.formatTag);
}

} // namespace

WaveConverter::WaveConverter(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here, where Impl is complete, as the unique_ptr needs its destructor.
WaveConverter::~WaveConverter() = default;

std::unique_ptr<WaveConverter> WaveConverter::Open(const WaveFormat& source, const WaveFormat& output,
                                                   std::string* error) {
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return std::unique_ptr<WaveConverter>();
    };
    auto rateTaken = [](uint32_t rate) { return rate >= kMinSampleRate && rate <= kMaxSampleRate; };
    if (!output.IsPcm() || (output.bitsPerSample != 8 && output.bitsPerSample != 16) ||
        output.channels == 0 || output.channels > 8 || !rateTaken(output.samplesPerSec))
        return fail("the output is not 8- or 16-bit PCM at a sample rate the codec takes");
    // A zero blockAlign would make packetSize zero, and the block loop in Convert would never
    // advance.
    if (source.channels == 0 || source.channels > 8 || source.samplesPerSec == 0 || source.blockAlign == 0)
        return fail("the source format is incomplete");
    if (!rateTaken(source.samplesPerSec))
        return fail("the source sample rate is outside what the codec takes");
    AVCodecID id = CodecFor(source);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!codec)
        return fail("no decoder for the wave format tag");

    auto impl = std::make_unique<Impl>();
    impl->context = avcodec_alloc_context3(codec);
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->context || !impl->packet || !impl->frame)
        return fail("out of memory");
    AVCodecContext* c = impl->context;
    c->sample_rate = static_cast<int>(source.samplesPerSec);
    av_channel_layout_default(&c->ch_layout, source.channels);
    c->block_align = source.blockAlign;
    c->bits_per_coded_sample = source.bitsPerSample;
    // Widened before the multiplication, so that a large byte rate cannot overflow 32 bits.
    c->bit_rate = static_cast<int64_t>(source.avgBytesPerSec) * 8;
    if (!source.extra.empty()) {
        // The context owns this buffer and frees it with FFmpeg's allocator, so it must come from
        // av_mallocz; the zeroed padding is for readers that run past the end.
        c->extradata = static_cast<uint8_t*>(av_mallocz(source.extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!c->extradata)
            return fail("out of memory");
        std::copy(source.extra.begin(), source.extra.end(), c->extradata);
        c->extradata_size = static_cast<int>(source.extra.size());
    }
    if (avcodec_open2(c, codec, nullptr) < 0)
        return fail("the decoder refused the format");
    // Null for a codec without a parser, which is no error: Convert then cuts packets by
    // packetSize.
    impl->parser = av_parser_init(id);
    size_t blocks = source.blockAlign > 1 ? 1 : 4096;
    impl->packetSize = static_cast<size_t>(source.blockAlign) * blocks;
    impl->resampler = std::make_unique<PcmResampler>(static_cast<int>(output.samplesPerSec), output.channels,
                                                     output.bitsPerSample);
    return std::unique_ptr<WaveConverter>(new WaveConverter(std::move(impl)));
}

bool WaveConverter::Convert(const uint8_t* data, size_t size, bool last, std::vector<uint8_t>* out) {
    Impl& m = *m_impl;
    out->clear();
    std::vector<uint8_t> input;
    input.reserve(m.pending.size() + size + AV_INPUT_BUFFER_PADDING_SIZE);
    input.assign(m.pending.begin(), m.pending.end());
    if (size)
        input.insert(input.end(), data, data + size);
    m.pending.clear();
    size_t length = input.size();
    // `length` was taken before this, so the zeroed padding never counts as input.
    input.resize(length + AV_INPUT_BUFFER_PADDING_SIZE, 0);

    size_t pos = 0;
    if (m.parser) {
        // Past the end of the input the loop goes on only with `last` set, and only while the
        // parser still gives packets.
        while (pos < length || last) {
            uint8_t* packetData = nullptr;
            int packetSize = 0;
            // The parser itself keeps the bytes of an unfinished frame, so this branch leaves
            // `pending` empty, and `used` need not equal the size of the packet returned.
            int used = av_parser_parse2(m.parser, m.context, &packetData, &packetSize, input.data() + pos,
                                        static_cast<int>(length - pos), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0)
                return false;
            pos += static_cast<size_t>(used);
            if (packetSize > 0 && !m.Send(packetData, static_cast<size_t>(packetSize), out))
                return false;
            if (pos >= length && (packetSize == 0 || !last))
                break;
        }
    } else {
        while (length - pos >= m.packetSize) {
            if (!m.Send(input.data() + pos, m.packetSize, out))
                return false;
            pos += m.packetSize;
        }
        // With a packetSize of 1024 and 2500 bytes of input, two packets are sent and 452 bytes
        // wait here.
        if (!last)
            m.pending.assign(input.begin() + static_cast<std::ptrdiff_t>(pos),
                             input.begin() + static_cast<std::ptrdiff_t>(length));
    }
    if (last) {
        // The null packet starts draining, so Receive runs to EOF. The decoder takes no packets
        // after that: data passed in a later call would make Send fail.
        avcodec_send_packet(m.context, nullptr);
        if (!m.Receive(out))
            return false;
        if (!m.resampler->Append(nullptr, out))
            return false;
    }
    return true;
}

} // namespace yf::codec
