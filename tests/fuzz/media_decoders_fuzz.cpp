// A music or movie file: opened and decoded to its end by the music decoder, as the streamed
// music reads it, and by the movie decoder, pictures and soundtrack, as the movie player does, on
// a clock stepped from each picture's time to the next one's, so that every picture is seen at
// its time however far apart they lie. Damage is bounded by what the file itself bears out, read
// here with FFmpeg apart from the movie decoder: the longest of the lengths its header gives, the
// span of the stamps that a neighbouring packet of their stream confirms, and its sound's samples.
// A movie that shows a picture more than 10 s (and a second) past the later of the picture before
// it and that length, or whose sound runs more than twice that past it, fails, as a crash does.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "fuzz_support.h"
#include "platform/codec/movie_decoder.h"
#include "platform/codec/movie_times.h"
#include "platform/codec/music_decoder.h"

namespace {

// More than any seed decodes to; a file that decodes on past it is cut off there.
constexpr size_t kMaxMusicBytes = 64u << 20;
constexpr int kMaxPieces = 100000;
constexpr int kMaxMoviePictures = 100000;
constexpr int kMaxPackets = 200000;
// Two stamps of a stream's neighbouring packets this close confirm each other.
constexpr double kConfirming = 1.0;

void DecodeMusic(const std::string& path) {
    auto decoder = yf::codec::MusicDecoder::Open(path, nullptr);
    if (!decoder)
        return;
    std::vector<uint8_t> pcm;
    size_t total = 0;
    for (int i = 0; i < kMaxPieces && total < kMaxMusicBytes; ++i) {
        if (decoder->ReadPiece(&pcm) != 1)
            break;
        total += pcm.size();
    }
}

double Seconds(int64_t ts, AVRational base) {
    return ts == AV_NOPTS_VALUE ? std::numeric_limits<double>::quiet_NaN()
                                : static_cast<double>(ts) * av_q2d(base);
}

// What the file bears out its movie runs to, in seconds, read with FFmpeg alone: the longest of
// the lengths its header gives, the span of the own stamps each confirmed by a neighbouring
// packet's of its stream, and the length of every sound stream's decoded samples.
double FileLength(const std::string& path) {
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return 0.0;
    format->flags |= AVFMT_FLAG_NOFILLIN;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return 0.0;
    double length = 0.0;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        if (format->duration > 0)
            length = static_cast<double>(format->duration) / AV_TIME_BASE;
        std::vector<AVCodecContext*> sound(format->nb_streams, nullptr);
        std::vector<std::vector<double>> stamps(format->nb_streams);
        std::vector<double> samples(format->nb_streams, 0.0);
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* st = format->streams[i];
            if (st->duration > 0)
                length = std::max(length, Seconds(st->duration, st->time_base));
            const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
            if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && codec &&
                (sound[i] = avcodec_alloc_context3(codec)) &&
                (avcodec_parameters_to_context(sound[i], st->codecpar) < 0 ||
                 avcodec_open2(sound[i], codec, nullptr) < 0))
                avcodec_free_context(&sound[i]);
        }
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        for (int n = 0; packet && frame && n < kMaxPackets && av_read_frame(format, packet) >= 0; ++n) {
            const auto i = static_cast<size_t>(packet->stream_index);
            const AVStream* st = format->streams[i];
            stamps[i].push_back(
                Seconds(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, st->time_base));
            if (sound[i] && avcodec_send_packet(sound[i], packet) == 0)
                while (avcodec_receive_frame(sound[i], frame) == 0) {
                    if (frame->sample_rate > 0 && frame->nb_samples > 0)
                        samples[i] += static_cast<double>(frame->nb_samples) / frame->sample_rate;
                    av_frame_unref(frame);
                }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        double first = std::numeric_limits<double>::infinity(), last = -first;
        for (size_t i = 0; i < stamps.size(); ++i) {
            length = std::max(length, samples[i]);
            const std::vector<double>& s = stamps[i];
            for (size_t k = 0; k < s.size(); ++k) {
                bool confirmed = false;
                for (size_t j = k > 2 ? k - 2 : 0; j < std::min(s.size(), k + 3); ++j)
                    confirmed = confirmed || (j != k && std::abs(s[j] - s[k]) <= kConfirming);
                if (confirmed && std::isfinite(s[k])) {
                    first = std::min(first, s[k]);
                    last = std::max(last, s[k]);
                }
            }
            avcodec_free_context(&sound[i]);
        }
        if (last >= first)
            length = std::max(length, last - first);
    }
    avformat_close_input(&format);
    return length;
}

void DecodeMovie(const std::string& path) {
    auto decoder = yf::codec::MovieDecoder::Open(path, nullptr);
    if (!decoder || !decoder->Start())
        return;
    yf::codec::MovieFrame frame;
    std::vector<uint8_t> pcm(16384);
    std::vector<double> shown; // the clock at each picture taken
    double clock = 0.0;
    bool ended = false;
    for (int step = 0; step < 2 * kMaxMoviePictures; ++step) {
        // Waits until a later picture is queued or the worker has ended: the clock only moves to
        // a picture's time.
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000)))
            shown.push_back(clock);
        while (decoder->ReadAudio(pcm.data(), pcm.size()) > 0) {
        }
        if (decoder->VideoFinished() && decoder->AudioFinished()) {
            ended = true;
            break;
        }
        if (const std::optional<double> next = decoder->NextFrameTime())
            clock = std::max(clock, *next);
    }
    decoder->Stop();
    if (!ended)
        return;
    const double bound = yf::codec::MovieTimes::kMaxDrift + 1.0;
    const double length = FileLength(path);
    if (decoder->DecodedAudioSeconds() > length + 2.0 * bound) {
        std::fprintf(
            stderr,
            "media_decoders: %.3f s of sound, more than %.0f s past the length the file bears out (%.3f s)\n",
            decoder->DecodedAudioSeconds(), 2.0 * bound, length);
        std::abort();
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const double before = i > 0 ? shown[i - 1] : 0.0;
        if (shown[i] > std::max(before, length) + bound) {
            std::fprintf(
                stderr,
                "media_decoders: picture %zu of %zu shown at %.3f s, more than %.0f s past the picture "
                "before (%.3f s) and the length the file bears out (%.3f s)\n",
                i, shown.size(), shown[i], bound, before, length);
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile("data/media.bin", data, size);
    const std::string path = yf::fuzz::GameFolder() + "/data/media.bin";
    DecodeMusic(path);
    DecodeMovie(path);
    return 0;
}
