#include "platform/codec/movie_decoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/codec/ffmpeg_audio.h"
#include "platform/codec/movie_survey.h"
#include "platform/codec/picture_converter.h"

namespace yf::codec {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kOutputFrameBytes = kOutputChannels * 2;
// Larger pictures are refused before anything is allocated for them.
constexpr int kMaxDimension = PictureConverter::kMaxDimension;
// The time base of the stamps the decoders are given: microseconds.
constexpr AVRational kMicroseconds{1, 1000000};
// Silence put out at once where the sound plays as silence.
constexpr double kSilenceBlock = 0.5;
// Picture packets an edit leaves out remembered at most while the decoder holds them (it holds
// fewer).
constexpr size_t kMaxLeftOut = 64;

double Seconds(int64_t ts, AVRational base) {
    return ts == AV_NOPTS_VALUE ? MovieTimes::kNone : static_cast<double>(ts) * av_q2d(base);
}

int64_t Micro(double seconds) {
    // Stamps beyond a few hundred thousand years are none.
    return std::isfinite(seconds) && std::abs(seconds) < 1e13 ? std::llround(seconds * 1e6) : AV_NOPTS_VALUE;
}

// The sound stream: the best one with a decoder, else any with a decoder, its parameters still
// unknown where the stream probe stopped before its first packet (the decoder learns them from
// the packets). -1: none.
int SoundStream(AVFormatContext* format, int videoStream, const AVCodec** codec) {
    const int best = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoStream, codec, 0);
    if (best >= 0 && *codec)
        return best;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && (*codec = avcodec_find_decoder(p->codec_id)))
            return static_cast<int>(i);
    }
    return -1;
}

// A decoder for the stream, given stamps in microseconds; `rate`: the sample rate to decode sound
// at (0: the stream's).
AVCodecContext* OpenDecoder(AVFormatContext* format, int stream, const AVCodec* codec, int rate = 0,
                            int64_t bitRate = 0) {
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, format->streams[stream]->codecpar) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    context->pkt_timebase = kMicroseconds;
    if (rate > 0)
        context->sample_rate = rate;
    if (bitRate > 0)
        context->bit_rate = bitRate;
    if (avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

} // namespace

struct MovieDecoder::Impl {
    std::string path;
    std::unique_ptr<MovieInput> input;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    MovieStreams streams;
    const AVCodec* videoCodec = nullptr;
    std::unique_ptr<PictureConverter> converter;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::unique_ptr<PcmResampler> resampler;
    std::atomic<bool> stopping{false};

    MoviePlan plan;
    bool planned = false;
    size_t read = 0;         // packets of the two streams read, as the plan counts them
    bool followsPlan = true; // the packets read are the plan's, in its order
    std::unique_ptr<MovieTimes> times;
    double silenceTo = 0.0; // where the silence put out for a sound that plays as silence ends
    double soundReadTo = -std::numeric_limits<double>::infinity(); // the latest sound stamp read
    // Where the first sample decoded with the sound packet sent last plays (NaN: on from the sound
    // before, or at the stamp FFmpeg gives it where the file does not follow the plan).
    double soundTime = MovieTimes::kNone;

    // Picture packets read and not yet decoded, in the file's order.
    std::deque<AVPacket*> backlog;
    size_t backlogBytes = 0;
    bool endOfFile = false;
    bool picturesFlushed = false;
    std::vector<uint8_t> pcm;
    // The places of picture packets the container's edit leaves out, sent to the decoder and not
    // yet put out by it.
    std::deque<int64_t> leftOut;

    ~Impl() {
        for (AVPacket*& p : backlog)
            av_packet_free(&p);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    bool CanRead() const { return !endOfFile && backlogBytes < kMaxBacklogBytes; }
    bool Silent() const { return plan.silentSound; }
    // The file has a soundtrack: decoded, or played as silence where no rate decodes it (then
    // `refusal` says why).
    bool soundtrack = false;
    std::string refusal;

    // Gives the packet the stamps the plan judged for it (in microseconds).
    void Restamp(AVPacket* p) {
        const AVRational base = input->Format()->streams[p->stream_index]->time_base;
        const size_t index = read++;
        const std::vector<MoviePacket>& planned = plan.survey.packets;
        const bool sound = p->stream_index == streams.audio;
        followsPlan = followsPlan && index < planned.size() && planned[index].sound == sound &&
                      planned[index].pos == p->pos;
        soundTime = MovieTimes::kNone;
        if (sound) {
            // The sound keeps its stamps; the first sample decoded with it plays where judged.
            if (followsPlan)
                soundTime = plan.timeline.pts[index];
            p->pts = p->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(p->pts, base, kMicroseconds);
            p->dts = p->dts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(p->dts, base, kMicroseconds);
        } else if (followsPlan) {
            const double judged = plan.timeline.pts[index];
            // A stamp judged none keeps FFmpeg's.
            if (std::isfinite(judged))
                p->pts = Micro(judged);
            else if (p->pts != AV_NOPTS_VALUE)
                p->pts = av_rescale_q(p->pts, base, kMicroseconds);
            if (std::isfinite(plan.timeline.dts[index]))
                p->dts = Micro(plan.timeline.dts[index]);
            else if (p->dts != AV_NOPTS_VALUE)
                p->dts = av_rescale_q(p->dts, base, kMicroseconds);
        } else {
            p->pts = p->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(p->pts, base, kMicroseconds);
            p->dts = p->dts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(p->dts, base, kMicroseconds);
        }
        p->duration = p->duration > 0 ? av_rescale_q(p->duration, base, kMicroseconds) : 0;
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
    m.path = path;
    m.input = MovieInput::Open(path, false);
    if (!m.input)
        return fail(MovieOpenError::Source);
    AVFormatContext* format = m.input->Format();
    m.streams.video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &m.videoCodec, 0);
    if (m.streams.video < 0 || !m.videoCodec)
        return fail(MovieOpenError::Video);
    const AVCodecParameters* vp = format->streams[m.streams.video]->codecpar;
    if (vp->width <= 0 || vp->height <= 0 || vp->width > kMaxDimension || vp->height > kMaxDimension)
        return fail(MovieOpenError::Video);
    m.video = OpenDecoder(format, m.streams.video, m.videoCodec);
    if (!m.video)
        return fail(MovieOpenError::Video);

    // A soundtrack that cannot be decoded leaves the pictures to play silent.
    const AVCodec* audioCodec = nullptr;
    const int audioStream = SoundStream(format, m.streams.video, &audioCodec);
    if (audioStream >= 0) {
        // A rate the stream's first packets did not tell (a sound that starts late in the file) is
        // judged frame by frame as it decodes.
        // A header rate the decoder refuses may be the damage: the plan tries the rates the
        // stamps tell, and the soundtrack plays silent where none decodes.
        const int rate = format->streams[audioStream]->codecpar->sample_rate;
        if (rate != 0 && !SampleRateTaken(rate))
            m.refusal = SampleRateRefusal(rate);
        else if (!(m.audio = OpenDecoder(format, audioStream, audioCodec)))
            m.refusal = "its decoder cannot be opened";
        m.soundtrack = true;
        m.streams.audio = audioStream;
        m.streams.audioCodec = audioCodec;
        m.resampler = std::make_unique<PcmResampler>(kOutputRate, kOutputChannels, 16);
    }

    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    if (!m.packet || !m.frame)
        return fail(MovieOpenError::OutOfMemory);
    m.converter = std::make_unique<PictureConverter>(vp->width, vp->height);
    decoder->m_width = vp->width;
    decoder->m_height = vp->height;
    decoder->m_hasAudio = m.soundtrack;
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
    m_impl->stopping = true;
    m_cv.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

bool MovieDecoder::Plan() {
    Impl& m = *m_impl;
    m.planned = true;
    if (!PlanMovie(
            m.path, *m.input, m.streams, [&m] { return m.stopping.load(); }, &m.plan)) {
        // The file cannot be read again: it plays with its own stamps.
        m.plan = MoviePlan{};
        m.plan.timeline.end = std::numeric_limits<double>::infinity();
        m.followsPlan = false;
        if (m.stopping)
            return false;
    }
    if (m.plan.unedited && !m.input->Unedited())
        if (std::unique_ptr<MovieInput> unedited = MovieInput::Open(m.path, true))
            m.input = std::move(unedited);
    if (m.soundtrack && m.plan.sound.rate > 0) {
        AVCodecContext* again = OpenDecoder(m.input->Format(), m.streams.audio, m.streams.audioCodec,
                                            m.plan.sound.rate, m.plan.sound.bitRate);
        if (again) {
            avcodec_free_context(&m.audio);
            m.audio = again;
        } else {
            m.plan.silentSound = true;
            m.refusal = "its decoder cannot be opened at " + std::to_string(m.plan.sound.rate) + " Hz";
        }
    }
    if (m.soundtrack && !m.audio && !m.plan.silentSound)
        m.plan.silentSound = true;
    if (m.soundtrack && !m.audio)
        std::fprintf(stderr, "movie %s plays without its soundtrack: %s\n", m.path.c_str(),
                     m.refusal.c_str());
    MovieTimes::Setup setup;
    setup.hasSound = m_hasAudio;
    setup.rate = kOutputRate;
    setup.frameBytes = kOutputFrameBytes;
    setup.frame = m.plan.timeline.frame;
    setup.soundStart = m.plan.timeline.soundStart;
    setup.end = m.plan.timeline.end;
    if (m.Silent()) {
        // The sound plays as silence from where the pictures start (its packets' own times, not
        // judged, tell nothing).
        setup.soundStart = MovieTimes::kNone;
        for (size_t i = 0; i < m.plan.timeline.pts.size(); ++i)
            if (!m.plan.survey.packets[i].sound && std::isfinite(m.plan.timeline.pts[i])) {
                setup.soundStart = m.plan.timeline.pts[i];
                break;
            }
        m.silenceTo = std::isfinite(setup.soundStart) ? setup.soundStart : 0.0;
        setup.soundStart = m.silenceTo;
    }
    m.times = std::make_unique<MovieTimes>(setup);
    return true;
}

MovieDecoder::Work MovieDecoder::NextWork(std::unique_lock<std::mutex>& lock) {
    Impl& m = *m_impl;
    if (!m.planned)
        return m_stop ? Work::Stop : Work::Plan;
    const MovieTimes& t = *m.times;
    for (;;) {
        if (m_stop)
            return Work::Stop;
        // The sound is read on while the PCM queued runs low or the clock's 0 waits for it,
        // whatever the pictures do; before that 0 is known no PCM is queued.
        const bool soundWanted = m_hasAudio && !t.SoundEnded() && t.OriginKnown() && !m_dropSound &&
                                 m_audio.size() < kAudioAheadBytes && t.SoundWaiting() == 0;
        // Sound put out and waiting for room in the queue goes in as the owner reads.
        if (t.SoundWaiting() > 0 && (m_dropSound || m_audio.size() < kAudioAheadBytes))
            return Work::Publish;
        const bool picturesWanted =
            !t.OriginKnown() || m_frames.size() + t.PicturesHeldBack() < kQueuedFrames;
        if (picturesWanted) {
            if (!m.backlog.empty())
                return Work::DecodePicture;
            if (m.CanRead())
                return Work::Read;
            if (m.endOfFile && !m.picturesFlushed)
                return Work::FlushPictures;
        }
        if (soundWanted && m.CanRead())
            return Work::Read;
        if (m.endOfFile && m.picturesFlushed && t.SoundEnded() && t.PicturesEnded() && t.SoundWaiting() == 0)
            return Work::Finish;
        if (!m_waitingForOwner) {
            m_waitingForOwner = true;
            m_cv.notify_all();
        }
        m_cv.wait_for(lock, std::chrono::milliseconds(50));
        m_waitingForOwner = false;
    }
}

void MovieDecoder::WorkerMain() {
    Impl& m = *m_impl;
    for (;;) {
        Work work;
        {
            std::unique_lock lock(m_mutex);
            work = NextWork(lock);
        }
        switch (work) {
        case Work::Stop:
            return;
        case Work::Plan:
            if (!Plan())
                return;
            break;
        case Work::Publish:
            break;
        case Work::Read:
            Read();
            break;
        case Work::DecodePicture:
            DecodePicture();
            break;
        case Work::FlushPictures:
            // The end of the file, or a read failure, which ends the movie the same way.
            m.picturesFlushed = true;
            avcodec_send_packet(m.video, nullptr);
            DrainPictures();
            m.times->EndPictures();
            break;
        case Work::Finish: {
            Publish();
            std::lock_guard lock(m_mutex);
            m_ended = true;
            m_cv.notify_all();
            return;
        }
        }
        Publish();
    }
}

void MovieDecoder::Read() {
    Impl& m = *m_impl;
    if (av_read_frame(m.input->Format(), m.packet) < 0) {
        // The end of the file, or a read failure, which ends the movie the same way.
        m.endOfFile = true;
        if (m.soundtrack) {
            if (!m.Silent())
                avcodec_send_packet(m.audio, nullptr);
            DrainSound(true);
        }
        m.times->EndSound();
        return;
    }
    AVPacket* p = m.packet;
    if (p->stream_index == m.streams.video) {
        m.Restamp(p);
        AVPacket* kept = av_packet_alloc();
        if (kept) {
            av_packet_move_ref(kept, p);
            m.backlogBytes += static_cast<size_t>(std::max(kept->size, 0));
            m.backlog.push_back(kept);
        }
    } else if (m.soundtrack && p->stream_index == m.streams.audio) {
        m.Restamp(p);
        if (std::isfinite(m.soundTime))
            m.soundReadTo = std::max(m.soundReadTo, m.soundTime);
        // A damaged packet is passed over; the next may decode again.
        if (m.Silent() || avcodec_send_packet(m.audio, p) == 0)
            DrainSound(false);
    }
    av_packet_unref(m.packet);
}

void MovieDecoder::DecodePicture() {
    Impl& m = *m_impl;
    AVPacket* packet = m.backlog.front();
    m.backlog.pop_front();
    m.backlogBytes -= std::min(m.backlogBytes, static_cast<size_t>(std::max(packet->size, 0)));
    // A picture the edit leaves out is decoded to be put out all the same: the times decide
    // whether it is shown (rule 7).
    if ((packet->flags & AV_PKT_FLAG_DISCARD) != 0 && packet->pos >= 0) {
        packet->flags &= ~AV_PKT_FLAG_DISCARD;
        m.leftOut.push_back(packet->pos);
        if (m.leftOut.size() > kMaxLeftOut)
            m.leftOut.pop_front();
    }
    // A damaged packet is passed over; the next may decode again. A decoder that holds output
    // back takes the packet once that is drained.
    int sent = avcodec_send_packet(m.video, packet);
    if (sent == AVERROR(EAGAIN)) {
        DrainPictures();
        sent = avcodec_send_packet(m.video, packet);
    }
    av_packet_free(&packet);
    if (sent == 0)
        DrainPictures();
}

void MovieDecoder::DrainPictures() {
    Impl& m = *m_impl;
    // Converts every picture the video decoder has ready into a bottom-up BGR frame of the movie's
    // size (the converter scales each as what it is, and refuses one without a size the movie
    // could have, which is dropped).
    while (avcodec_receive_frame(m.video, m.frame) == 0) {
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
        // The stamp judged for its packet, and the decoding stamp of the packet it was put out with.
        const double stamp = Seconds(m.frame->pts, kMicroseconds);
        const double slot = Seconds(m.frame->pkt_dts, kMicroseconds);
        const auto left = std::find(m.leftOut.begin(), m.leftOut.end(), m.frame->pkt_pos);
        const bool leftOut = m.frame->pkt_pos >= 0 && left != m.leftOut.end();
        if (leftOut)
            m.leftOut.erase(left);

        if (m.converter->Convert(*m.frame, out.pixels.data(), out.pitch))
            m.times->AddPicture(std::move(out), stamp, leftOut, slot);
        av_frame_unref(m.frame);
    }
}

void MovieDecoder::DrainSound(bool flush) {
    Impl& m = *m_impl;
    if (m.Silent()) {
        // Silence up to the sound read, and to the end once the file has ended.
        const double to =
            flush ? m.plan.timeline.end
                  : std::min(std::max(m.soundReadTo, m.silenceTo) + kSilenceBlock, m.plan.timeline.end);
        if (to > m.silenceTo && std::isfinite(to)) {
            m.times->AddSound({}, to);
            m.silenceTo = to;
        }
        return;
    }
    while (avcodec_receive_frame(m.audio, m.frame) == 0) {
        const AVFrame* f = m.frame;
        // A rate the resampler does not take tells no length either.
        const double duration = SampleRateTaken(f->sample_rate)
                                    ? static_cast<double>(std::max(f->nb_samples, 0)) / f->sample_rate
                                    : 0.0;
        m.pcm.clear();
        if (!m.resampler->Append(f, &m.pcm) && duration > 0.0) {
            // A frame that cannot be converted plays as silence of its length.
            const auto frames = static_cast<size_t>(std::min(duration, MovieTimes::kMaxDrift) * kOutputRate);
            m.pcm.assign(frames * kOutputFrameBytes, 0);
        }
        const double time = m.followsPlan ? m.soundTime : Seconds(f->pts, kMicroseconds);
        m.soundTime = MovieTimes::kNone;
        m.times->AddSound(std::move(m.pcm), time);
        m.pcm = {};
        av_frame_unref(m.frame);
    }
    if (flush) {
        m.pcm.clear();
        m.resampler->Append(nullptr, &m.pcm);
        if (!m.pcm.empty())
            m.times->AddSound(std::move(m.pcm), MovieTimes::kNone);
        m.pcm = {};
    }
}

void MovieDecoder::Publish() {
    Impl& m = *m_impl;
    if (!m.times)
        return;
    std::deque<MovieFrame>& ready = m.times->ReadyPictures();
    // The sound put out, up to what the queue takes ahead (all of it where none is kept).
    size_t room = std::numeric_limits<size_t>::max();
    if (!m_dropSound) {
        std::lock_guard lock(m_mutex);
        room = m_audio.size() < kAudioAheadBytes ? kAudioAheadBytes - m_audio.size() : 0;
    }
    m.pcm.clear();
    while (m.times->SoundWaiting() > 0 && room > 0) {
        const size_t taken = m.times->TakeSound(&m.pcm, std::min<size_t>(room, kAudioAheadBytes));
        room -= std::min(room, taken);
        if (m_dropSound)
            m.pcm.clear();
        if (taken == 0)
            break;
    }
    {
        std::lock_guard lock(m_mutex);
        m_decodedFrames += static_cast<int64_t>(ready.size());
        for (MovieFrame& frame : ready)
            m_frames.push_back(std::move(frame));
        m_audio.insert(m_audio.end(), m.pcm.begin(), m.pcm.end());
        m_decodedAudioSeconds = m.times->SoundSeconds() - static_cast<double>(m.times->SoundWaiting()) /
                                                              (kOutputRate * kOutputFrameBytes);
        m_plannedEnd = m.times->End();
        // Every picture has been put out: the pictures end whatever the sound still waits for.
        m_picturesDone = m.picturesFlushed && m.times->PicturesEnded();
        // The sound has all been put out once the file's end was read (it waits for nothing after).
        m_soundDone = m.times->SoundEnded() && m.times->OriginKnown() && m.times->SoundWaiting() == 0;
    }
    ready.clear();
    m.pcm.clear();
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
            // The worker looks again at what it may do.
            m_waitingForOwner = false;
        }
        // The taken pictures made room for the worker.
        m_cv.notify_all();
        // Every picture up to the clock is known once a later one is queued, the worker ended, or
        // it waits for more of its PCM to be read.
        if (m_ended || !m_frames.empty() || m_waitingForOwner)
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
        m_audioRead += n;
        if (n > 0)
            m_waitingForOwner = false;
    }
    if (n > 0)
        m_cv.notify_all();
    return n;
}

bool MovieDecoder::VideoFinished() {
    std::lock_guard lock(m_mutex);
    return (m_ended || m_picturesDone) && m_frames.empty();
}

bool MovieDecoder::AudioFinished() {
    std::lock_guard lock(m_mutex);
    return (m_ended || m_soundDone) && m_audio.empty();
}

double MovieDecoder::PlannedEnd() {
    std::lock_guard lock(m_mutex);
    return m_plannedEnd;
}

double MovieDecoder::DecodedAudioSeconds() {
    std::lock_guard lock(m_mutex);
    return m_decodedAudioSeconds;
}

int64_t MovieDecoder::DecodedFrames() {
    std::lock_guard lock(m_mutex);
    return m_decodedFrames;
}

} // namespace yf::codec
