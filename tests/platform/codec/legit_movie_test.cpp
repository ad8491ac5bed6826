// Legitimate movies as people cut, join and shift them with the ffmpeg tool (made at build time by
// tests/support/make_legit_movies.sh, each picture showing its number, a beep where its bottom
// band is lit): each plays exactly as FFmpeg's own decode presents it. The test reads each file
// itself through libavformat and libavcodec with their default options, as FFmpeg's tools do: the
// pictures the video decoder puts out, in its order, at their best-effort times, and the samples
// the sound decoder puts out at their frames' stamps; the movie starts at the earlier of the first
// picture and the first sound, and ends at the later of the last picture and the sound's end. The
// movie decoder then plays the file on a clock stepped from picture to picture (and by a picture
// while there is sound), its sound read up to the clock, and it must show exactly FFmpeg's
// pictures, in the same order and no others, each within a picture (1/30 s) of its time; end
// within a picture of FFmpeg's end; and where there is sound, start each beep within a picture of
// where FFmpeg's samples start it. A failure lists what differs, picture by picture, in runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "platform/codec/library_messages.h"
#include "platform/codec/movie_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Named, as the suite's files build as one unit.
namespace legit_movies {

using yf::codec::MovieDecoder;
using yf::codec::MovieFrame;

constexpr double kFrame = 1.0 / 30.0; // the movies' picture rate: the most any time may be off
constexpr double kExact = 1e-6;       // of arithmetic on the times
constexpr int kRate = 44100;          // of the movie decoder's PCM: 16-bit stereo
constexpr double kBytesPerSecond = 4.0 * kRate;
constexpr double kPlayPast = 60.0; // seconds the movie is played past FFmpeg's end, at most
constexpr int kMaxSteps = 200000;  // of the clock: far more than a play takes
// A beep starts where a sample reaches a quarter of full scale (the beeps are at half) after
// 20 ms of quiet; the sound starts as quiet.
constexpr double kLoud = 0.25;
constexpr double kQuiet = 0.02;
// A beep heard this far from one FFmpeg's samples start is told as that beep heard off its time;
// the movies' beeps lie 0.8 s apart at least.
constexpr double kNear = 0.4;
constexpr size_t kMostTold = 8; // lines of one kind in a failure

// A movie of the corpus and what it shows.
struct LegitMovie {
    std::string name; // in the build's tests/legit_movies
    std::string what;
    bool sound = true;
};

void PrintTo(const LegitMovie& movie, std::ostream* out) {
    *out << movie.name;
}

// Movies of one kind in each of their containers.
struct Kind {
    const char* stem;
    std::vector<const char*> containers;
    const char* what;
    bool sound = true;
};

std::vector<LegitMovie> Movies() {
    std::vector<LegitMovie> movies;
    // Stream-copy cuts far from a keyframe: 2 s at 3, 5.5 and 8 s of 10 s and at 28 s of 30 s (the
    // MPEG-TS ones cut from the MP4).
    for (const char* container : {"mp4", "mov", "mkv", "ts"})
        for (const char* cut : {"3", "5.5", "8", "28"})
            for (const bool sound : {true, false})
                movies.push_back(
                    {std::string("trim-") + cut + "s" + (sound ? "" : "-silent") + "." + container,
                     std::string("2 s cut at ") + cut + " s of " + (std::string(cut) == "28" ? "30" : "10") +
                         " s by stream copy" + (sound ? "" : ", silent"),
                     sound});
    const Kind kinds[] = {
        {"trim-8s-from-ts",
         {"ts"},
         "2 s cut at 8 s of an MPEG-TS by stream copy: its pictures from the keyframe at 8.3 s"},
        {"two-stretches", {"mov"}, "an edit list keeping 1 to 3 s and 6 to 8 s of each track"},
        {"two-stretches-silent", {"mov"}, "an edit list keeping 1 to 3 s and 6 to 8 s, silent", false},
        {"joined", {"mp4", "mkv"}, "two 3 s clips joined by the concat demuxer"},
        {"sound-delayed", {"mp4", "mkv"}, "the sound delayed 1.5 s with -itsoffset by stream copy"},
        {"pictures-delayed", {"mp4", "mkv"}, "the pictures delayed 1.5 s with -itsoffset by stream copy"},
        {"bframes", {"mp4", "mkv", "ts"}, "three B-frames between each two other pictures"},
        {"vfr", {"mp4", "mkv"}, "a variable picture rate: a 2 s still and pictures held"},
        {"outlast", {"mp4", "mkv", "ts"}, "6 s of pictures over 2 s of sound"},
        {"late-sound", {"mp4", "mkv", "ts"}, "the sound starting 2.5 s after the pictures"},
        {"title-card", {"mp4", "mkv"}, "a title card held 1 s, silent", false},
        {"sound-pause", {"mp4", "mkv", "ts"}, "a pause of 1.5 s in the sound after the pictures have ended"},
    };
    for (const Kind& kind : kinds)
        for (const char* container : kind.containers)
            movies.push_back({std::string(kind.stem) + "." + container, kind.what, kind.sound});
    return movies;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// A picture and where it comes, in seconds from the movie's start.
struct Picture {
    int number;
    double time;
};

// What FFmpeg's own decode presents of a file, its times from the movie's start.
struct Presented {
    std::string error; // why it could not be read
    std::vector<Picture> pictures;
    bool sound = false;
    double soundStart = 0.0, soundEnd = 0.0;
    std::vector<double> beeps; // where each beep starts
    double end = 0.0;          // the later of the last picture and the sound's end
};

// The number a decoded picture shows: bit k white in the middle of its k-th 16 x 16 block of the
// top 48 rows, four to a row, read from the brightness plane; -1 for a picture of another kind.
int NumberShown(const AVFrame& frame) {
    if (frame.width != 64 || frame.height != 64 ||
        (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P))
        return -1;
    int number = 0;
    for (int bit = 0; bit < 12; ++bit) {
        const int x = bit % 4 * 16 + 8, y = bit / 4 * 16 + 8;
        if (frame.data[0][y * frame.linesize[0] + x] > 128)
            number |= 1 << bit;
    }
    return number;
}

// Channel 0's sample i of a decoded sound frame, as a fraction of full scale.
double SampleAt(const AVFrame& frame, int i) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int step = av_sample_fmt_is_planar(format) ? 1 : frame.ch_layout.nb_channels;
    const uint8_t* data = frame.extended_data[0];
    const size_t at = static_cast<size_t>(i) * static_cast<size_t>(step);
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return (data[at] - 128) / 128.0;
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(data)[at] / 32768.0;
    case AV_SAMPLE_FMT_S32:
        return reinterpret_cast<const int32_t*>(data)[at] / 2147483648.0;
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(data)[at];
    case AV_SAMPLE_FMT_DBL:
        return reinterpret_cast<const double*>(data)[at];
    default:
        return 0.0;
    }
}

struct CloseFormat {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct FreeCodec {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FreePacket {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FreeFrame {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Codec = std::unique_ptr<AVCodecContext, FreeCodec>;

// A decoder of the stream with its default options. The decoder is told the stream's time base, as
// FFmpeg's tools tell it: it moves the first sound frame's stamp past the samples the container
// says to leave out.
Codec OpenDecoder(const AVStream& stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    Codec codec(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return nullptr;
    codec->pkt_timebase = stream.time_base;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    return codec;
}

Presented FfmpegPresents(const std::string& path) {
    Presented out;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
        out.error = "FFmpeg cannot open it";
        return out;
    }
    std::unique_ptr<AVFormatContext, CloseFormat> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) {
        out.error = "FFmpeg finds no stream in it";
        return out;
    }
    const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video < 0) {
        out.error = "FFmpeg finds no pictures in it";
        return out;
    }
    Codec pictures = OpenDecoder(*format->streams[video]);
    Codec sound = audio >= 0 ? OpenDecoder(*format->streams[audio]) : nullptr;
    if (!pictures || (audio >= 0 && !sound)) {
        out.error = "FFmpeg cannot decode its streams";
        return out;
    }
    out.sound = audio >= 0;
    const double pictureBase = av_q2d(format->streams[video]->time_base);
    const double soundBase = audio >= 0 ? av_q2d(format->streams[audio]->time_base) : 0.0;
    std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FreeFrame> frame(av_frame_alloc());
    bool heardAny = false;
    double soundAt = 0.0; // where the next sound frame plays where it bears no stamp
    int64_t quiet = std::numeric_limits<int64_t>::max();
    // Times in the file's seconds until the start is known.
    const auto drain = [&](AVCodecContext* codec) {
        while (avcodec_receive_frame(codec, frame.get()) >= 0) {
            if (codec == pictures.get()) {
                const int64_t stamp = frame->best_effort_timestamp;
                out.pictures.push_back({NumberShown(*frame), stamp == AV_NOPTS_VALUE
                                                                 ? std::numeric_limits<double>::quiet_NaN()
                                                                 : static_cast<double>(stamp) * pictureBase});
            } else if (frame->sample_rate > 0) {
                const double rate = frame->sample_rate;
                if (frame->pts != AV_NOPTS_VALUE)
                    soundAt = static_cast<double>(frame->pts) * soundBase;
                if (!heardAny)
                    out.soundStart = soundAt;
                heardAny = true;
                for (int i = 0; i < frame->nb_samples; ++i) {
                    if (std::abs(SampleAt(*frame, i)) >= kLoud) {
                        if (static_cast<double>(quiet) >= kQuiet * rate)
                            out.beeps.push_back(soundAt + i / rate);
                        quiet = 0;
                    } else if (quiet < std::numeric_limits<int64_t>::max()) {
                        ++quiet;
                    }
                }
                soundAt += frame->nb_samples / rate;
                out.soundEnd = std::max(out.soundEnd, soundAt);
            }
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        AVCodecContext* codec = packet->stream_index == video   ? pictures.get()
                                : packet->stream_index == audio ? sound.get()
                                                                : nullptr;
        if (codec) {
            avcodec_send_packet(codec, packet.get());
            drain(codec);
        }
        av_packet_unref(packet.get());
    }
    for (AVCodecContext* codec : {pictures.get(), sound.get()})
        if (codec) {
            avcodec_send_packet(codec, nullptr);
            drain(codec);
        }
    out.sound = out.sound && heardAny;
    if (out.pictures.empty()) {
        out.error = "FFmpeg presents no picture of it";
        return out;
    }
    // The movie starts at the earlier of the first picture and the sound.
    double start = out.pictures.front().time;
    if (out.sound)
        start = std::min(start, out.soundStart);
    double last = 0.0;
    for (Picture& picture : out.pictures) {
        picture.time -= start;
        last = picture.time;
    }
    for (double& beep : out.beeps)
        beep -= start;
    out.soundStart -= start;
    out.soundEnd -= start;
    out.end = out.sound ? std::max(last, out.soundEnd) : last;
    return out;
}

// What the movie decoder plays of the file on the stepped clock, its times on the movie's clock.
struct Played {
    bool refused = false;
    std::vector<Picture> shown; // each picture as first shown, at the clock then
    std::vector<double> beeps;  // where each beep starts in the PCM read
    double endedAt = -1.0; // the clock when the last picture and sound had been taken; -1: not by the stop
    double stoppedAt = 0.0;
};

// Plays the movie up to `stopAt` seconds: the sound read up to the clock, the due picture taken;
// the clock goes on to the next picture's time, by a frame at most while there is sound to read.
// The PCM's byte 0 plays at the clock's 0.
Played Play(const std::string& path, double stopAt) {
    Played out;
    auto decoder = MovieDecoder::Open(path, nullptr);
    if (!decoder || !decoder->Start()) {
        out.refused = true;
        return out;
    }
    MovieFrame frame;
    std::vector<uint8_t> pcm;
    size_t soundBytes = 0;
    int64_t quiet = std::numeric_limits<int64_t>::max();
    double clock = 0.0;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000)))
            out.shown.push_back({yf::test::ReadSweepPicture(frame).number, clock});
        const size_t due = static_cast<size_t>(clock * kBytesPerSecond) & ~size_t{3};
        pcm.resize(due > soundBytes ? due - soundBytes : 0);
        const size_t read = decoder->ReadAudio(pcm.data(), pcm.size());
        for (size_t b = 0; b + 3 < read; b += 4) {
            const auto v = static_cast<int16_t>(pcm[b] | pcm[b + 1] << 8);
            if (std::abs(v / 32768.0) >= kLoud) {
                if (static_cast<double>(quiet) >= kQuiet * kRate)
                    out.beeps.push_back(static_cast<double>(soundBytes + b) / kBytesPerSecond);
                quiet = 0;
            } else if (quiet < std::numeric_limits<int64_t>::max()) {
                ++quiet;
            }
        }
        soundBytes += read;
        if (decoder->VideoFinished() && decoder->AudioFinished()) {
            out.endedAt = clock;
            break;
        }
        const std::optional<double> pending = decoder->NextFrameTime();
        if (clock >= stopAt)
            break;
        double next = decoder->AudioFinished() ? stopAt : clock + kFrame;
        if (pending)
            next = std::min(next, std::max(*pending, clock));
        clock = std::min(next, stopAt);
    }
    out.stoppedAt = clock;
    return out;
}

// "3", or "3 to 7": a run of picture numbers.
std::string Run(int first, int last) {
    return first == last ? std::to_string(first) : std::to_string(first) + " to " + std::to_string(last);
}

// Lines of one kind, at most kMostTold of them, then how many more.
class Told {
public:
    void Add(std::string line) {
        if (m_lines.size() < kMostTold)
            m_lines.push_back(std::move(line));
        else
            ++m_more;
    }
    void AppendTo(std::vector<std::string>* out) const {
        out->insert(out->end(), m_lines.begin(), m_lines.end());
        if (m_more > 0)
            out->push_back("and " + std::to_string(m_more) + " more like these");
    }

private:
    std::vector<std::string> m_lines;
    size_t m_more = 0;
};

// The pairs of the longest common run of `a` and `b` (as index pairs, in order), by `same`.
template <typename T, typename Same>
std::vector<std::pair<size_t, size_t>> Align(const std::vector<T>& a, const std::vector<T>& b, Same same) {
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<uint32_t>> longest(n + 1, std::vector<uint32_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            longest[i][j] =
                same(a[i], b[j]) ? longest[i + 1][j + 1] + 1 : std::max(longest[i + 1][j], longest[i][j + 1]);
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (same(a[i], b[j])) {
            pairs.emplace_back(i, j);
            ++i;
            ++j;
        } else if (longest[i + 1][j] >= longest[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

// Runs of consecutive indices of `items` left out of `paired`, told by `tell(first, last)`.
template <typename Tell> void TellUnpaired(size_t count, const std::vector<bool>& paired, Tell tell) {
    for (size_t i = 0; i < count;) {
        if (paired[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < count && !paired[j + 1])
            ++j;
        tell(i, j);
        i = j + 1;
    }
}

// What differs between FFmpeg's presentation and the play, in a reader's words; none where they
// agree.
std::vector<std::string> Compare(const Presented& ffmpeg, const Played& played) {
    std::vector<std::string> lines;
    if (played.refused) {
        lines.push_back("the movie decoder refuses the file: none of FFmpeg's " +
                        std::to_string(ffmpeg.pictures.size()) + " pictures shown");
        return lines;
    }
    // The pictures: paired by number in order; what is left over either side is told in runs, a
    // number both sides have apart as out of order.
    const auto pairs = Align(ffmpeg.pictures, played.shown,
                             [](const Picture& a, const Picture& b) { return a.number == b.number; });
    std::vector<bool> ffmpegPaired(ffmpeg.pictures.size(), false), shownPaired(played.shown.size(), false);
    for (const auto& [i, j] : pairs) {
        ffmpegPaired[i] = true;
        shownPaired[j] = true;
    }
    std::multiset<int> presentedNumbers, shownNumbers;
    for (const Picture& p : ffmpeg.pictures)
        presentedNumbers.insert(p.number);
    for (const Picture& p : played.shown)
        shownNumbers.insert(p.number);
    Told extra, missing, moved, late;
    TellUnpaired(played.shown.size(), shownPaired, [&](size_t i, size_t j) {
        const Picture& first = played.shown[i];
        const Picture& last = played.shown[j];
        const bool one = i == j;
        const bool contiguous = last.number - first.number == static_cast<int>(j - i);
        const std::string name = one          ? "picture " + std::to_string(first.number)
                                 : contiguous ? "pictures " + Run(first.number, last.number)
                                              : std::to_string(j - i + 1) + " pictures (" +
                                                    std::to_string(first.number) + " first)";
        const std::string when =
            one ? " at " + Seconds(first.time) : " from " + Seconds(first.time) + " to " + Seconds(last.time);
        if (one && presentedNumbers.count(first.number))
            moved.Add(name + " shown" + when + " out of FFmpeg's order");
        else
            extra.Add(name + " shown" + when + " that FFmpeg leaves out");
    });
    TellUnpaired(ffmpeg.pictures.size(), ffmpegPaired, [&](size_t i, size_t j) {
        const Picture& first = ffmpeg.pictures[i];
        const Picture& last = ffmpeg.pictures[j];
        if (i == j && shownNumbers.count(first.number))
            return; // told as shown out of order
        const bool contiguous = last.number - first.number == static_cast<int>(j - i);
        const std::string name = i == j       ? "picture " + std::to_string(first.number)
                                 : contiguous ? "pictures " + Run(first.number, last.number)
                                              : std::to_string(j - i + 1) + " pictures (" +
                                                    std::to_string(first.number) + " first)";
        missing.Add(name + " never shown, FFmpeg shows " + (i == j ? "it at " : "them from ") +
                    Seconds(first.time) + (i == j ? "" : " to " + Seconds(last.time)));
    });
    // The pictures paired: each off its time by more than a frame, told in runs of pictures off the
    // same way (late or early), with the first and the last of a run.
    const auto off = [&](size_t at) {
        return played.shown[pairs[at].second].time - ffmpeg.pictures[pairs[at].first].time;
    };
    const auto at = [&](size_t k) {
        return "picture " + std::to_string(played.shown[pairs[k].second].number) + " shown at " +
               Seconds(played.shown[pairs[k].second].time) + ", FFmpeg at " +
               Seconds(ffmpeg.pictures[pairs[k].first].time);
    };
    for (size_t k = 0; k < pairs.size();) {
        if (std::abs(off(k)) <= kFrame + kExact) {
            ++k;
            continue;
        }
        size_t e = k;
        double least = std::abs(off(k)), most = least;
        while (e + 1 < pairs.size() && std::abs(off(e + 1)) > kFrame + kExact &&
               (off(e + 1) > 0) == (off(k) > 0)) {
            ++e;
            least = std::min(least, std::abs(off(e)));
            most = std::max(most, std::abs(off(e)));
        }
        if (e == k) {
            late.Add(at(k));
        } else {
            const std::string by =
                most - least <= kFrame + kExact
                    ? Seconds(most)
                    : Seconds(least).substr(0, Seconds(least).size() - 2) + " to " + Seconds(most);
            late.Add(std::to_string(e - k + 1) + " pictures from " +
                     std::to_string(played.shown[pairs[k].second].number) + " to " +
                     std::to_string(played.shown[pairs[e].second].number) + " shown " + by +
                     (off(k) > 0 ? " late" : " early") + " (" + at(k) + "; " + at(e) + ")");
        }
        k = e + 1;
    }
    extra.AppendTo(&lines);
    missing.AppendTo(&lines);
    moved.AppendTo(&lines);
    late.AppendTo(&lines);
    // The end.
    if (played.endedAt < 0.0)
        lines.push_back("not ended at " + Seconds(played.stoppedAt) +
                        ", FFmpeg's pictures and sound end at " + Seconds(ffmpeg.end));
    else if (std::abs(played.endedAt - ffmpeg.end) > kFrame + kExact)
        lines.push_back("ends at " + Seconds(played.endedAt) + ", FFmpeg's pictures and sound at " +
                        Seconds(ffmpeg.end));
    // The beeps: paired in order, each with one heard within a frame of it, as many as can be; of
    // those left over, each with one heard within kNear of it (told in runs heard late or early, as
    // the pictures); the rest either side are told one by one.
    const auto heardPairs = Align(ffmpeg.beeps, played.beeps,
                                  [](double a, double b) { return std::abs(a - b) <= kFrame + kExact; });
    std::vector<bool> beepPaired(ffmpeg.beeps.size(), false), heardPaired(played.beeps.size(), false);
    for (const auto& [i, j] : heardPairs) {
        beepPaired[i] = true;
        heardPaired[j] = true;
    }
    std::vector<double> beepsLeft, heardLeft;
    std::vector<size_t> beepsLeftAt, heardLeftAt;
    for (size_t i = 0; i < ffmpeg.beeps.size(); ++i)
        if (!beepPaired[i]) {
            beepsLeft.push_back(ffmpeg.beeps[i]);
            beepsLeftAt.push_back(i);
        }
    for (size_t j = 0; j < played.beeps.size(); ++j)
        if (!heardPaired[j]) {
            heardLeft.push_back(played.beeps[j]);
            heardLeftAt.push_back(j);
        }
    const auto nearPairs =
        Align(beepsLeft, heardLeft, [](double a, double b) { return std::abs(a - b) <= kNear; });
    for (const auto& [i, j] : nearPairs) {
        beepPaired[beepsLeftAt[i]] = true;
        heardPaired[heardLeftAt[j]] = true;
    }
    Told offBeeps, unheard, stray;
    for (size_t k = 0; k < nearPairs.size();) {
        const auto apart = [&](size_t at) {
            return heardLeft[nearPairs[at].second] - beepsLeft[nearPairs[at].first];
        };
        size_t e = k;
        double least = std::abs(apart(k)), most = least;
        while (e + 1 < nearPairs.size() && (apart(e + 1) > 0) == (apart(k) > 0)) {
            ++e;
            least = std::min(least, std::abs(apart(e)));
            most = std::max(most, std::abs(apart(e)));
        }
        const std::string first = "the beep FFmpeg starts at " + Seconds(beepsLeft[nearPairs[k].first]) +
                                  " heard at " + Seconds(heardLeft[nearPairs[k].second]);
        if (e == k)
            offBeeps.Add(first);
        else
            offBeeps.Add(
                std::to_string(e - k + 1) + " beeps heard " +
                (most - least <= kFrame + kExact
                     ? Seconds(most)
                     : Seconds(least).substr(0, Seconds(least).size() - 2) + " to " + Seconds(most)) +
                (apart(k) > 0 ? " late" : " early") + " (" + first + "; the last at " +
                Seconds(beepsLeft[nearPairs[e].first]) + " heard at " +
                Seconds(heardLeft[nearPairs[e].second]) + ")");
        k = e + 1;
    }
    for (size_t i = 0; i < ffmpeg.beeps.size(); ++i)
        if (!beepPaired[i])
            unheard.Add("the beep FFmpeg starts at " + Seconds(ffmpeg.beeps[i]) + " never heard");
    for (size_t j = 0; j < played.beeps.size(); ++j)
        if (!heardPaired[j])
            stray.Add("a beep heard at " + Seconds(played.beeps[j]) + " where FFmpeg's sound has none");
    offBeeps.AppendTo(&lines);
    unheard.AppendTo(&lines);
    stray.AppendTo(&lines);
    return lines;
}

class LegitMovies : public ::testing::TestWithParam<LegitMovie> {
protected:
    // FFmpeg's own lines about the files (an MPEG-TS's streams without a start at its first
    // packets) are not wanted.
    static void SetUpTestSuite() { yf::codec::ShowCodecLibraryMessages(false); }
};

std::string TestName(const ::testing::TestParamInfo<LegitMovie>& info) {
    std::string name;
    for (const char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

TEST_P(LegitMovies, PlayExactlyAsFfmpegPresentsThem) {
    yf::test::HangGuard guard(std::chrono::seconds(120), "playing a legitimate movie");
    const LegitMovie& movie = GetParam();
    const std::string path = yf::test::BuiltLegitMovie(movie.name);
    const Presented ffmpeg = FfmpegPresents(path);
    ASSERT_EQ(ffmpeg.error, "") << path << " (the legitimate movies are made by the build)";
    // The corpus itself: numbered pictures, and beeps where the movie has sound.
    for (const Picture& p : ffmpeg.pictures)
        ASSERT_GE(p.number, 0) << "FFmpeg presents a picture of " << movie.name << " that shows no number";
    ASSERT_EQ(ffmpeg.sound, movie.sound) << movie.name;
    if (movie.sound) {
        ASSERT_FALSE(ffmpeg.beeps.empty()) << "FFmpeg's sound of " << movie.name << " has no beep";
    }

    const Played played = Play(path, ffmpeg.end + kPlayPast);
    const std::vector<std::string> lines = Compare(ffmpeg, played);
    std::string told;
    for (const std::string& line : lines)
        told += "\n  " + line;
    EXPECT_TRUE(lines.empty()) << movie.name << " (" << movie.what << "): FFmpeg presents "
                               << ffmpeg.pictures.size() << " pictures (the first "
                               << ffmpeg.pictures.front().number << ", the last "
                               << ffmpeg.pictures.back().number << ") from "
                               << Seconds(ffmpeg.pictures.front().time) << " to "
                               << Seconds(ffmpeg.pictures.back().time)
                               << (ffmpeg.sound ? ", sound from " + Seconds(ffmpeg.soundStart) + " to " +
                                                      Seconds(ffmpeg.soundEnd)
                                                : std::string())
                               << "; the movie decoder shows " << played.shown.size() << " pictures:" << told;
}

INSTANTIATE_TEST_SUITE_P(Movies, LegitMovies, ::testing::ValuesIn(Movies()), TestName);

} // namespace legit_movies
