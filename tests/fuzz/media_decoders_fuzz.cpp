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
#include <cstring>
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

// The sound's seconds: each packet's decoded length, a refused one's the median of the others'.
double SoundSeconds(const std::vector<double>& packets) {
    std::vector<double> decoded;
    for (const double s : packets)
        if (s > 0.0)
            decoded.push_back(s);
    double median = 0.0;
    if (!decoded.empty()) {
        std::nth_element(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(decoded.size() / 2),
                         decoded.end());
        median = decoded[decoded.size() / 2];
    }
    double seconds = 0.0;
    for (const double s : packets)
        seconds += s > 0.0 ? s : median;
    return seconds;
}

// An AVI's chunks in the order they lie in its movie data, counted by kind (sound: "wb";
// pictures: "dc" and "db"), where FFmpeg may stop short of them (a damaged header or index).
struct AviChunks {
    size_t sound = 0, pictures = 0;
};
AviChunks CountAviChunks(const std::string& path) {
    AviChunks counts;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return counts;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() < (size_t{256} << 20);)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "AVI ", 4) != 0)
        return counts;
    const auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    // The movie data's list, then its chunks one after another (a "rec " list's inside them).
    for (size_t at = 12; at + 12 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        if (std::memcmp(&bytes[at], "LIST", 4) == 0 && std::memcmp(&bytes[at + 8], "movi", 4) == 0) {
            const size_t end = std::min(bytes.size(), at + 8 + static_cast<size_t>(size));
            for (size_t c = at + 12; c + 8 <= end;) {
                const uint32_t chunk = u32(c + 4);
                if (std::memcmp(&bytes[c], "LIST", 4) == 0) {
                    c += 12;
                    continue;
                }
                if (bytes[c + 2] == 'w' && bytes[c + 3] == 'b')
                    ++counts.sound;
                else if (bytes[c + 2] == 'd' && (bytes[c + 3] == 'c' || bytes[c + 3] == 'b'))
                    ++counts.pictures;
                c += 8 + static_cast<size_t>(chunk) + (chunk & 1u);
            }
            break;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    return counts;
}

// The median step between a stream's sorted stamps, within the periods a picture may have; 0
// where they give none.
double UsualStep(const std::vector<double>& stamps) {
    std::vector<double> sorted;
    for (const double t : stamps)
        if (std::isfinite(t))
            sorted.push_back(t);
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> steps;
    for (size_t k = 1; k < sorted.size(); ++k)
        if (sorted[k] > sorted[k - 1])
            steps.push_back(sorted[k] - sorted[k - 1]);
    if (steps.empty())
        return 0.0;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                     steps.end());
    return std::clamp(steps[steps.size() / 2], 1.0 / 240.0, 1.0);
}

// The pictures' stamps as FFmpeg fills them in, read without the edit lists.
std::vector<double> PictureStampsFilledIn(const std::string& path) {
    std::vector<double> stamps;
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "ignore_editlist", "1", 0);
    const int opened = avformat_open_input(&format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return stamps;
    const int video = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                          : -1;
    AVPacket* packet = av_packet_alloc();
    for (int n = 0; video >= 0 && packet && n < kMaxPackets && av_read_frame(format, packet) >= 0; ++n) {
        if (packet->stream_index == video)
            stamps.push_back(Seconds(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts,
                                     format->streams[video]->time_base));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return stamps;
}

// The picture period the pictures' codec gives in its own stream (MPEG-4's time increments,
// MPEG-1's picture rate), apart from the container's stamps; 0 where it gives none.
double CodecPeriod(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return 0.0;
    double period = 0.0;
    const int video = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                          : -1;
    const AVCodec* codec =
        video >= 0 ? avcodec_find_decoder(format->streams[video]->codecpar->codec_id) : nullptr;
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (decoder && packet && frame &&
        avcodec_parameters_to_context(decoder, format->streams[video]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        bool got = false;
        for (int n = 0; !got && n < 64 && av_read_frame(format, packet) >= 0; ++n) {
            if (packet->stream_index == video && avcodec_send_packet(decoder, packet) >= 0)
                got = avcodec_receive_frame(decoder, frame) >= 0;
            av_packet_unref(packet);
        }
        if (got && decoder->framerate.num > 0 && decoder->framerate.den > 0)
            period = std::clamp(av_q2d(av_inv_q(decoder->framerate)), 1.0 / 240.0, 1.0);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return period;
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
        double soundStart = -1.0, picturesStart = -1.0;
        std::vector<double> soundPackets; // the seconds each sound packet decodes to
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
                    picturesStart = SoundSeconds(soundPackets);
                ++pictures;
            } else if (packet->stream_index == audio && sound) {
                // A packet the decoder refuses keeps its place: it counts as long as the packets
                // that decode do (the median), as the player keeps its time in silence.
                double seconds = 0.0;
                if (avcodec_send_packet(sound, packet) == 0)
                    while (avcodec_receive_frame(sound, frame) == 0) {
                        if (frame->sample_rate > 0 && frame->nb_samples > 0)
                            seconds += static_cast<double>(frame->nb_samples) / frame->sample_rate;
                        av_frame_unref(frame);
                    }
                if (soundStart < 0.0)
                    soundStart = static_cast<double>(pictures);
                soundPackets.push_back(seconds);
            }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&sound);
        // The pictures' usual step: the median step of their sorted stamps; where the container
        // gives them all one time, the one FFmpeg counts them on at is the only pace there is.
        // A damaged container scale moves every stamp alike but not the codec's own period: the
        // longer of the two counts.
        double step = 0.0;
        if (video >= 0) {
            step = UsualStep(stamps[static_cast<size_t>(video)]);
            if (step == 0.0)
                step = UsualStep(PictureStampsFilledIn(path));
            step = std::max(step, CodecPeriod(path));
        }
        if (soundStart >= 0.0)
            end = std::max(end, soundStart * step + SoundSeconds(soundPackets));
        // An AVI's chunks as they lie, each as long as the packets FFmpeg reads of its kind.
        if (std::strcmp(format->iformat->name, "avi") == 0) {
            const AviChunks chunks = CountAviChunks(path);
            if (!soundPackets.empty())
                end = std::max(end, SoundSeconds(soundPackets) / static_cast<double>(soundPackets.size()) *
                                        static_cast<double>(chunks.sound));
            end = std::max(end, static_cast<double>(chunks.pictures) * step);
        }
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
