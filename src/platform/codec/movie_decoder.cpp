#include "platform/codec/movie_decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/codec/ffmpeg_audio.h"
#include "platform/codec/picture_converter.h"

namespace yf::codec {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
// Larger pictures are refused before anything is allocated for them.
constexpr int kMaxDimension = PictureConverter::kMaxDimension;
// The frame duration places the pictures without a usable time of their own: the file's picture
// rate gives it, but never more than a second (a rate near 0 would hold each such picture for
// hours); a rate above 240 per second is not believed, and 30 per second taken.
constexpr double kMaxFrameDuration = 1.0;
constexpr double kMaxFrameRate = 240.0;
// A picture whose time lies more than this many frame durations after the picture before it leaps
// ahead: it waits for the next picture with a time of its own to tell a real gap from a damaged
// stamp.
constexpr double kLeapFrames = 1.5;
// Pictures without a time of their own that may wait behind a leaping one; past them the leap is
// judged as at the end of the file.
constexpr size_t kMaxHeldPictures = 8;
// The bound players put on streams whose times may break: a picture more than this many seconds
// before the soundtrack's start or after its end, or (where nothing in the file tells the movie's
// length) after the picture before it, is damage.
constexpr double kMaxDrift = 10.0;
// The sound decoded before the movie clock's 0 is known waits at most this many bytes (10 s).
constexpr size_t kMaxWaitingSoundBytes = 10 * 176400;
// Placed pictures that may wait for the sound to reach them.
constexpr size_t kMaxBeyondSound = 30;
constexpr double kUnknown = std::numeric_limits<double>::infinity();

double Seconds(int64_t ts, AVRational base) {
    return static_cast<double>(ts) * av_q2d(base);
}

} // namespace

struct MovieDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    std::unique_ptr<PictureConverter> converter;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    AVRational videoBase{1, 1};
    AVRational audioBase{1, 1};
    double frameDuration = 1.0 / 30.0;
    std::unique_ptr<PcmResampler> resampler;

    // One clock for the movie: its 0 is the earliest start of the streams it plays (a picture
    // more than kMaxDrift from the soundtrack never gives it), a stream that starts later starts
    // later on it, the sound after silence. A picture's time on it is its file time less `base`.
    //
    // Each picture has the time the file gives it: its own stamp (the packet's, carried through
    // the decoder), or where it has none the time libavcodec infers (its best-effort time, from
    // the container's decoding times). Damage is only what the file contradicts: a time before the
    // last own stamp kept; a leap ahead that the next picture with a stamp of its own goes back
    // from (the leaping picture waits for it, with those without a stamp behind it); with a
    // soundtrack, a time more than kMaxDrift before its start or after its end; in a silent file,
    // a time after the end its header gives, or where it gives none, a gap of more than kMaxDrift
    // after the picture before (the later pictures then go on from the damaged one, a frame after
    // the picture before). A damaged picture follows the picture before by a frame duration (never
    // past the soundtrack's end or the header's), and never moves a later one otherwise; an
    // inferred time is judged as a stamp but never judges a later picture. The times here are the
    // file's, in seconds.
    enum class Stamp { None, Own, Inferred };
    struct HeldPicture {
        MovieFrame frame;
        Stamp kind = Stamp::None;
        double time = 0.0;
    };
    bool originKnown = false;
    double origin = 0.0;            // the file time of the clock's 0
    double base = 0.0;              // a picture's clock time is its file time less this
    bool hasReference = false;      // an own stamp has been kept:
    double reference = 0.0;         // the last one
    double lastTime = -1.0;         // the clock time the last picture placed was given; -1 none yet
    bool hasSound = false;
    bool soundTimed = false;        // the first sound's time is known (decoded):
    double soundStart = 0.0;        // the file time of the first sound (the stream's start till then)
    bool soundStartKnown = false;   // the stream gives a start
    double soundEnd = kUnknown;     // the file time of the sound's end, where the file gives it
    double containerEnd = kUnknown; // the file's end where its header gives it
    std::vector<uint8_t> waitingSound; // PCM decoded before the clock's 0 is known
    bool silenceDone = false;          // the silence before the sound has been queued
    std::deque<HeldPicture> held;  // a leaping picture and those after it without a stamp of their own
    std::deque<MovieFrame> placed; // pictures with their times, to be queued in this order
    // Where the file gives the soundtrack's end neither in its header nor by its stamps, a placed
    // picture more than kMaxDrift past the sound queued so far waits here, with those after it,
    // until the sound reaches it or ends (at most kMaxBeyondSound; past them the first is damage).
    // The sound is judged as heard, on the movie's clock.
    std::deque<MovieFrame> beyondSound;
    bool soundEndGiven = false; // the file gives the soundtrack's end
    bool soundEnded = false;    // every PCM byte of the soundtrack has been queued
    double soundQueued = 0.0;   // the clock time the PCM queued so far reaches, its silence included
    double lastQueued = -1.0;   // the clock time of the last picture queued; -1 none yet

    ~Impl() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    static AVCodecContext* OpenDecoder(AVFormatContext* format, int stream, const AVCodec* codec) {
        AVCodecContext* context = avcodec_alloc_context3(codec);
        if (!context)
            return nullptr;
        if (avcodec_parameters_to_context(context, format->streams[stream]->codecpar) < 0 ||
            avcodec_open2(context, codec, nullptr) < 0) {
            avcodec_free_context(&context);
            return nullptr;
        }
        return context;
    }

    // Nothing in the file tells the movie's length: no soundtrack, no length in the header.
    bool Unbounded() const { return !hasSound && containerEnd == kUnknown; }

    // The file contradicts the time: too far from the soundtrack, or past the silent file's end.
    bool Away(double t) const {
        if (hasSound)
            return ((soundTimed || soundStartKnown) && t < soundStart - kMaxDrift) || t > soundEnd + kMaxDrift;
        return t > containerEnd + frameDuration;
    }

    // The file time of the last picture placed.
    double LastFileTime() const { return base + lastTime; }

    // The clock's 0, as the first picture is placed: `videoStart` is the video's first time (NaN
    // where the file gives none that stands).
    void SetOrigin(double videoStart) {
        originKnown = true;
        const bool soundKnown = hasSound && (soundTimed || soundStartKnown);
        if (soundKnown && (std::isnan(videoStart) || Away(videoStart)))
            videoStart = soundStart;
        origin = std::isnan(videoStart) ? 0.0 : soundKnown ? std::min(soundStart, videoStart) : videoStart;
        base = origin;
    }

    // The picture keeps its time (never before the picture placed before it).
    void Keep(MovieFrame&& f, double t, bool own) {
        f.time = std::max({t - base, lastTime, 0.0});
        if (own) {
            hasReference = true;
            reference = t;
        }
        lastTime = f.time;
        placed.push_back(std::move(f));
    }

    // The picture follows the one placed before it by a frame duration (the first is at 0), but a
    // damaged one never takes the movie past the soundtrack's end or the header's (where the frame
    // duration is damaged too, pictures after it would go on for their number of seconds).
    void Follow(MovieFrame&& f, bool damaged = true) {
        const double end = damaged ? (hasSound ? soundEnd : containerEnd) - base : kUnknown;
        const double next = lastTime < 0.0 ? 0.0 : lastTime + frameDuration;
        f.time = std::max({std::min(next, end), lastTime, 0.0});
        lastTime = f.time;
        placed.push_back(std::move(f));
    }

    // Where nothing tells the movie's length, a gap too long to be the file's: the picture goes a
    // frame after the one before, and the pictures after it go on from it.
    void Rebase(MovieFrame&& f, double t) {
        base = t - (lastTime + frameDuration);
        Keep(std::move(f), t, true);
    }

    bool GapTooLong(double t) const { return Unbounded() && lastTime >= 0.0 && t > LastFileTime() + kMaxDrift; }

    // Places a picture no later one will judge, by what is known now: `judge` is the own stamp of
    // the picture after it, when there is one.
    void PlaceNow(MovieFrame&& f, Stamp kind, double t, const double* judge) {
        if (kind == Stamp::None) {
            Follow(std::move(f), false);
        } else if (Away(t) || (hasReference && t < reference) || (judge && t > *judge)) {
            Follow(std::move(f));
        } else if (GapTooLong(t)) {
            if (kind == Stamp::Own)
                Rebase(std::move(f), t);
            else
                Follow(std::move(f));
        } else {
            Keep(std::move(f), t, kind == Stamp::Own);
        }
    }

    // Whether the held picture's time stands, the next picture with a stamp of its own being at
    // `next`: the file goes on from it, the pictures between taking half a frame duration each.
    bool BorneOutBy(double next) const {
        return next >= held.front().time + 0.5 * frameDuration * static_cast<double>(held.size() - 1);
    }

    // Judges the held picture: believed, it is placed by its time; otherwise it follows the one
    // before. The pictures behind it are placed by their own, up to `next`. The first picture
    // gives the clock's 0: its time, or where it is damaged, the next picture's less a frame
    // duration for each picture before it.
    void Release(bool believed, const double* next) {
        if (held.empty())
            return;
        HeldPicture h = std::move(held.front());
        held.pop_front();
        believed = believed && h.kind != Stamp::None && !Away(h.time);
        double firstTime = std::numeric_limits<double>::quiet_NaN();
        if (!originKnown) {
            // A next picture the file contradicts too tells nothing.
            firstTime = believed         ? h.time
                        : next && !Away(*next) ? *next - frameDuration * static_cast<double>(held.size() + 1)
                                         : firstTime;
            SetOrigin(firstTime);
        }
        if (believed)
            PlaceNow(std::move(h.frame), h.kind, h.time, nullptr);
        else if (!std::isnan(firstTime)) // a damaged first picture: a frame before the next for each between
            Keep(std::move(h.frame), firstTime, false);
        else
            Follow(std::move(h.frame), h.kind != Stamp::None);
        for (HeldPicture& after : held)
            PlaceNow(std::move(after.frame), after.kind, after.time, next);
        held.clear();
    }

    // The end of the pictures, or of the wait for one with a stamp of its own: a leap held stands
    // where the file does not contradict it.
    void ReleaseAtTheEnd() {
        if (!held.empty())
            Release(true, nullptr);
    }

    // Places a decoded picture.
    void Place(MovieFrame&& f, const AVFrame* decoded) {
        Stamp kind = Stamp::None;
        double t = 0.0;
        if (decoded->pts != AV_NOPTS_VALUE) {
            kind = Stamp::Own;
            t = Seconds(decoded->pts, videoBase);
        } else if (decoded->best_effort_timestamp != AV_NOPTS_VALUE) {
            kind = Stamp::Inferred;
            t = Seconds(decoded->best_effort_timestamp, videoBase);
        }
        if (!held.empty()) {
            if (kind != Stamp::Own) {
                held.push_back(HeldPicture{std::move(f), kind, t});
                if (held.size() > kMaxHeldPictures)
                    ReleaseAtTheEnd();
                return;
            }
            Release(BorneOutBy(t), &t);
        }
        // The first picture waits for the next with a stamp of its own, as does one that leaps.
        const bool first = lastTime < 0.0;
        if (first || (kind != Stamp::None && !Away(t) && !(hasReference && t < reference) &&
                      t > LastFileTime() + kLeapFrames * frameDuration)) {
            held.push_back(HeldPicture{std::move(f), kind, t});
            return;
        }
        PlaceNow(std::move(f), kind, t, nullptr);
    }

    // The picture lies too far past the sound queued so far to be queued before the sound shows
    // whether it goes that far.
    bool BeyondSound(double clockTime) const {
        return hasSound && !soundEndGiven && !soundEnded && clockTime > soundQueued + kMaxDrift;
    }

    // Moves the placed pictures that may be queued to `ready`: those not beyond the sound queued so
    // far, and once the sound has ended, those more than kMaxDrift past it as damage, clamped to its
    // end a frame after the picture before (the pictures after them following).
    void Admit(std::deque<MovieFrame>* ready) {
        for (MovieFrame& f : placed) {
            if (beyondSound.empty() && !BeyondSound(f.time)) {
                ready->push_back(std::move(f));
                continue;
            }
            beyondSound.push_back(std::move(f));
            if (beyondSound.size() > kMaxBeyondSound) { // waited too long: the first is damage
                ready->push_back(Clamped(std::move(beyondSound.front()), kUnknown, *ready));
                beyondSound.pop_front();
            }
        }
        placed.clear();
        while (!beyondSound.empty() && (soundEnded || !BeyondSound(beyondSound.front().time))) {
            if (soundEnded && beyondSound.front().time > soundQueued + kMaxDrift) {
                ready->push_back(Clamped(std::move(beyondSound.front()), soundQueued, *ready));
                lastTime = ready->back().time; // the later pictures go on from it
            } else {
                ready->push_back(std::move(beyondSound.front()));
            }
            beyondSound.pop_front();
        }
        if (!ready->empty())
            lastQueued = ready->back().time;
    }

    // A damaged picture a frame after the one queued before it (the first at 0), never past `end`.
    MovieFrame Clamped(MovieFrame&& f, double end, const std::deque<MovieFrame>& ready) const {
        const double before = ready.empty() ? lastQueued : ready.back().time;
        const double next = before < 0.0 ? 0.0 : before + frameDuration;
        f.time = std::max({std::min(next, end), before, 0.0});
        return std::move(f);
    }

    // The sound's first time, from its first decoded frame.
    void TimeSound(const AVFrame* decoded) {
        if (soundTimed)
            return;
        const int64_t ts = decoded->pts != AV_NOPTS_VALUE ? decoded->pts : decoded->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            return;
        soundTimed = true;
        soundStart = Seconds(ts, audioBase);
    }

    // The PCM to queue: none while the clock's 0 is unknown (it waits), and before the first sound
    // the silence from the clock's 0 to its start.
    void TakeSound(std::vector<uint8_t>* pcm) {
        if (!originKnown) {
            waitingSound.insert(waitingSound.end(), pcm->begin(), pcm->end());
            pcm->clear();
            return;
        }
        if (!silenceDone) {
            // The silence waits for the first sound decoded, which tells the sound's start.
            if (pcm->empty() && waitingSound.empty())
                return;
            silenceDone = true;
            // Never more than a picture may lie before the soundtrack.
            const double silence = std::clamp(soundStart - origin, 0.0, kMaxDrift);
            const size_t bytes = static_cast<size_t>(silence * kOutputRate) * kOutputChannels * 2;
            waitingSound.insert(waitingSound.begin(), bytes, 0);
        }
        if (!waitingSound.empty()) {
            waitingSound.insert(waitingSound.end(), pcm->begin(), pcm->end());
            pcm->swap(waitingSound);
            waitingSound.clear();
            waitingSound.shrink_to_fit();
        }
    }
};

MovieDecoder::MovieDecoder() : m_impl(std::make_unique<Impl>()) {}

MovieDecoder::~MovieDecoder() {
    Stop();
}

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::string& path, MovieOpenError* error) {
    auto fail = [error](MovieOpenError e) {
        if (error)
            *error = e;
        return std::unique_ptr<MovieDecoder>();
    };
    std::unique_ptr<MovieDecoder> decoder(new MovieDecoder());
    Impl& m = *decoder->m_impl;
    if (avformat_open_input(&m.format, path.c_str(), nullptr, nullptr) < 0)
        return fail(MovieOpenError::Source);
    if (avformat_find_stream_info(m.format, nullptr) < 0)
        return fail(MovieOpenError::Source);

    const AVCodec* videoCodec = nullptr;
    m.videoStream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    if (m.videoStream < 0 || !videoCodec)
        return fail(MovieOpenError::Video);
    const AVCodecParameters* vp = m.format->streams[m.videoStream]->codecpar;
    if (vp->width <= 0 || vp->height <= 0 || vp->width > kMaxDimension || vp->height > kMaxDimension)
        return fail(MovieOpenError::Video);
    m.video = Impl::OpenDecoder(m.format, m.videoStream, videoCodec);
    if (!m.video)
        return fail(MovieOpenError::Video);
    const AVStream* vs = m.format->streams[m.videoStream];
    m.videoBase = vs->time_base;
    if (vs->avg_frame_rate.num > 0 && vs->avg_frame_rate.den > 0) {
        const double rate = av_q2d(vs->avg_frame_rate);
        if (rate <= kMaxFrameRate)
            m.frameDuration = std::min(1.0 / rate, kMaxFrameDuration);
    }
    // The file's end where its header gives it (not where it is guessed from the bit rate or from
    // the stamps at the end of the file, which may be the damaged ones).
    if (m.format->duration > 0 && m.format->start_time != AV_NOPTS_VALUE &&
        m.format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM)
        m.containerEnd =
            (static_cast<double>(m.format->start_time) + static_cast<double>(m.format->duration)) / AV_TIME_BASE;

    const AVCodec* audioCodec = nullptr;
    m.audioStream = av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, m.videoStream, &audioCodec, 0);
    if (m.audioStream >= 0) {
        if (!audioCodec)
            return fail(MovieOpenError::Audio);
        if (const int rate = m.format->streams[m.audioStream]->codecpar->sample_rate;
            !SampleRateTaken(rate)) {
            std::fprintf(stderr, "movie %s is refused: its soundtrack: %s\n", path.c_str(),
                         SampleRateRefusal(rate).c_str());
            return fail(MovieOpenError::Audio);
        }
        m.audio = Impl::OpenDecoder(m.format, m.audioStream, audioCodec);
        if (!m.audio)
            return fail(MovieOpenError::Audio);
        m.resampler = std::make_unique<PcmResampler>(kOutputRate, kOutputChannels, 16);
        // The soundtrack's range as the file gives it (its end not where it is guessed from the
        // bit rate); the first decoded sound tells its start more closely.
        const AVStream* as = m.format->streams[m.audioStream];
        m.hasSound = true;
        m.audioBase = as->time_base;
        if (as->start_time != AV_NOPTS_VALUE) {
            m.soundStartKnown = true;
            m.soundStart = Seconds(as->start_time, as->time_base);
            if (as->duration != AV_NOPTS_VALUE && as->duration > 0 &&
                m.format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE)
                m.soundEnd = m.soundStart + Seconds(as->duration, as->time_base);
            m.soundEndGiven = m.soundEnd != kUnknown;
        }
    }

    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    if (!m.packet || !m.frame)
        return fail(MovieOpenError::OutOfMemory);
    m.converter = std::make_unique<PictureConverter>(vp->width, vp->height);
    decoder->m_width = vp->width;
    decoder->m_height = vp->height;
    // The size was checked above: positive and bounded.
    const size_t frameBytes =
        static_cast<size_t>(MovieFrame::PitchFor(decoder->m_width)) * static_cast<size_t>(decoder->m_height);
    decoder->m_maxQueuedFrames = std::max(kMaxQueuedFrames, kMaxQueuedBytes / frameBytes);
    decoder->m_hasAudio = m.audio != nullptr;
    decoder->m_audioFormat = WaveFormat::Pcm(kOutputChannels, kOutputRate, 16);
    if (error)
        *error = MovieOpenError::None;
    return decoder;
}

bool MovieDecoder::Start() {
    if (m_worker.joinable())
        return true;
    try {
        m_worker = std::thread([this] { WorkerMain(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void MovieDecoder::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

bool MovieDecoder::WaitForRoom() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stop)
            return false;
        const bool audioWanted = m_hasAudio && m_audio.size() < kAudioAheadBytes;
        if (m_frames.size() < kQueuedFrames || (audioWanted && m_frames.size() < m_maxQueuedFrames))
            return true;
        m_cv.wait_for(lock, std::chrono::milliseconds(50));
    }
}

void MovieDecoder::PushPlaced() {
    std::deque<MovieFrame> ready;
    m_impl->Admit(&ready);
    if (ready.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        for (MovieFrame& frame : ready)
            m_frames.push_back(std::move(frame));
        m_decodedFrames += static_cast<int64_t>(ready.size());
    }
    m_cv.notify_all();
}

void MovieDecoder::PushAudio(const std::vector<uint8_t>& pcm) {
    if (pcm.empty())
        return;
    m_impl->soundQueued += static_cast<double>(pcm.size()) / (kOutputRate * kOutputChannels * 2);
    std::lock_guard lock(m_mutex);
    m_audio.insert(m_audio.end(), pcm.begin(), pcm.end());
    m_decodedAudioBytes += pcm.size();
}

void MovieDecoder::WorkerMain() {
    Impl& m = *m_impl;
    std::vector<uint8_t> pcm;

    // Converts every picture the video decoder has ready into a bottom-up BGR frame of the movie's
    // size (the converter scales each as what it is, and refuses one without a size the movie
    // could have, which is dropped).
    auto drainVideo = [&]() {
        while (avcodec_receive_frame(m.video, m.frame) == 0) {
            const AVFrame* f = m.frame;
            MovieFrame out;
            out.width = m_width;
            out.height = m_height;
            out.pitch = MovieFrame::PitchFor(m_width);
            {
                std::lock_guard lock(m_mutex);
                if (!m_spare.empty()) {
                    out.pixels = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            out.pixels.resize(static_cast<size_t>(out.pitch) * static_cast<size_t>(m_height));
            if (m.converter->Convert(*f, out.pixels.data(), out.pitch)) {
                m.Place(std::move(out), f);
                PushPlaced();
            }
            av_frame_unref(m.frame);
        }
    };
    // The sound decoded so far (without the silence before it).
    uint64_t soundBytes = 0;
    auto drainAudio = [&](bool flush) {
        pcm.clear();
        while (avcodec_receive_frame(m.audio, m.frame) == 0) {
            m.TimeSound(m.frame);
            m.resampler->Append(m.frame, &pcm);
            av_frame_unref(m.frame);
        }
        if (flush)
            m.resampler->Append(nullptr, &pcm);
        soundBytes += pcm.size();
        m.TakeSound(&pcm);
        PushAudio(pcm);
        // The pictures that waited for the sound to reach them.
        PushPlaced();
    };
    // Queues the sound that waited for the clock's 0, once it is known.
    auto flushSound = [&]() {
        if (!m.audio || !m.originKnown)
            return;
        pcm.clear();
        m.TakeSound(&pcm);
        PushAudio(pcm);
    };
    // The clock's 0 is set at the latest when the sound waiting for it grows too long, or at the end.
    auto settleOrigin = [&]() {
        if (!m.originKnown) {
            if (!m.held.empty())
                m.ReleaseAtTheEnd();
            else
                m.SetOrigin(std::numeric_limits<double>::quiet_NaN());
            PushPlaced();
        }
        flushSound();
    };

    while (WaitForRoom()) {
        if (av_read_frame(m.format, m.packet) < 0) {
            // The end of the file, or a read failure, which ends the movie the same way.
            avcodec_send_packet(m.video, nullptr);
            drainVideo();
            if (m.audio) {
                avcodec_send_packet(m.audio, nullptr);
                drainAudio(true);
                // The sound ends where its decoding did, where the file gives no later end.
                const double decodedEnd =
                    m.soundStart + static_cast<double>(soundBytes) / (kOutputRate * kOutputChannels * 2);
                m.soundEnd = m.soundEnd == kUnknown ? decodedEnd : std::max(m.soundEnd, decodedEnd);
            }
            m.ReleaseAtTheEnd();
            settleOrigin();
            // The pictures that waited for the sound are judged by its end.
            m.soundEnded = true;
            PushPlaced();
            break;
        }
        // A damaged packet is passed over; the next may decode again.
        if (m.packet->stream_index == m.videoStream) {
            if (avcodec_send_packet(m.video, m.packet) == 0)
                drainVideo();
            flushSound();
        } else if (m.audio && m.packet->stream_index == m.audioStream) {
            if (avcodec_send_packet(m.audio, m.packet) == 0)
                drainAudio(false);
            if (m.waitingSound.size() > kMaxWaitingSoundBytes)
                settleOrigin();
        }
        av_packet_unref(m.packet);
    }
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_cv.notify_all();
}

bool MovieDecoder::TakeFrame(double clock, MovieFrame* frame) {
    return TakeFrameAt(clock, frame, std::chrono::milliseconds(0));
}

bool MovieDecoder::TakeFrameAt(double clock, MovieFrame* frame, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool taken = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (!m_frames.empty() && m_frames.front().time <= clock) {
            // The buffer the caller held goes back to the decoder for a later picture.
            std::vector<uint8_t> old = std::move(frame->pixels);
            *frame = std::move(m_frames.front());
            m_frames.pop_front();
            if (!old.empty() && m_spare.size() < kQueuedFrames)
                m_spare.push_back(std::move(old));
            taken = true;
        }
        // The taken pictures made room for the worker.
        m_cv.notify_all();
        // Every picture up to the clock is known once a later one is queued or the worker ended.
        if (m_ended || !m_frames.empty())
            break;
        if (m_cv.wait_until(lock, deadline) == std::cv_status::timeout)
            break;
    }
    return taken;
}

std::optional<double> MovieDecoder::NextFrameTime() {
    std::lock_guard lock(m_mutex);
    if (m_frames.empty())
        return std::nullopt;
    return m_frames.front().time;
}

size_t MovieDecoder::ReadAudio(uint8_t* out, size_t bytes) {
    size_t n = 0;
    {
        std::lock_guard lock(m_mutex);
        n = std::min(bytes, m_audio.size());
        std::copy_n(m_audio.begin(), n, out);
        m_audio.erase(m_audio.begin(), m_audio.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (n > 0)
        m_cv.notify_all();
    return n;
}

bool MovieDecoder::VideoFinished() {
    std::lock_guard lock(m_mutex);
    return m_ended && m_frames.empty();
}

bool MovieDecoder::AudioFinished() {
    std::lock_guard lock(m_mutex);
    return m_ended && m_audio.empty();
}

double MovieDecoder::DecodedAudioSeconds() {
    std::lock_guard lock(m_mutex);
    return static_cast<double>(m_decodedAudioBytes) / (kOutputRate * kOutputChannels * 2);
}

int64_t MovieDecoder::DecodedFrames() {
    std::lock_guard lock(m_mutex);
    return m_decodedFrames;
}

} // namespace yf::codec
