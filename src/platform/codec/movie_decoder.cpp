#include "platform/codec/movie_decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/codec/avi_file.h"
#include "platform/codec/ffmpeg_audio.h"
#include "platform/codec/picture_converter.h"

namespace yf::codec {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kOutputFrameBytes = kOutputChannels * 2;
// Larger pictures are refused before anything is allocated for them.
constexpr int kMaxDimension = PictureConverter::kMaxDimension;

double Seconds(int64_t ts, AVRational base) {
    return ts == AV_NOPTS_VALUE ? MovieTimes::kNone : static_cast<double>(ts) * av_q2d(base);
}

// A decoded picture's stamp: its own (carried from its packet through the decoder), else the one
// the decoder infers from the container's decoding times.
StampKind StampOf(const AVFrame* frame, AVRational base, double* seconds) {
    if (frame->pts != AV_NOPTS_VALUE) {
        *seconds = Seconds(frame->pts, base);
        return StampKind::Own;
    }
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        *seconds = Seconds(frame->best_effort_timestamp, base);
        return StampKind::Inferred;
    }
    *seconds = MovieTimes::kNone;
    return StampKind::None;
}

// Opens the file and reads its streams' parameters: each packet keeps the stamps its container
// gives it, none counted on from another's, so that a damaged stamp is never borne out by stamps
// derived from it. `unedited`: an MP4's edits are not applied. `masked`: read through it.
MovieOpenError OpenFile(const std::string& path, bool unedited, AVFormatContext** format,
                        MaskedFile* masked = nullptr) {
    *format = avformat_alloc_context();
    if (!*format)
        return MovieOpenError::OutOfMemory;
    (*format)->flags |= AVFMT_FLAG_NOFILLIN;
    if (masked)
        (*format)->pb = masked->Context();
    AVDictionary* options = nullptr;
    if (unedited)
        av_dict_set(&options, "ignore_editlist", "1", 0);
    const bool opened = avformat_open_input(format, path.c_str(), nullptr, &options) >= 0;
    av_dict_free(&options);
    return opened && avformat_find_stream_info(*format, nullptr) >= 0 ? MovieOpenError::None
                                                                      : MovieOpenError::Source;
}

// Whether the container's edits leave out more than half of some stream's samples (those its
// header counts and its index leaves out, or marks to be discarded); the first entry's stamp of
// each stream's index in *starts (none: AV_NOPTS_VALUE).
bool EditsLeaveOutMost(AVFormatContext* format, std::vector<int64_t>* starts) {
    bool most = false;
    starts->assign(format->nb_streams, AV_NOPTS_VALUE);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* st = format->streams[i];
        const int entries = avformat_index_get_entries_count(st);
        int leftOut = 0;
        for (int e = 0; e < entries; ++e)
            if (const AVIndexEntry* entry = avformat_index_get_entry(st, e)) {
                if (e == 0)
                    (*starts)[i] = entry->timestamp;
                leftOut += (entry->flags & AVINDEX_DISCARD_FRAME) != 0;
            }
        const int64_t samples = std::max<int64_t>(st->nb_frames, entries);
        leftOut +=
            static_cast<int>(std::min<int64_t>(samples - entries, std::numeric_limits<int>::max() / 2));
        most = most || (samples > 0 && 2 * static_cast<int64_t>(leftOut) > samples);
    }
    return most;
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

} // namespace

struct MovieDecoder::Impl {
    std::unique_ptr<MaskedFile> masked; // where the file is read through it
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
    std::unique_ptr<PcmResampler> resampler;
    int videoDelay = 0; // pictures the video decoder reorders by
    // Added to each stream's stamps where the file is read without its edits (none otherwise).
    std::vector<int64_t> editShift;
    bool codecRateNoted = false;
    // Pictures of packets the container's edit leaves out (see DrainPictures): the packets'
    // places in the file, and such pictures put out since the last kept one.
    struct LeftOutPicture {
        MovieFrame frame;
        int64_t pos;
    };
    std::deque<int64_t> leftOutPos;
    std::vector<LeftOutPicture> leftOut;
    int leftOutSinceKept = 0;
    bool keptShown = false;              // a picture the edit keeps has been put out
    double lastKept = MovieTimes::kNone; // its own stamp (file seconds), kNone without
    std::unique_ptr<MovieTimes> times;

    // Picture packets read and not yet decoded, in the file's order.
    std::deque<AVPacket*> backlog;
    size_t backlogBytes = 0;
    bool endOfFile = false;
    bool picturesFlushed = false;
    std::vector<uint8_t> pcm;

    ~Impl() {
        for (AVPacket*& p : backlog)
            av_packet_free(&p);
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

    bool CanRead() const { return !endOfFile && backlogBytes < kMaxBacklogBytes; }

    // Whether the picture of the packet at pos is one the edit leaves out (each told once).
    bool TakeLeftOut(int64_t pos) {
        const auto it = std::find(leftOutPos.begin(), leftOutPos.end(), pos);
        if (pos < 0 || it == leftOutPos.end())
            return false;
        leftOutPos.erase(it);
        return true;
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
    if (const MovieOpenError opened = OpenFile(path, false, &m.format); opened != MovieOpenError::None)
        return fail(opened);
    // Where an AVI's index contradicts the file (a chunk outside its movie data, out of order or
    // over another), the file is read without the index, in the movie data's order (FFmpeg's
    // demuxer would end at that entry, or read another chunk in its place).
    if (std::strcmp(m.format->iformat->name, "avi") == 0)
        if (const int64_t index = AviFile::IndexContradictingFile(path); index >= 0) {
            auto masked = std::make_unique<MaskedFile>();
            AVFormatContext* unindexed = nullptr;
            if (masked->Open(path, index) &&
                OpenFile(path, false, &unindexed, masked.get()) == MovieOpenError::None) {
                avformat_close_input(&m.format);
                m.format = unindexed;
                m.masked = std::move(masked);
            } else {
                avformat_close_input(&unindexed);
            }
        }
    // Where the container's edits leave out more than half of a stream's own samples (its times or
    // the edit itself damaged: a trim leaves out a few), the file is read without its edits, each
    // stream moved by where its edit starts it, so that no sample is lost to them.
    if (std::vector<int64_t> starts;
        std::strncmp(m.format->iformat->name, "mov,", 4) == 0 && EditsLeaveOutMost(m.format, &starts)) {
        AVFormatContext* unedited = nullptr;
        if (OpenFile(path, true, &unedited) == MovieOpenError::None &&
            unedited->nb_streams == m.format->nb_streams) {
            m.editShift.assign(unedited->nb_streams, 0);
            for (unsigned i = 0; i < unedited->nb_streams; ++i)
                if (const AVIndexEntry* first = avformat_index_get_entry(unedited->streams[i], 0);
                    first && starts[i] != AV_NOPTS_VALUE)
                    m.editShift[i] = starts[i] - first->timestamp;
            avformat_close_input(&m.format);
            m.format = unedited;
        } else {
            avformat_close_input(&unedited);
        }
    }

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
    m.videoBase = m.format->streams[m.videoStream]->time_base;
    // The lengths the header gives (not where they are guessed from the bit rate or from the
    // stamps at the end of the file, which may be the damaged ones): the container's own, where it
    // has one apart from its streams' (an AVI's is only the longest of its streams'), and each
    // stream's.
    // The picture period the container declares apart from the stream's stamps: an AVI's main
    // header's, a Matroska track's frame duration (one scale times every Matroska stamp).
    double headerLength = MovieTimes::kNone;
    double containerFrame = MovieTimes::kNone;
    AVStream* video = m.format->streams[m.videoStream];
    const bool matroska = std::strncmp(m.format->iformat->name, "matroska", 8) == 0;
    if (std::strcmp(m.format->iformat->name, "avi") == 0) {
        if (!AviFile::ReadMainHeader(path, &containerFrame, &headerLength))
            containerFrame = headerLength = MovieTimes::kNone;
    } else if (m.format->duration > 0 && m.format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM) {
        headerLength = static_cast<double>(m.format->duration) / AV_TIME_BASE;
    }
    if (matroska && video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0)
        containerFrame = av_q2d(av_inv_q(video->avg_frame_rate));
    // The span of the pictures' stamps, where the file's index holds every picture.
    double pictureSpan = MovieTimes::kNone;
    if (const int entries = avformat_index_get_entries_count(video);
        entries >= 2 && entries == video->nb_frames) {
        const AVIndexEntry* first = avformat_index_get_entry(video, 0);
        const AVIndexEntry* last = avformat_index_get_entry(video, entries - 1);
        if (first && last)
            pictureSpan = Seconds(last->timestamp - first->timestamp, video->time_base);
    }
    const auto streamLength = [&m](int stream) {
        const AVStream* st = stream >= 0 ? m.format->streams[stream] : nullptr;
        return st && st->duration > 0 ? static_cast<double>(st->duration) * av_q2d(st->time_base)
                                      : MovieTimes::kNone;
    };
    // The picture period the video stream declares, for pictures without a stamp of their own.
    const AVRational rate = av_guess_frame_rate(m.format, m.format->streams[m.videoStream], nullptr);
    const double frameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : MovieTimes::kNone;

    // A soundtrack that cannot be decoded leaves the pictures to play silent.
    const AVCodec* audioCodec = nullptr;
    m.audioStream = SoundStream(m.format, m.videoStream, &audioCodec);
    if (m.audioStream >= 0) {
        // A rate the stream's first packets did not tell (a sound that starts late in the file) is
        // judged frame by frame as it decodes.
        const int rate = m.format->streams[m.audioStream]->codecpar->sample_rate;
        if (rate != 0 && !SampleRateTaken(rate)) {
            std::fprintf(stderr, "movie %s plays without its soundtrack: %s\n", path.c_str(),
                         SampleRateRefusal(rate).c_str());
        } else if (!(m.audio = Impl::OpenDecoder(m.format, m.audioStream, audioCodec))) {
            std::fprintf(stderr, "movie %s plays without its soundtrack: its decoder cannot be opened\n",
                         path.c_str());
        }
        if (m.audio) {
            m.resampler = std::make_unique<PcmResampler>(kOutputRate, kOutputChannels, 16);
            m.audioBase = m.format->streams[m.audioStream]->time_base;
        } else {
            m.audioStream = -1;
        }
    }
    m.videoDelay = m.format->streams[m.videoStream]->codecpar->video_delay;

    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    if (!m.packet || !m.frame)
        return fail(MovieOpenError::OutOfMemory);
    m.converter = std::make_unique<PictureConverter>(vp->width, vp->height);
    decoder->m_width = vp->width;
    decoder->m_height = vp->height;
    decoder->m_hasAudio = m.audio != nullptr;
    MovieTimes::Setup setup;
    setup.hasSound = decoder->m_hasAudio;
    setup.headerLength = headerLength;
    setup.pictureLength = streamLength(m.videoStream);
    setup.soundLength = streamLength(m.audioStream);
    setup.frameDuration = frameDuration;
    setup.containerFrameDuration = containerFrame;
    setup.pictureSpan = pictureSpan;
    setup.sharedScale = matroska;
    setup.containerLengthFromFrame = std::strcmp(m.format->iformat->name, "avi") == 0;
    setup.rate = kOutputRate;
    setup.frameBytes = kOutputFrameBytes;
    MovieDecoder* self = decoder.get();
    setup.takeBack = [self](int64_t from, int64_t to, int64_t frames) {
        return self->TakeBackSound(from, to, frames);
    };
    m.times = std::make_unique<MovieTimes>(setup);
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

MovieDecoder::Work MovieDecoder::NextWork(std::unique_lock<std::mutex>& lock) {
    Impl& m = *m_impl;
    const MovieTimes& t = *m.times;
    for (;;) {
        if (m_stop)
            return Work::Stop;
        // The file is read on while a judgement of its stamps waits for more of it, and the sound
        // while the PCM queued runs low or the clock's 0 waits for its start, whatever the
        // pictures do; before that 0 is known no PCM is queued.
        const bool soundWanted =
            m_hasAudio && !t.SoundEnded() &&
            (t.OriginKnown() ? !m_dropSound && m_audio.size() < kAudioAheadBytes : t.WaitsForSoundStart());
        // The first picture is decoded before the file is read on: the clock's 0 waits for it.
        if (t.WaitsForPictureStart() && !m.backlog.empty())
            return Work::DecodePicture;
        if ((t.WaitsForFile() || soundWanted) && m.CanRead())
            return Work::Read;
        const bool picturesWanted = t.NeedsMorePictures() || t.WaitsForPictureStart() ||
                                    m_frames.size() + t.PicturesHeldBack() < kQueuedFrames;
        if (picturesWanted) {
            if (!m.backlog.empty())
                return Work::DecodePicture;
            if (m.CanRead())
                return Work::Read;
            if (m.endOfFile && !m.picturesFlushed)
                return Work::FlushPictures;
        }
        if (m.endOfFile && m.picturesFlushed && t.SoundEnded() && t.PicturesEnded())
            return Work::Finish;
        // What waits for more of the file than can be read (its end has come, or the compressed
        // pictures fill the backlog) is decided on what is known.
        if (!m.CanRead() && (t.WaitsForFile() || (m.backlogBytes >= kMaxBacklogBytes && !t.OriginKnown())))
            return Work::Settle;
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
        case Work::Settle:
            m.times->Settle();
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
    if (av_read_frame(m.format, m.packet) < 0) {
        // The end of the file, or a read failure, which ends the movie the same way.
        m.endOfFile = true;
        if (m.audio) {
            avcodec_send_packet(m.audio, nullptr);
            DrainSound(true);
        }
        m.times->EndSound();
        return;
    }
    AVPacket* p = m.packet;
    if (const auto stream = static_cast<size_t>(p->stream_index); stream < m.editShift.size()) {
        if (p->pts != AV_NOPTS_VALUE)
            p->pts += m.editShift[stream];
        if (p->dts != AV_NOPTS_VALUE)
            p->dts += m.editShift[stream];
    }
    if (p->stream_index == m.videoStream) {
        // A picture's own stamp: its presentation stamp, or its decoding stamp where the decoder
        // does not reorder pictures (the two are then one). A presentation stamp before the
        // packet's own decoding stamp is damaged: no picture is shown before it is decoded.
        if (p->pts != AV_NOPTS_VALUE && p->dts != AV_NOPTS_VALUE && p->pts < p->dts)
            p->pts = AV_NOPTS_VALUE;
        if (p->pts == AV_NOPTS_VALUE && m.videoDelay == 0)
            p->pts = p->dts;
        m.times->NotePicturePacket(Seconds(p->pts, m.videoBase),
                                   Seconds(p->dts != AV_NOPTS_VALUE ? p->dts : p->pts, m.videoBase), p->pos);
        AVPacket* kept = av_packet_alloc();
        if (kept) {
            av_packet_move_ref(kept, p);
            m.backlogBytes += static_cast<size_t>(std::max(kept->size, 0));
            m.backlog.push_back(kept);
        }
    } else if (m.audio && p->stream_index == m.audioStream) {
        // A sound packet's own stamp: its presentation stamp, else its decoding one (one and the
        // same for sound). A damaged packet is passed over; the next may decode again.
        if (p->pts == AV_NOPTS_VALUE)
            p->pts = p->dts;
        if (avcodec_send_packet(m.audio, p) == 0)
            DrainSound(false);
    }
    av_packet_unref(m.packet);
}

void MovieDecoder::DecodePicture() {
    Impl& m = *m_impl;
    AVPacket* packet = m.backlog.front();
    m.backlog.pop_front();
    m.backlogBytes -= std::min(m.backlogBytes, static_cast<size_t>(std::max(packet->size, 0)));
    // A packet the container's edit leaves out is decoded to be put out all the same, and
    // DrainPictures tells by where its picture comes whether the edit truly leaves it out.
    if ((packet->flags & AV_PKT_FLAG_DISCARD) != 0 && packet->pos >= 0) {
        packet->flags &= ~AV_PKT_FLAG_DISCARD;
        m.leftOutPos.push_back(packet->pos);
        if (m.leftOutPos.size() > kMaxLeftOutPictures)
            m.leftOutPos.pop_front();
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
        // A picture the edit leaves out, before any kept one or past as many as may be held, is
        // dropped unconverted.
        const bool leftOut = m.TakeLeftOut(m.frame->pkt_pos);
        if (leftOut && (!m.keptShown || ++m.leftOutSinceKept > static_cast<int>(kMaxLeftOutPictures))) {
            av_frame_unref(m.frame);
            continue;
        }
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
        if (!m.codecRateNoted) {
            // The picture period the codec gives, once it has decoded a picture.
            m.codecRateNoted = true;
            if (m.video->framerate.num > 0 && m.video->framerate.den > 0)
                m.times->NoteCodecFrameDuration(av_q2d(av_inv_q(m.video->framerate)));
        }
        if (m.converter->Convert(*m.frame, out.pixels.data(), out.pitch)) {
            double stamp = 0.0;
            const StampKind kind = StampOf(m.frame, m.videoBase, &stamp);
            if (leftOut) {
                m.leftOut.push_back(Impl::LeftOutPicture{std::move(out), m.frame->pkt_pos});
            } else {
                TakeLeftOutPictures(kind == StampKind::Own ? stamp : MovieTimes::kNone);
                m.times->AddPicture(std::move(out), kind, stamp, m.frame->pkt_pos);
            }
        }
        av_frame_unref(m.frame);
    }
}

void MovieDecoder::TakeLeftOutPictures(double keptStamp) {
    // An edit leaves out a stretch of pictures at a track's start or end, or where it cuts the
    // movie, and the pictures it keeps run on across the cut. A picture the decoder puts out
    // between kept pictures that leave room for it (their own stamps a frame apart for it and
    // each left-out picture besides) is not such a stretch: its own stamp was damaged past the
    // edit, and it is shown where it comes, following the picture before.
    Impl& m = *m_impl;
    const double frame = m.times->FrameDuration();
    const auto pictures = static_cast<double>(m.leftOutSinceKept);
    const bool room = std::isfinite(keptStamp) && std::isfinite(m.lastKept) &&
                      m.leftOutSinceKept <= static_cast<int>(kMaxLeftOutPictures) &&
                      keptStamp - m.lastKept >= (pictures + 0.5) * frame;
    if (room)
        for (Impl::LeftOutPicture& p : m.leftOut)
            m.times->AddPicture(std::move(p.frame), StampKind::None, MovieTimes::kNone, p.pos);
    m.leftOut.clear();
    m.leftOutSinceKept = 0;
    m.keptShown = true;
    m.lastKept = keptStamp;
}

void MovieDecoder::DrainSound(bool flush) {
    Impl& m = *m_impl;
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
        m.times->AddSound(std::move(m.pcm), Seconds(f->pts, m.audioBase), f->pkt_pos, duration);
        m.pcm = {};
        av_frame_unref(m.frame);
    }
    if (flush) {
        m.pcm.clear();
        m.resampler->Append(nullptr, &m.pcm);
        if (!m.pcm.empty())
            m.times->AddSound(std::move(m.pcm), MovieTimes::kNone, -1, 0.0);
        m.pcm = {};
    }
}

void MovieDecoder::Publish() {
    Impl& m = *m_impl;
    std::deque<MovieFrame>& ready = m.times->ReadyPictures();
    std::vector<uint8_t>& sound = m.times->ReadySound();
    {
        std::lock_guard lock(m_mutex);
        m_decodedFrames += static_cast<int64_t>(ready.size());
        for (MovieFrame& frame : ready)
            m_frames.push_back(std::move(frame));
        if (!m_dropSound)
            m_audio.insert(m_audio.end(), sound.begin(), sound.end());
        m_decodedAudioSeconds = m.times->SoundSeconds();
        // The sound has all been put out once the file's end was read (it waits for nothing after).
        m_soundDone = m.times->SoundEnded() && m.times->OriginKnown();
    }
    ready.clear();
    sound.clear();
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
    return m_ended && m_frames.empty();
}

bool MovieDecoder::AudioFinished() {
    std::lock_guard lock(m_mutex);
    return (m_ended || m_soundDone) && m_audio.empty();
}

double MovieDecoder::DecodedAudioSeconds() {
    std::lock_guard lock(m_mutex);
    return m_decodedAudioSeconds;
}

int64_t MovieDecoder::TakeBackSound(int64_t from, int64_t to, int64_t frames) {
    std::lock_guard lock(m_mutex);
    // Nothing plays the sound that is not kept.
    if (m_dropSound)
        return frames;
    const auto read = static_cast<int64_t>(m_audioRead / kOutputFrameBytes);
    const int64_t taken = std::clamp<int64_t>(std::min(frames, to - std::max(from, read)), 0,
                                              static_cast<int64_t>(m_audio.size() / kOutputFrameBytes));
    if (taken > 0 && to - read <= static_cast<int64_t>(m_audio.size() / kOutputFrameBytes))
        m_audio.erase(m_audio.begin() + static_cast<std::ptrdiff_t>((to - taken - read) * kOutputFrameBytes),
                      m_audio.begin() + static_cast<std::ptrdiff_t>((to - read) * kOutputFrameBytes));
    else
        return 0;
    return taken;
}

int64_t MovieDecoder::DecodedFrames() {
    std::lock_guard lock(m_mutex);
    return m_decodedFrames;
}

} // namespace yf::codec
