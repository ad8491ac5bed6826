#include "platform/codec/movie_survey.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "platform/codec/avi_file.h"
#include "platform/codec/ffmpeg_audio.h"

namespace yf::codec {

namespace {

// Packets read at most: more than three hours of a movie's pictures and sound.
constexpr size_t kMaxPackets = size_t{1} << 20;
// Sound packets kept from the start to try other rates on, and the sound they span at most.
constexpr size_t kTrialPackets = 512;
constexpr double kTrialSeconds = 4.0;
// Sound packets an edit leaves out at one cut, lying among pictures it keeps, beyond which the edit
// is not one that trims: a cut leaves out the sound decoder's priming and the packet it falls in.
constexpr int kMostSoundLeftOutAmongKept = 2;
// How far a trial rate's samples may lie off the stamps, as a fraction.
constexpr double kRateAgreement = 0.01;
// The least span of stamps a byte rate is measured over.
constexpr double kLeastRateSpan = 1.0;
// Packets read for the codec's own picture period at most.
constexpr int kCodecFramePackets = 64;

double Seconds(int64_t ts, AVRational base) {
    return ts == AV_NOPTS_VALUE ? MoviePacket::kNone : static_cast<double>(ts) * av_q2d(base);
}

AVCodecContext* OpenSoundDecoder(const AVFormatContext* format, int stream, const AVCodec* codec, int rate,
                                 int64_t bitRate = 0) {
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, format->streams[stream]->codecpar) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    context->pkt_timebase = format->streams[stream]->time_base;
    if (rate > 0)
        context->sample_rate = rate;
    if (bitRate > 0)
        context->bit_rate = bitRate;
    if (avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

// Sends a sound packet and measures the sound the decoder gives while it is the current one
// (seconds); *rejected counts the packets and frames the decoder refuses, *first takes the stamp
// FFmpeg gives the first of those frames (none: unchanged).
double DecodeSeconds(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame, int* rejected,
                     int64_t* first = nullptr, int* rate = nullptr) {
    double seconds = 0.0;
    const int sent = avcodec_send_packet(decoder, packet);
    if (sent < 0 && sent != AVERROR(EAGAIN) && rejected)
        ++*rejected;
    for (;;) {
        const int got = avcodec_receive_frame(decoder, frame);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (got < 0) {
            if (rejected)
                ++*rejected;
            break;
        }
        if (first && seconds == 0.0 && frame->nb_samples > 0)
            *first = frame->pts;
        if (rate && frame->nb_samples > 0)
            *rate = frame->sample_rate;
        if (SampleRateTaken(frame->sample_rate))
            seconds += static_cast<double>(std::max(frame->nb_samples, 0)) / frame->sample_rate;
        av_frame_unref(frame);
    }
    return seconds;
}

// Reads the file again without FFmpeg's filling in of stamps, and marks which of the packets'
// presentation stamps the container gave itself. False where the file cannot be read again.
bool MarkOwnStamps(const std::string& path, bool unedited, const MovieStreams& streams,
                   std::vector<MoviePacket>* packets) {
    std::unique_ptr<MovieInput> input = MovieInput::Open(path, unedited, true, false);
    AVPacket* packet = av_packet_alloc();
    if (!input || !packet) {
        av_packet_free(&packet);
        return false;
    }
    size_t i = 0;
    while (i < packets->size() && av_read_frame(input->Format(), packet) >= 0) {
        const bool sound = packet->stream_index == streams.audio;
        if (packet->stream_index == streams.video || sound) {
            MoviePacket& p = (*packets)[i++];
            if (p.sound == sound && p.pos == packet->pos) {
                p.ownPts = packet->pts != AV_NOPTS_VALUE;
                p.ownDts = packet->dts != AV_NOPTS_VALUE;
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return true;
}

struct Reading {
    std::vector<MoviePacket> packets;
    std::vector<AVPacket*> trial; // the first sound packets, for trying other rates
    bool partial = false;
    ~Reading() {
        for (AVPacket*& p : trial)
            av_packet_free(&p);
    }
};

// Reads every packet of the two streams as the played file does (the streams probed alike, so that
// FFmpeg fills in the same stamps); decodes the sound at `rate` (0: the header's; -1: not at all,
// and then the streams need no probing) with the parameters `played` found, to count its samples.
// False where stopped.
bool Read(const std::string& path, bool unedited, const AVFormatContext* played, const MovieStreams& streams,
          int rate, const std::function<bool()>& stopped, Reading* out, int64_t bitRate = 0) {
    std::unique_ptr<MovieInput> input = MovieInput::Open(path, unedited, false, rate >= 0);
    if (!input)
        return false;
    AVFormatContext* format = input->Format();
    AVCodecContext* decoder = nullptr;
    if (streams.audio >= 0 && rate >= 0 && streams.audioCodec)
        decoder = OpenSoundDecoder(played, streams.audio, streams.audioCodec, rate, bitRate);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = packet && frame;
    double trialFrom = MoviePacket::kNone;
    while (ok) {
        if ((out->packets.size() & 255) == 0 && stopped()) {
            ok = false;
            break;
        }
        if (out->packets.size() >= kMaxPackets) {
            out->partial = true;
            break;
        }
        if (av_read_frame(format, packet) < 0)
            break;
        const bool sound = packet->stream_index == streams.audio;
        if (packet->stream_index == streams.video || sound) {
            MoviePacket p;
            p.sound = sound;
            p.discard = (packet->flags & AV_PKT_FLAG_DISCARD) != 0;
            const AVRational base = format->streams[packet->stream_index]->time_base;
            p.pts = Seconds(packet->pts, base);
            p.dts = Seconds(packet->dts, base);
            p.pos = packet->pos;
            if (sound && decoder) {
                // The sound's stamp is the one FFmpeg gives the first frame decoded with it.
                int64_t first = AV_NOPTS_VALUE;
                p.seconds = DecodeSeconds(decoder, packet, frame, nullptr, &first);
                p.heard = Seconds(first, base);
            }
            if (sound && out->trial.size() < kTrialPackets) {
                if (!std::isfinite(trialFrom))
                    trialFrom = p.pts;
                if (!std::isfinite(p.pts) || !std::isfinite(trialFrom) || p.pts - trialFrom <= kTrialSeconds)
                    if (AVPacket* kept = av_packet_clone(packet))
                        out->trial.push_back(kept);
            }
            out->packets.push_back(p);
        }
        av_packet_unref(packet);
    }
    if (decoder && ok) {
        // What the decoder still holds belongs to the last sound packet.
        double rest = DecodeSeconds(decoder, nullptr, frame, nullptr);
        for (auto it = out->packets.rbegin(); rest > 0.0 && it != out->packets.rend(); ++it)
            if (it->sound) {
                it->seconds += rest;
                rest = 0.0;
            }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
    return ok && MarkOwnStamps(path, unedited, streams, &out->packets);
}

// Whether an edit leaves out packets of one stream whose neighbours of the other stream in the file
// (the nearest before and after) the edits keep: more, at one cut, than a trim lays there (the
// pictures a decoder holds back to reorder them, `reordered`; the sound's priming). Edits that cut
// both streams alike leave their neighbours out with them.
bool EditsLeaveOutAmongKept(const std::vector<MoviePacket>& edited, const std::vector<MoviePacket>& unedited,
                            int reordered) {
    std::map<std::pair<bool, int64_t>, bool> kept; // (sound, pos) -> kept
    for (const MoviePacket& p : edited)
        if (p.pos >= 0)
            kept[{p.sound, p.pos}] = kept[{p.sound, p.pos}] || !p.discard;
    // Each stream's packets in the file's order, with whether the edits keep them.
    std::map<int64_t, bool> streams[2];
    for (const MoviePacket& p : unedited)
        if (p.pos >= 0) {
            const auto found = kept.find({p.sound, p.pos});
            streams[p.sound ? 1 : 0][p.pos] = found != kept.end() && found->second;
        }
    // Counted at each cut: over each run of a stream's packets left out.
    for (int s = 0; s < 2; ++s) {
        const int most = s == 0 ? reordered : kMostSoundLeftOutAmongKept;
        int among = 0;
        for (const auto& [pos, isKept] : streams[s]) {
            if (isKept) {
                among = 0;
                continue;
            }
            const std::map<int64_t, bool>& other = streams[1 - s];
            const auto after = other.upper_bound(pos);
            if (after == other.end() || after == other.begin())
                continue;
            among += after->second && std::prev(after)->second;
            if (among > most)
                return true;
        }
    }
    return false;
}

// A decoder that sets the rate of its samples itself, whatever the header says (from TrialRates).
constexpr int kOwnRate = -1;

// The rates the sound may decode at where its header's is damaged (rule 1). The candidates: the
// pace its stamps give and that pace halved and doubled (a decoder whose frames follow the rate's
// class gives as many samples a second at each), and the common rates. Each is tried on the first
// packets: the samples of each packet decoded, at that rate, against the step to the next own
// stamp. Those whose samples keep to the stamps, the ones the decoder refuses the fewest packets
// at first, then the nearest the header's rate; a rate at which it refuses most of them decodes
// nothing sensibly. Where the byte rate the packets' sizes and stamps give differs from the
// header's, each rate is tried at that byte rate too (a decoder whose tables follow the byte
// rate). None: no rate; {kOwnRate}: the decoder's samples do not follow the rate it is given.
std::vector<SoundSetting> TrialRates(AVFormatContext* format, const MovieStreams& streams,
                                     const std::vector<AVPacket*>& trial, double pace) {
    const int header = format->streams[streams.audio]->codecpar->sample_rate;
    const int64_t headerBitRate = format->streams[streams.audio]->codecpar->bit_rate;
    std::vector<int64_t> bitRates = {0};
    {
        double bytes = 0.0, first = MoviePacket::kNone, last = MoviePacket::kNone;
        for (const AVPacket* packet : trial) {
            const double t = Seconds(packet->pts, format->streams[streams.audio]->time_base);
            if (!std::isfinite(t))
                continue;
            if (std::isfinite(last))
                bytes += packet->size;
            first = std::isfinite(first) ? first : t;
            last = t;
        }
        // The bytes of the packets after the first over the span of their stamps.
        if (std::isfinite(first) && last - first >= kLeastRateSpan) {
            const auto measured = static_cast<int64_t>(std::llround(8.0 * bytes / (last - first)));
            if (headerBitRate > 0 && std::abs(static_cast<double>(measured - headerBitRate)) >
                                         kRateAgreement * static_cast<double>(measured))
                bitRates.push_back(measured);
        }
    }
    const AVRational base = format->streams[streams.audio]->time_base;
    std::vector<int> candidates = {8000,  11025, 12000, 16000, 22050, 24000,
                                   32000, 44100, 48000, 88200, 96000};
    if (std::isfinite(pace))
        for (const double k : {1.0, 0.5, 2.0, 0.25, 4.0})
            candidates.push_back(static_cast<int>(std::lround(pace * k)));
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<std::pair<int, SoundSetting>> fitting; // (packets refused, setting)
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return {};
    for (const int rate : candidates)
        for (const int64_t bitRate : bitRates) {
            if (!SampleRateTaken(rate))
                break;
            AVCodecContext* decoder =
                OpenSoundDecoder(format, streams.audio, streams.audioCodec, rate, bitRate);
            if (!decoder)
                continue;
            int rejected = 0, decodedRate = 0;
            std::vector<std::pair<double, double>> decoded; // (its stamp, seconds decoded with it)
            for (const AVPacket* packet : trial)
                decoded.emplace_back(Seconds(packet->pts, base),
                                     DecodeSeconds(decoder, packet, frame, &rejected, nullptr, &decodedRate));
            avcodec_free_context(&decoder);
            if (decodedRate != 0 && decodedRate != rate) {
                av_frame_free(&frame);
                return {SoundSetting{kOwnRate, 0}};
            }
            // Each packet's sound against the step to the next stamped one, over the packets between.
            std::vector<double> ratios;
            double heard = 0.0;
            size_t from = 0;
            for (size_t i = 0; i < decoded.size(); ++i) {
                if (i > from && std::isfinite(decoded[i].first) && std::isfinite(decoded[from].first)) {
                    const double step = decoded[i].first - decoded[from].first;
                    if (step > 0.0 && heard > 0.0)
                        ratios.push_back(heard / step);
                    heard = 0.0;
                    from = i;
                }
                if (std::isfinite(decoded[i].first) && i == from)
                    heard = 0.0;
                heard += decoded[i].second;
                if (!std::isfinite(decoded[from].first))
                    from = i + 1, heard = 0.0;
            }
            if (ratios.size() < 4)
                continue;
            std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2),
                             ratios.end());
            if (std::abs(ratios[ratios.size() / 2] - 1.0) > kRateAgreement ||
                2 * rejected > static_cast<int>(trial.size()))
                continue;
            fitting.emplace_back(rejected, SoundSetting{rate, bitRate});
        }
    av_frame_free(&frame);
    std::stable_sort(fitting.begin(), fitting.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first
                                  : std::abs(a.second.rate - header) < std::abs(b.second.rate - header);
    });
    std::vector<SoundSetting> settings;
    for (const auto& f : fitting)
        settings.push_back(f.second);
    return settings;
}

// The picture period the video codec gives once it has decoded a picture (an MPEG-4 stream's
// own), apart from the container's stamps. NaN: none.
double CodecFrame(const std::string& path, bool unedited, int stream) {
    std::unique_ptr<MovieInput> input = MovieInput::Open(path, unedited);
    if (!input || stream >= static_cast<int>(input->Format()->nb_streams))
        return MoviePacket::kNone;
    AVFormatContext* format = input->Format();
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder)
        return MoviePacket::kNone;
    double period = MoviePacket::kNone;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (packet && frame && avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        // The first packets of the stream, until a picture comes.
        bool got = false;
        for (int read = 0; !got && read < kCodecFramePackets && av_read_frame(format, packet) >= 0; ++read) {
            if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0)
                got = avcodec_receive_frame(decoder, frame) >= 0;
            av_packet_unref(packet);
        }
        if (got && decoder->framerate.num > 0 && decoder->framerate.den > 0)
            period = av_q2d(av_inv_q(decoder->framerate));
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
    return period;
}

// The span of the pictures' stamps, first to last (NaN: fewer than two).
double PictureSpan(const std::vector<MoviePacket>& packets) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    int stamped = 0;
    for (const MoviePacket& p : packets)
        if (const double t = std::isfinite(p.dts) ? p.dts : p.pts; !p.sound && std::isfinite(t)) {
            low = std::min(low, t);
            high = std::max(high, t);
            ++stamped;
        }
    return stamped >= 2 ? high - low : MoviePacket::kNone;
}

// Whether the edits of a movie of pictures alone disagree with the rest of the file: the pictures
// they keep last another length than the movie's header gives, by their span and by their number
// alike (by more than half a picture; the stamps of a stretch an edit keeps may lie a picture
// off, and a variable rate's pictures have no one period), or they keep one picture of many; or
// the pictures' own stamps, read without the edits, run at another pace than the file's other
// witnesses agree on (the edits then count on the damaged clock).
bool SilentEditsDamaged(const MovieSurvey& survey, const std::vector<MoviePacket>& unedited) {
    std::vector<double> kept;
    for (const MoviePacket& p : survey.packets)
        if (!p.sound && !p.discard && std::isfinite(p.pts))
            kept.push_back(p.pts);
    std::sort(kept.begin(), kept.end());
    const double frame = MedianSpacing(kept);
    if (!std::isfinite(frame))
        return kept.size() <
               static_cast<size_t>(std::count_if(
                   unedited.begin(), unedited.end(), [](const MoviePacket& p) { return !p.sound; }));
    const double length = survey.headerLength;
    const auto off = [&](double lasts) { return std::abs(lasts - length) > 0.5 * frame; };
    if (std::isfinite(length) && off(kept.back() - kept.front() + frame) &&
        off(static_cast<double>(kept.size()) * frame))
        return true;
    PicturePace::Setup setup = survey.pace;
    setup.pictureSpan = PictureSpan(unedited);
    PicturePace pace(setup);
    for (const MoviePacket& p : unedited)
        if (!p.sound)
            pace.NotePictureStamp(std::isfinite(p.dts) ? p.dts : p.pts);
    pace.NoteCodecFrame(survey.codecFrame);
    return pace.Decide().scale != 1.0;
}

} // namespace

std::unique_ptr<MovieInput> MovieInput::Open(const std::string& path, bool unedited, bool ownStamps,
                                             bool probe) {
    std::unique_ptr<MovieInput> input(new MovieInput());
    input->m_unedited = unedited;
    const auto open = [&](MaskedFile* masked) {
        AVFormatContext* format = avformat_alloc_context();
        if (!format)
            return static_cast<AVFormatContext*>(nullptr);
        if (ownStamps)
            format->flags |= AVFMT_FLAG_NOFILLIN;
        if (masked)
            format->pb = masked->Context();
        AVDictionary* options = nullptr;
        if (unedited)
            av_dict_set(&options, "ignore_editlist", "1", 0);
        const bool opened = avformat_open_input(&format, path.c_str(), nullptr, &options) >= 0;
        av_dict_free(&options);
        if (!opened)
            return static_cast<AVFormatContext*>(nullptr);
        if (probe && avformat_find_stream_info(format, nullptr) < 0)
            avformat_close_input(&format);
        return format;
    };
    input->m_format = open(nullptr);
    if (!input->m_format)
        return nullptr;
    if (std::strcmp(input->m_format->iformat->name, "avi") == 0)
        if (const int64_t index = AviFile::IndexContradictingFile(path); index >= 0) {
            auto masked = std::make_unique<MaskedFile>();
            if (masked->Open(path, index))
                if (AVFormatContext* unindexed = open(masked.get())) {
                    avformat_close_input(&input->m_format);
                    input->m_format = unindexed;
                    input->m_masked = std::move(masked);
                }
        }
    return input;
}

MovieInput::~MovieInput() {
    avformat_close_input(&m_format);
}

bool MovieInput::Edited() const {
    return std::strncmp(m_format->iformat->name, "mov,", 4) == 0;
}

bool PlanMovie(const std::string& path, const MovieInput& played, const MovieStreams& streams,
               const std::function<bool()>& stopped, MoviePlan* plan) {
    AVFormatContext* format = played.Format();
    const bool sound = streams.audio >= 0 && streams.audioCodec;
    auto reading = std::make_unique<Reading>();
    if (!Read(path, played.Unedited(), format, streams, 0, stopped, reading.get()))
        return false;
    plan->unedited = played.Unedited();
    Reading unedited; // without edits, where the file has them
    if (played.Edited() && !played.Unedited()) {
        if (!Read(path, true, format, streams, -1, stopped, &unedited))
            return false;
        if (EditsLeaveOutAmongKept(reading->packets, unedited.packets,
                                   format->streams[streams.video]->codecpar->video_delay)) {
            plan->unedited = true;
            reading = std::make_unique<Reading>();
            if (!Read(path, true, format, streams, 0, stopped, reading.get()))
                return false;
        }
    }
    MovieSurvey& survey = plan->survey;
    survey.hasSound = sound;
    survey.soundRate = sound ? format->streams[streams.audio]->codecpar->sample_rate : 0;
    const char* name = format->iformat->name;
    survey.streamsPlaced = std::strcmp(name, "avi") == 0 || std::strncmp(name, "mov,", 4) == 0;
    survey.picturesReordered = format->streams[streams.video]->codecpar->video_delay > 0;
    survey.packets = std::move(reading->packets);
    plan->partial = reading->partial;
    // Rule 1: the sound's rate.
    const std::optional<double> soundPace = sound ? SoundPace(survey) : std::nullopt;
    if (soundPace) {
        // The header's rate is damaged: the sound decodes at another, the first whose samples
        // keep to the stamps over the whole sound (a decoder whose frames follow the rate's class
        // may keep to them over the first packets alone at two), or not at all.
        const std::vector<SoundSetting> rates = TrialRates(format, streams, reading->trial, *soundPace);
        if (rates.empty()) {
            plan->silentSound = true;
            survey.hasSound = false;
        }
        for (size_t r = 0; r < rates.size() && rates[r].rate != kOwnRate; ++r) {
            Reading again;
            if (!Read(path, plan->unedited, format, streams, rates[r].rate, stopped, &again,
                      rates[r].bitRate))
                return false;
            MovieSurvey tried = survey;
            tried.packets = std::move(again.packets);
            tried.soundRate = rates[r].rate;
            const bool keeps = !SoundPace(tried);
            if (r == 0 || keeps) {
                survey = std::move(tried);
                plan->sound = rates[r];
            }
            if (keeps)
                break;
        }
    }
    // The pictures' pace witnesses apart from the sound.
    const AVStream* video = format->streams[streams.video];
    const AVRational declared = av_guess_frame_rate(format, const_cast<AVStream*>(video), nullptr);
    if (declared.num > 0 && declared.den > 0)
        survey.declaredFrame = av_q2d(av_inv_q(declared));
    PicturePace::Setup& pace = survey.pace;
    const bool avi = std::strcmp(name, "avi") == 0;
    const bool matroska = std::strncmp(name, "matroska", 8) == 0;
    double headerLength = MoviePacket::kNone;
    if (avi) {
        double period = MoviePacket::kNone;
        if (AviFile::ReadMainHeader(path, &period, &headerLength))
            pace.containerFrame = period;
        else
            headerLength = MoviePacket::kNone;
    } else if (format->duration > 0 && format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM) {
        // Not where it is guessed from the bit rate or from the stamps at the end of the file,
        // which may be the damaged ones.
        headerLength = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    if (matroska && video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0)
        pace.containerFrame = av_q2d(av_inv_q(video->avg_frame_rate));
    if (const int entries = avformat_index_get_entries_count(video);
        entries >= 2 && entries == video->nb_frames) {
        const AVIndexEntry* first = avformat_index_get_entry(const_cast<AVStream*>(video), 0);
        const AVIndexEntry* last = avformat_index_get_entry(const_cast<AVStream*>(video), entries - 1);
        if (first && last)
            pace.pictureSpan = Seconds(last->timestamp - first->timestamp, video->time_base);
    }
    survey.headerLength = headerLength;
    pace.sharedScale = matroska;
    pace.containerLengthFromFrame = avi;
    if (!matroska) {
        pace.containerLength = headerLength;
        if (sound) {
            const AVStream* st = format->streams[streams.audio];
            if (st->duration > 0)
                pace.soundLength = Seconds(st->duration, st->time_base);
        }
    }
    if (!sound)
        survey.codecFrame = CodecFrame(path, plan->unedited, streams.video);
    if (!sound && !plan->unedited && !unedited.packets.empty() &&
        SilentEditsDamaged(survey, unedited.packets)) {
        plan->unedited = true;
        Reading again;
        if (!Read(path, true, format, streams, 0, stopped, &again))
            return false;
        survey.packets = std::move(again.packets);
        survey.pace.pictureSpan = PictureSpan(survey.packets);
    }
    plan->timeline = JudgeTimes(survey);
    if (plan->partial)
        plan->timeline.end = std::numeric_limits<double>::infinity();
    return true;
}

} // namespace yf::codec
