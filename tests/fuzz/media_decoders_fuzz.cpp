// A music or movie file: opened and decoded to its end by the music decoder, as the streamed
// music reads it, and by the movie decoder, pictures and soundtrack, as the movie player does, on
// a clock stepped from each picture's time to the next one's, so that every picture is seen at
// its time however far apart they lie.
// A movie that plays on, or shows a picture after holding the one before, more than 10 s (and a
// second) past the end its judge (FileEnd, apart from the decoder) finds in the file's byte
// order fails, as a crash does.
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

// The end the file's own order bears out, read with FFmpeg alone, apart from the movie decoder.
// Muxers lay the streams out by time, so the sound decoded from the packets before a picture's
// tells where it lies, and the pictures counted at their usual step tell where the sound lies:
// each stream ends where it starts (the other stream's time before its first packet) plus its
// own length (the sound's samples; the pictures' count times the median step of their stamps).
// A stream alone, or a silent movie, also has the span of its own stamps each confirmed by a
// neighbouring packet's, read without the edit lists (which place, not time, the samples).
// No header length counts: a header is what damage changes.
double FileEnd(const std::string& path) {
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return 0.0;
    format->flags |= AVFMT_FLAG_NOFILLIN;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "ignore_editlist", "1", 0);
    const int opened = avformat_open_input(&format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return 0.0;
    double end = 0.0;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
        AVCodecContext* sound = nullptr;
        if (audio >= 0) {
            const AVStream* st = format->streams[audio];
            const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
            if (codec && (sound = avcodec_alloc_context3(codec)) &&
                (avcodec_parameters_to_context(sound, st->codecpar) < 0 ||
                 avcodec_open2(sound, codec, nullptr) < 0))
                avcodec_free_context(&sound);
        }
        std::vector<std::vector<double>> stamps(format->nb_streams);
        double soundSeconds = 0.0, soundStart = -1.0, picturesStart = -1.0;
        size_t pictures = 0;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        for (int n = 0; packet && frame && n < kMaxPackets && av_read_frame(format, packet) >= 0; ++n) {
            const auto i = static_cast<size_t>(packet->stream_index);
            const AVStream* st = format->streams[i];
            stamps[i].push_back(
                Seconds(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, st->time_base));
            if (packet->stream_index == video) {
                if (picturesStart < 0.0)
                    picturesStart = soundSeconds;
                ++pictures;
            } else if (packet->stream_index == audio && sound && avcodec_send_packet(sound, packet) == 0) {
                while (avcodec_receive_frame(sound, frame) == 0) {
                    if (frame->sample_rate > 0 && frame->nb_samples > 0) {
                        if (soundStart < 0.0)
                            soundStart = static_cast<double>(pictures);
                        soundSeconds += static_cast<double>(frame->nb_samples) / frame->sample_rate;
                    }
                    av_frame_unref(frame);
                }
            }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&sound);
        // The pictures' usual step: the median step of their sorted stamps.
        double step = 0.0;
        if (video >= 0) {
            std::vector<double> sorted;
            for (const double t : stamps[static_cast<size_t>(video)])
                if (std::isfinite(t))
                    sorted.push_back(t);
            std::sort(sorted.begin(), sorted.end());
            std::vector<double> steps;
            for (size_t k = 1; k < sorted.size(); ++k)
                if (sorted[k] > sorted[k - 1])
                    steps.push_back(sorted[k] - sorted[k - 1]);
            if (!steps.empty()) {
                std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                                 steps.end());
                step = std::clamp(steps[steps.size() / 2], 1.0 / 240.0, 1.0);
            }
        }
        if (soundStart >= 0.0)
            end = std::max(end, soundStart * step + soundSeconds);
        if (picturesStart >= 0.0)
            end = std::max(end, picturesStart + static_cast<double>(pictures) * step);
        for (const std::vector<double>& s : stamps) {
            double first = std::numeric_limits<double>::infinity(), last = -first;
            for (size_t k = 0; k < s.size(); ++k) {
                bool confirmed = false;
                for (size_t j = k > 2 ? k - 2 : 0; j < std::min(s.size(), k + 3); ++j)
                    confirmed = confirmed || (j != k && std::abs(s[j] - s[k]) <= kConfirming);
                if (confirmed && std::isfinite(s[k])) {
                    first = std::min(first, s[k]);
                    last = std::max(last, s[k]);
                }
            }
            if (last >= first)
                end = std::max(end, last - first);
        }
    }
    avformat_close_input(&format);
    return end;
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
    // A picture's step (and a second) beyond the bound: the clock moves in pictures.
    const double bound = yf::codec::MovieTimes::kMaxDrift + 1.0;
    const double end = FileEnd(path);
    const double played = std::max(clock, decoder->DecodedAudioSeconds());
    if (played > end + bound) {
        std::fprintf(stderr,
                     "media_decoders: plays on to %.3f s (%.3f s of sound), more than %.0f s past the end "
                     "the file's order bears out (%.3f s)\n",
                     clock, decoder->DecodedAudioSeconds(), bound, end);
        std::abort();
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const double before = i > 0 ? shown[i - 1] : 0.0;
        if (shown[i] > std::max(before, end) + bound) {
            std::fprintf(stderr,
                         "media_decoders: picture %zu of %zu shown at %.3f s, held more than %.0f s past the "
                         "picture before (%.3f s) and the end the file's order bears out (%.3f s)\n",
                         i, shown.size(), shown[i], bound, before, end);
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
