#include "platform/codec/movie_decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/codec/ffmpeg_audio.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace yf::codec {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
// Larger pictures are refused before anything is allocated for them.
constexpr int kMaxDimension = 4096;
// The frame duration places the pictures without a usable time of their own: the file's picture
// rate gives it, but never more than a second (a rate near 0 would hold each such picture for
// hours); a rate above 240 per second is not believed, and 30 per second taken.
constexpr double kMaxFrameDuration = 1.0;
constexpr double kMaxFrameRate = 240.0;
// A picture whose own time lies more than this many frame durations after the last own time the
// file bore out leaps ahead: it waits for the next picture with a time of its own to tell a real
// gap from a damaged stamp.
constexpr double kLeapFrames = 1.5;
// Pictures without a time of their own that may wait behind a leaping one; past them the leap is
// judged as at the end of the file.
constexpr size_t kMaxHeldPictures = 8;
// No end known.
constexpr double kNoEnd = -std::numeric_limits<double>::infinity();

double Seconds(int64_t ts, AVRational base) {
    return static_cast<double>(ts) * av_q2d(base);
}

} // namespace

struct MovieDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    AVRational videoBase{1, 1};
    // The video's first time (its pictures' times count from it): MPEG streams do not start at 0.
    // Where the first picture's own time turns out damaged, the second one's gives it.
    double videoStart = 0.0;
    double frameDuration = 1.0 / 30.0;
    std::unique_ptr<PcmResampler> resampler;

    // The pictures' times. A picture is judged by the file's own times, never by a time given to
    // a picture before it: one whose own time goes back before the last own time the file bore
    // out is damage; one that leaps ahead of it waits (with the pictures without a time of their
    // own behind it) until the next picture with a time of its own shows whether the file goes on
    // from there (a real gap: it keeps its time) or goes back (a damaged stamp; so does one that
    // leaves the pictures between less than half a frame duration each); at the end of the
    // file a leap is believed only within the soundtrack's end or the container's. The first
    // picture waits too: it is damage when the next goes back from it, or when a gap after it
    // ends nearer the soundtrack's start than it lies (its stamp damaged earlier). A damaged or
    // missing time follows the picture before by a frame duration, and never moves a later one.
    // The times here are the file's, in seconds; a picture's time counts from videoStart.
    struct HeldPicture {
        MovieFrame frame;
        bool stamped = false;
        double stamp = 0.0;
    };
    bool firstJudged = false;      // the first picture with a time of its own has been judged
    bool borneOut = false;         // a picture has kept its own time
    double lastStamp = 0.0;        // the last own time kept
    double lastTime = -1.0;        // the time the last picture placed was given; -1 none yet
    bool soundStarts = false;      // the soundtrack's start is known:
    double soundStart = 0.0;       // the file's time of its first sound
    double containerEnd = kNoEnd;  // the file's end where its header gives it
    std::deque<HeldPicture> held;  // a leaping picture and those after it without a time of their own
    std::deque<MovieFrame> placed; // pictures with their times, to be queued in this order

    ~Impl() {
        sws_freeContext(scaler);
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

    // The picture keeps its own time (never before the picture placed before it).
    void Keep(MovieFrame&& f, double stamp) {
        f.time = std::max({stamp - videoStart, lastTime, 0.0});
        borneOut = true;
        lastStamp = stamp;
        lastTime = f.time;
        placed.push_back(std::move(f));
    }

    // The picture follows the one placed before it by a frame duration (the first is at 0).
    void Follow(MovieFrame&& f) {
        f.time = lastTime < 0.0 ? 0.0 : lastTime + frameDuration;
        lastTime = f.time;
        placed.push_back(std::move(f));
    }

    // Whether the held picture's time stands, the next picture with a time of its own being at
    // `next`: the file goes on from it.
    bool BorneOutBy(double next) const {
        // The pictures between take half a frame duration each at least.
        const double stamp = held.front().stamp;
        if (next < stamp + 0.5 * frameDuration * static_cast<double>(held.size() - 1))
            return false;
        if (firstJudged || !soundStarts || next - stamp <= kLeapFrames * frameDuration)
            return true;
        return std::abs(stamp - soundStart) <= std::abs(next - soundStart);
    }

    // Judges the held picture: believed, it keeps its time; otherwise it follows the one before.
    // The pictures without a time of their own behind it follow it. A first picture found damaged
    // gives the video's start to the next one (`next`, when there is one), which then follows it.
    void Release(bool believed, const double* next) {
        if (held.empty())
            return;
        const bool first = !firstJudged;
        firstJudged = true;
        if (believed)
            Keep(std::move(held.front().frame), held.front().stamp);
        else
            Follow(std::move(held.front().frame));
        held.pop_front();
        for (HeldPicture& h : held)
            Follow(std::move(h.frame));
        held.clear();
        if (first && !believed && next)
            videoStart = *next - (lastTime + frameDuration);
    }

    // The end of the pictures, or of the wait for one with a time of its own: a leap held is
    // believed only within `end` (a file time; kNoEnd: nothing tells) and a frame.
    void ReleaseAtTheEnd(double end) {
        if (!held.empty())
            Release(held.front().stamp <= end + frameDuration, nullptr);
    }

    // Places a decoded picture, whose own time is the packet's stamp carried through the decoder
    // (a time guessed from the stream's clock can continue a damaged stamp, so it is not one).
    void Place(MovieFrame&& f, const AVFrame* decoded) {
        const bool stamped = decoded->pts != AV_NOPTS_VALUE;
        const double stamp = stamped ? Seconds(decoded->pts, videoBase) : 0.0;
        if (!held.empty()) {
            if (!stamped) {
                held.push_back(HeldPicture{std::move(f), false, 0.0});
                if (held.size() > kMaxHeldPictures)
                    ReleaseAtTheEnd(containerEnd);
                return;
            }
            Release(BorneOutBy(stamp), &stamp);
        }
        if (!stamped || (borneOut && stamp < lastStamp)) {
            Follow(std::move(f));
            return;
        }
        if (!firstJudged || stamp > (borneOut ? lastStamp : videoStart) + kLeapFrames * frameDuration) {
            held.push_back(HeldPicture{std::move(f), true, stamp});
            return;
        }
        Keep(std::move(f), stamp);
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
    if (vs->start_time != AV_NOPTS_VALUE)
        m.videoStart = Seconds(vs->start_time, vs->time_base);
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
        if (const AVStream* as = m.format->streams[m.audioStream]; as->start_time != AV_NOPTS_VALUE) {
            m.soundStarts = true;
            m.soundStart = Seconds(as->start_time, as->time_base);
        }
    }

    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    if (!m.packet || !m.frame)
        return fail(MovieOpenError::OutOfMemory);
    decoder->m_width = vp->width;
    decoder->m_height = vp->height;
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
        if (m_frames.size() < kQueuedFrames || (audioWanted && m_frames.size() < kMaxQueuedFrames))
            return true;
        m_cv.wait_for(lock, std::chrono::milliseconds(50));
    }
}

void MovieDecoder::PushPlaced() {
    std::deque<MovieFrame>& placed = m_impl->placed;
    if (placed.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        for (MovieFrame& frame : placed)
            m_frames.push_back(std::move(frame));
        m_decodedFrames += static_cast<int64_t>(placed.size());
    }
    placed.clear();
    m_cv.notify_all();
}

void MovieDecoder::PushAudio(const std::vector<uint8_t>& pcm) {
    if (pcm.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_audio.insert(m_audio.end(), pcm.begin(), pcm.end());
    m_decodedAudioBytes += pcm.size();
}

void MovieDecoder::WorkerMain() {
    Impl& m = *m_impl;
    std::vector<uint8_t> pcm;

    // Converts every picture the video decoder has ready into a bottom-up BGR frame of the movie's
    // size. Each picture is scaled as what it is: one whose size or pixel format differs from the
    // picture before (a stream that changes part-way, or a damaged header) gets a scaler of its own
    // (sws_getCachedContext compares both), and one without a size the movie could have is dropped.
    auto drainVideo = [&]() {
        while (avcodec_receive_frame(m.video, m.frame) == 0) {
            const AVFrame* f = m.frame;
            const bool usable = f->width > 0 && f->height > 0 && f->width <= kMaxDimension &&
                                f->height <= kMaxDimension && f->format >= 0 && f->data[0];
            if (usable)
                m.scaler = sws_getCachedContext(m.scaler, f->width, f->height,
                                                static_cast<AVPixelFormat>(f->format), m_width, m_height,
                                                AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (usable && m.scaler) {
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
                // The last row first, stepping back: the bitmap's rows run bottom-up.
                uint8_t* dest[4] = {out.pixels.data() + static_cast<size_t>(out.pitch) * (m_height - 1),
                                    nullptr, nullptr, nullptr};
                const int destStride[4] = {-out.pitch, 0, 0, 0};
                sws_scale(m.scaler, f->data, f->linesize, 0, f->height, dest, destStride);
                m.Place(std::move(out), f);
                PushPlaced();
            }
            av_frame_unref(m.frame);
        }
    };
    auto drainAudio = [&](bool flush) {
        pcm.clear();
        while (avcodec_receive_frame(m.audio, m.frame) == 0) {
            m.resampler->Append(m.frame, &pcm);
            av_frame_unref(m.frame);
        }
        if (flush)
            m.resampler->Append(nullptr, &pcm);
        PushAudio(pcm);
    };

    while (WaitForRoom()) {
        if (av_read_frame(m.format, m.packet) < 0) {
            // The end of the file, or a read failure, which ends the movie the same way.
            avcodec_send_packet(m.video, nullptr);
            drainVideo();
            if (m.audio) {
                avcodec_send_packet(m.audio, nullptr);
                drainAudio(true);
            }
            // A last leap is believed within the soundtrack's end or the container's.
            m.ReleaseAtTheEnd(
                std::max(m.audio ? m.videoStart + DecodedAudioSeconds() : kNoEnd, m.containerEnd));
            PushPlaced();
            break;
        }
        // A damaged packet is passed over; the next may decode again.
        if (m.packet->stream_index == m.videoStream) {
            if (avcodec_send_packet(m.video, m.packet) == 0)
                drainVideo();
        } else if (m.audio && m.packet->stream_index == m.audioStream) {
            if (avcodec_send_packet(m.audio, m.packet) == 0)
                drainAudio(false);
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
