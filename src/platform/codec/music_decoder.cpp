#include "platform/codec/music_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>

#include "platform/codec/ffmpeg_audio.h"

extern "C" {
#include <libavcodec/vorbis_parser.h>
}

namespace yf::codec {
namespace {

// The stream's time across what is lost of it. A packet the decoder refuses, a frame that cannot be
// converted, and packets that damage took out of the file before the decoder saw them are
// replaced by silence of their length, so that everything after them, the loop points included,
// stays where it is. The lengths come from the file (the packets' durations, the gap in the time
// stamps around packets gone missing), so they are bounded: each lost packet or frame counts at
// most as long as the longest frame decoded so far (never above a second), a run of them at most
// kMaxRefusedInARow such lengths, all the silence at most the sound decoded and one such run, and
// silence never takes the piece past the file's own duration and a second (the sound decoded is
// never cut: a piece whose sound outlasts its duration, as under a damaged sample rate, is that
// sound and the silence put in before it). A time stamp going backwards gives no silence, nor one
// leaping ahead that the next packet's stamp does not follow (a damaged stamp), nor a first stamp
// that the next does not go on from, nor a gap longer than a run of lost packets may be (a damaged
// clock, not missing sound). Where the file shows packets missing before the first one read
// (StartsAt), the stream's start counts as its clock, so that they count as lost too. All lengths
// are in output samples.
class KeptTime {
public:
    static constexpr int64_t kSecond = MusicDecoder::kOutputRate;

    KeptTime(AVRational timeBase, int64_t fileDuration, int64_t nominalFrame)
        : m_timeBase(timeBase.num > 0 && timeBase.den > 0 ? timeBase : AVRational{0, 1}),
          m_nominalFrame(nominalFrame),
          m_coarseStamps(m_timeBase.num > 0 &&
                         av_cmp_q(m_timeBase, AVRational{1, static_cast<int>(kSecond)}) > 0) {
        if (fileDuration > 0 && fileDuration / AV_TIME_BASE < kLongestStamp)
            m_end = av_rescale(fileDuration, kSecond, AV_TIME_BASE) + kSecond;
    }

    // Before the first packet read: packets are missing from the file before it, and the stream
    // starts at `stamp` (0 where the file does not tell more), so that a first packet read later
    // follows the lost start.
    void StartsAt(int64_t stamp) {
        m_clocked = true;
        if (!ToSamples(stamp, &m_clock))
            m_clock = 0;
    }

    // Samples from the stream's time base; false for no stamp or one beyond reason.
    bool ToSamples(int64_t stamp, int64_t* samples) const {
        if (m_timeBase.num <= 0 || stamp == AV_NOPTS_VALUE ||
            std::abs(static_cast<double>(stamp) * av_q2d(m_timeBase)) >= kLongestStamp)
            return false;
        *samples = av_rescale_q(stamp, m_timeBase, AVRational{1, static_cast<int>(kSecond)});
        return true;
    }

    // A packet read from the file at `stamp` lasting `length` samples (0: the file does not say),
    // followed by one at `next` (AV_NOPTS_VALUE: none). When its stamp lies ahead of where the
    // packets before it end and the next packet's stamp follows on from it, the packets between
    // are missing from the file: lost, with the gap's length.
    void PacketRead(int64_t stamp, int64_t length, int64_t next) {
        int64_t at = 0, after = 0;
        if (length <= 0 || !ToSamples(stamp, &at)) {
            m_clocked = false; // no clock to hold the next packet to
            return;
        }
        const int64_t margin = length / 2;
        const bool nextKnown = ToSamples(next, &after);
        const bool followed = nextKnown && std::abs(after - (at + length)) <= margin;
        if (!m_clocked) {
            // The clock starts at a stamp that the next packet's goes on from, or that lies at 0,
            // where the file's header starts its times (a Windows Media file's preroll, which the
            // demuxer takes off). Any other is borne out by nothing (a damaged first stamp, which
            // would put its distance from the next before the piece as silence): the next packet
            // starts the clock.
            if (nextKnown && !followed && std::abs(at) > margin)
                return;
            m_clock = at;
        } else if (std::abs(at - m_clock) <= margin) {
            m_clock = at;
        } else if (followed) {
            const int64_t gap = at - m_clock;
            const int64_t units = (gap + length / 2) / length;
            // Ahead by no more than a run of lost packets may be: they are missing. Behind, or
            // further ahead: the stream's clock starts anew there.
            if (gap > 0 && units <= MusicDecoder::kMaxRefusedInARow) {
                for (int64_t i = 0; i < units; ++i)
                    Lost(gap / units + (i < gap % units ? 1 : 0));
            }
            m_clock = at;
        } // else a damaged stamp: the clock goes on from the packets before
        m_clocked = true;
        m_clock += length;
    }

    // A refused packet or an unconvertible frame, with its length (0: the file does not say).
    void Lost(int64_t length) {
        m_lostCount = std::min(m_lostCount + 1, MusicDecoder::kMaxRefusedInARow);
        if (length > 0)
            m_lostLength = std::min(m_lostLength + std::min(length, UnitLimit()), LostLimit());
        else
            m_lostUnknown = std::min(m_lostUnknown + 1, m_lostCount);
    }

    // The silence that goes before a frame of `length` samples, which then counts as put out.
    int64_t SilenceBefore(int64_t length) {
        if (length > 0) {
            m_longestFrame = std::max(m_longestFrame, length);
            m_frameGrain = std::gcd(m_frameGrain, length);
        }
        const int64_t silence = Owed();
        m_position += silence + std::max<int64_t>(length, 0);
        m_sound += std::max<int64_t>(length, 0);
        return silence;
    }

    // At the end of the file: the silence of what was lost after the last frame.
    int64_t SilenceAtTheEnd() {
        const int64_t silence = Owed();
        m_position += silence;
        return silence;
    }

    // The lost stretch ends the stream: nothing comes after it to keep in its place.
    void Forget() {
        m_lostCount = m_lostUnknown = 0;
        m_lostLength = 0;
    }

private:
    // Stamps further from zero than this many seconds are damage: arithmetic on them could overflow.
    static constexpr double kLongestStamp = 1e9;

    // The most one lost packet or frame may count for.
    int64_t UnitLimit() const {
        const int64_t unit = m_longestFrame > 0   ? m_longestFrame
                             : m_nominalFrame > 0 ? m_nominalFrame
                                                  : kSecond;
        return std::min(unit, kSecond);
    }
    int64_t LostLimit() const { return m_lostCount * UnitLimit(); }

    // What was lost since the last frame, as silence: the lengths the file gives, each one it
    // does not give counted at the limit; where the stamps are coarser than a sample (as
    // milliseconds are), a whole number of the stream's frames when its frames all divide into
    // one length; within the lost part's limit, the sound decoded and the file's duration. Then
    // nothing is owed.
    int64_t Owed() {
        int64_t silence = m_lostLength + m_lostUnknown * UnitLimit();
        if (m_coarseStamps && m_frameGrain > 1)
            silence = (silence + m_frameGrain / 2) / m_frameGrain * m_frameGrain;
        silence = std::clamp<int64_t>(silence, 0, LostLimit());
        const int64_t run = MusicDecoder::kMaxRefusedInARow * UnitLimit();
        silence = std::min(silence, std::max<int64_t>(m_sound + run - m_silence, 0));
        if (m_end > 0)
            silence = std::min(silence, std::max<int64_t>(m_end - m_position, 0));
        Forget();
        m_silence += silence;
        return silence;
    }

    AVRational m_timeBase;
    int64_t m_nominalFrame;
    bool m_coarseStamps;    // a step of the stamps is longer than an output sample
    int64_t m_end = 0;      // the file's duration and a second; 0 when it gives none
    int64_t m_position = 0; // put out so far, silence included
    int64_t m_sound = 0;    // of it, decoded sound
    int64_t m_silence = 0;  // and silence
    bool m_clocked = false; // m_clock holds where the packets read so far end (or the stream starts)
    int64_t m_clock = 0;
    int m_lostCount = 0;      // packets and frames lost since the last frame put out
    int m_lostUnknown = 0;    // of them, those whose length the file does not give
    int64_t m_lostLength = 0; // the lengths it does give
    int64_t m_longestFrame = 0;
    int64_t m_frameGrain = 0; // the greatest common divisor of the frames' lengths
};

// The samples of sound an Ogg file's first pages of sound held where they are lost (they fail
// their checksum, and the demuxer passes over them): the pages from `from` (the first page of sound)
// to `to` (the page of the first packet read), read from their own headers whether they pass
// their checksum or not, and every packet that begins on them measured by its first bytes, in the
// stream's own samples (its time base). The decoder puts out nothing of what lies before the
// stream's start, so that is left out: the first packet of a Vorbis stream only primes it, and an
// Opus stream's pre-skip is cut off its first samples. So the lost pages count from where the
// stream starts, however late its granule positions begin (as where a file was made from one whose
// decoder starts late). False where the pages cannot be read so (their sizes do not lead from
// one to the other, or they belong to different streams), the codec is neither, or a packet's
// first bytes say nothing sane.
bool OggLostSamples(const std::string& path, int64_t from, int64_t to, const AVCodecParameters* codec,
                    int64_t* samples) {
    constexpr int64_t kLargestPage = 27 + 255 + 255 * 255;
    if (from < 0 || to <= from || to - from > MusicDecoder::kMaxRefusedInARow * kLargestPage)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(to - from));
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return false;

    // Each packet's length from its first bytes (0: none sane).
    AVVorbisParseContext* vorbis = nullptr;
    int64_t startCut = 0; // the samples of the stream's start the decoder leaves out
    if (codec->codec_id == AV_CODEC_ID_VORBIS) {
        vorbis = av_vorbis_parse_init(codec->extradata, codec->extradata_size);
        if (!vorbis)
            return false;
    } else if (codec->codec_id == AV_CODEC_ID_OPUS) {
        // The identification header: "OpusHead", version, channels, the pre-skip (16 bits).
        if (codec->extradata_size < 19 || std::memcmp(codec->extradata, "OpusHead", 8) != 0)
            return false;
        startCut = codec->extradata[10] | codec->extradata[11] << 8;
    } else {
        return false;
    }
    auto length = [&](const uint8_t* packet, size_t size) -> int64_t {
        if (size == 0)
            return 0;
        if (vorbis)
            return std::max(av_vorbis_parse_frame(vorbis, packet, static_cast<int>(size)), 0);
        // An Opus packet's table of contents: its frames' length (at 48 kHz) from the
        // configuration, their count from the code (a third code gives it in the next byte).
        static constexpr int kSilk[] = {480, 960, 1920, 2880}, kHybrid[] = {480, 960},
                             kCelt[] = {120, 240, 480, 960};
        const int config = packet[0] >> 3;
        const int frame = config < 12   ? kSilk[config % 4]
                          : config < 16 ? kHybrid[config % 2]
                                        : kCelt[config % 4];
        const int code = packet[0] & 3;
        const int frames = code == 0 ? 1 : code < 3 ? 2 : size > 1 ? packet[1] & 0x3f : 0;
        return frames * frame <= 5760 ? frames * frame : 0; // a packet holds 120 ms at most
    };

    bool whole = true;
    int64_t total = 0;
    bool first = true;
    uint32_t serial = 0;
    size_t at = 0;
    while (whole && at < bytes.size()) {
        const uint8_t* page = bytes.data() + at;
        const size_t left = bytes.size() - at;
        if (left < 27 || left < 27u + page[26]) {
            whole = false;
            break;
        }
        const int segments = page[26];
        const uint32_t pageSerial =
            page[14] | page[15] << 8 | page[16] << 16 | static_cast<uint32_t>(page[17]) << 24;
        size_t body = 27 + static_cast<size_t>(segments);
        for (int i = 0; i < segments; ++i)
            body += page[27 + i];
        if (body > left || (!first && pageSerial != serial)) {
            whole = false;
            break;
        }
        // A packet begins at each segment after one shorter than 255 bytes, and at the page's
        // first unless the page goes on with a packet of the page before (the first page of
        // sound begins with a packet of its own, whatever its flag says).
        bool begins = first || !(page[5] & 1);
        size_t offset = 27 + static_cast<size_t>(segments);
        for (int i = 0; i < segments && whole; ++i) {
            if (begins) {
                // Its bytes on this page (it may go on on the next).
                size_t size = 0;
                for (int j = i; j < segments; ++j) {
                    size += page[27 + j];
                    if (page[27 + j] < 255)
                        break;
                }
                const int64_t n = length(page + offset, size);
                if (n <= 0)
                    whole = false;
                // The first packet of a Vorbis stream only primes the decoder.
                if (first && vorbis && i == 0)
                    startCut = n;
                total += n;
            }
            begins = page[27 + i] < 255;
            offset += page[27 + i];
        }
        serial = pageSerial;
        first = false;
        at += body;
    }
    av_vorbis_parse_free(&vorbis);
    if (!whole || total < startCut)
        return false;
    *samples = total - startCut;
    return true;
}

// Where an Ogg file's pages of sound begin: after its header pages (those of granule position 0,
// which hold its streams' headers and come first), at the first page that is not one or cannot be
// read as a page. -1 when the file's first page cannot be read.
int64_t OggSoundStart(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    int64_t at = 0;
    for (;;) {
        uint8_t head[27 + 255];
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(head), 27) || std::memcmp(head, "OggS", 4) != 0)
            return at > 0 ? at : -1;
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i)
            granule = granule << 8 | head[6 + i];
        const uint8_t segments = head[26];
        if (granule != 0 || !in.read(reinterpret_cast<char*>(head + 27), segments))
            return at;
        at += 27 + segments;
        for (int i = 0; i < segments; ++i)
            at += head[27 + i];
    }
}

} // namespace

struct MusicDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVPacket* ahead = nullptr; // the stream's packet after `packet`, read ahead for its time stamp
    bool aheadRead = false;
    bool aheadHeld = false;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool draining = false;
    int refusedInARow = 0;
    uint32_t bytesPerSample = 4; // one sample of every output channel
    std::unique_ptr<PcmResampler> resampler;
    std::unique_ptr<KeptTime> time;
    std::string path;
    // Where the file's packets begin, so that a first packet read from further on shows what came
    // before it lost: in an ASF (Windows Media) file, right after the header, where the demuxer
    // began reading; in an Ogg file, the first page after its header pages. -1 for other files.
    int64_t dataStart = -1;
    bool otherStreamRead = false; // a packet of another stream was read (and passed over)
    // The stream's first packet read follows packets of it that were lost, until it is read.
    bool startLost = false;
    // An ASF file's data packets, all of one size from dataStart on (0: not such a file): the
    // reading goes on at the next one where the demuxer loses its way.
    int64_t packetSize = 0;
    int64_t fileSize = 0;
    int64_t readFrom = 0;   // the data packet where the demuxer's reading began
    int64_t lastRead = -1;  // the last data packet a packet was read from
    int readingsFailed = 0; // readings in a row that failed before reading a packet
    // In an Ogg file the stamps are the decoded sound's own sample positions (granule positions):
    // the decoder's first packet, which only primes it, lies before the stream's start. After a
    // lost start the first packets read prime it as well, and their sound is lost with what came
    // before them: set from the lost start until the decoder gives its first frame.
    bool stampsAreSamples = false;
    bool priming = false;
    int64_t framesDecoded = 0;

    ~Impl() {
        avcodec_free_context(&context);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_packet_free(&ahead);
        av_frame_free(&frame);
    }

    AVRational TimeBase() const { return format->streams[stream]->time_base; }

    // The stream's next packet from the file into `into`; false at the end of the file or at a read
    // error, which ends it the same way.
    bool ReadOwn(AVPacket* into) {
        for (;;) {
            if (av_read_frame(format, into) < 0) {
                if (ReadOnAtNextDataPacket())
                    continue;
                return false;
            }
            if (packetSize > 0 && into->pos >= dataStart) {
                // The data packet it came from: the demuxer gives where it began to read one, and
                // where it searched on from a damaged start, the packet came from the next. The
                // data packets it passed over on that search may be whole (a damaged payload
                // header in one sets it to read the next out of step): the reading goes back to
                // the first of them, and this packet is read again after them.
                const int64_t offset = into->pos - dataStart;
                if (offset % packetSize != 0 && ReadOnAtNextDataPacket()) {
                    av_packet_unref(into);
                    continue;
                }
                lastRead = std::max(lastRead, (offset + packetSize - 1) / packetSize);
                readingsFailed = 0;
            }
            if (into->stream_index == stream)
                return true;
            otherStreamRead = true;
            av_packet_unref(into);
        }
    }

    // FFmpeg's ASF demuxer may lose its way in a damaged data packet for good: a flipped bit in
    // the error correction flags of the first one sets it to read every packet after it out of
    // step, and it reads nothing more of the file; or it searches on and passes over whole data
    // packets. The data packets follow one another at the size the header gives, so the reading
    // goes on at the one after the last a packet was read from (or after the one the failed
    // reading began at), with the demuxer opened anew there, so that nothing of its lost way
    // stays. The packets it cannot read are missing from the stream, with the gap in the time
    // stamps. False where kMaxRefusedInARow readings in a row failed before reading a packet (the
    // file ends there, or the packet found by searching on is taken), or where no data packet
    // follows.
    bool ReadOnAtNextDataPacket() {
        if (packetSize <= 0 || ++readingsFailed >= kMaxRefusedInARow)
            return false;
        const int64_t next = std::max(readFrom, lastRead) + 1;
        if (next >= (fileSize - dataStart) / packetSize)
            return false; // no whole data packet there
        const int64_t at = dataStart + next * packetSize;
        AVFormatContext* fresh = nullptr;
        if (avformat_open_input(&fresh, path.c_str(), format->iformat, nullptr) < 0)
            return false;
        // The same header read the same way, then the data packet.
        const bool same = fresh->pb && avio_tell(fresh->pb) == dataStart &&
                          fresh->nb_streams == format->nb_streams &&
                          fresh->packet_size == format->packet_size &&
                          av_cmp_q(fresh->streams[stream]->time_base, TimeBase()) == 0;
        if (!same || avio_seek(fresh->pb, at, SEEK_SET) != at) {
            avformat_close_input(&fresh);
            return false;
        }
        avformat_close_input(&format);
        format = fresh;
        readFrom = next;
        return true;
    }

    // The stream's next packet into `packet`, the one after it into `ahead`; false at the end.
    bool NextPacket() {
        if (!aheadRead) {
            aheadHeld = ReadOwn(ahead);
            aheadRead = true;
            // The stream's start is lost where the demuxer passed over data it could not read to
            // reach the stream's first packet, delivering nothing of the file before it. Where
            // packets of another stream come first (pictures before a sound that starts later),
            // or the first packet lies where the reading began (a file that starts at a later
            // time), the stream starts with it.
            startLost = aheadHeld && dataStart >= 0 && !otherStreamRead && ahead->pos > dataStart;
        }
        if (!aheadHeld)
            return false;
        av_packet_move_ref(packet, ahead);
        aheadHeld = ReadOwn(ahead);
        return true;
    }

    // Where the stream's clock stands before `packet`, the first packet read after a lost start:
    // at 0, where the file's times start; in an Ogg file whose lost pages can be read, as far
    // before the packet's stamp as those pages held sound, which counts from where the stream
    // starts (its granule positions may begin later).
    int64_t LostStartStamp() const {
        constexpr int64_t kFar = int64_t{1} << 60;
        const AVCodecParameters* codec = format->streams[stream]->codecpar;
        // Granule positions count the samples at the codec's rate, Opus's at 48 kHz always.
        const int rate = codec->codec_id == AV_CODEC_ID_OPUS ? 48000 : codec->sample_rate;
        int64_t lost = 0;
        if (stampsAreSamples && packet->pts != AV_NOPTS_VALUE && std::abs(packet->pts) < kFar && rate > 0 &&
            av_cmp_q(TimeBase(), AVRational{1, rate}) == 0 &&
            OggLostSamples(path, dataStart, packet->pos, codec, &lost))
            return packet->pts - lost;
        return 0;
    }

    // The demuxer takes the first packet it reads for the stream's first, and has the decoder cut
    // the stream's start (Opus's pre-skip) off its sound. After a lost start it is not the first:
    // its sound is kept whole.
    void KeepWholeFirstPacketRead() {
        size_t size = 0;
        if (uint8_t* skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
            skip && size >= 4)
            std::fill_n(skip, 4, uint8_t{0}); // the samples to cut from its start
    }

    // The packet's duration in output samples; 0 when the file gives none or one beyond reason (no
    // packet of sound lasts a minute).
    int64_t PacketLength() const {
        int64_t length = 0;
        if (packet->duration <= 0 || !time->ToSamples(packet->duration, &length) ||
            length > 60 * KeptTime::kSecond)
            return 0;
        return length;
    }

    // The frame's length in output samples; 0 when its rate says nothing sane.
    static int64_t FrameLength(const AVFrame* f) {
        if (!SampleRateTaken(f->sample_rate) || f->nb_samples <= 0)
            return 0;
        return av_rescale(f->nb_samples, kOutputRate, f->sample_rate);
    }

    void AppendSilence(int64_t samples, std::vector<uint8_t>* pcm, size_t at) const {
        if (samples > 0)
            pcm->insert(pcm->begin() + static_cast<std::ptrdiff_t>(at),
                        static_cast<size_t>(samples) * bytesPerSample, uint8_t{0});
    }

    // Pulls every frame the decoder has ready into *pcm, each after the silence that keeps its
    // time. False when the decoder answered with an error or a frame could not be converted: that
    // frame is lost and counted so, the next may decode again.
    bool Drain(std::vector<uint8_t>* pcm) {
        bool whole = true;
        for (;;) {
            int rc = avcodec_receive_frame(context, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return whole;
            if (rc < 0)
                return false;
            const int64_t length = FrameLength(frame);
            const size_t start = pcm->size();
            ++framesDecoded;
            if (resampler->Append(frame, pcm)) {
                AppendSilence(time->SilenceBefore(length), pcm, start);
            } else {
                time->Lost(length);
                whole = false;
            }
            av_frame_unref(frame);
        }
    }

    // The end of the stream: what the decoder and the resampler still hold, then the silence of
    // what was lost after the last frame. 0, or -1 when the resampler fails on it.
    int Finish(std::vector<uint8_t>* pcm) {
        if (!draining) {
            draining = true;
            avcodec_send_packet(context, nullptr);
        }
        Drain(pcm);
        const bool flushed = resampler->Append(nullptr, pcm);
        AppendSilence(time->SilenceAtTheEnd(), pcm, pcm->size());
        return flushed ? 0 : -1;
    }
};

MusicDecoder::MusicDecoder(std::unique_ptr<Impl> impl, WaveFormat format)
    : m_impl(std::move(impl)), m_format(std::move(format)) {}
MusicDecoder::~MusicDecoder() = default;

std::unique_ptr<MusicDecoder> MusicDecoder::Open(const std::string& path, std::string* error) {
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return std::unique_ptr<MusicDecoder>();
    };
    auto impl = std::make_unique<Impl>();
    if (avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr) < 0)
        return fail("cannot open the file");
    impl->path = path;
    // An ASF (Windows Media) file's packets follow its header, one after another, where the
    // demuxer's reading stands now (it reads the header object by object, whatever size the
    // header says it has).
    if (std::strcmp(impl->format->iformat->name, "asf") == 0 && impl->format->pb) {
        impl->dataStart = avio_tell(impl->format->pb);
        impl->packetSize = impl->format->packet_size;
        impl->fileSize = avio_size(impl->format->pb);
    } else if (std::strcmp(impl->format->iformat->name, "ogg") == 0) {
        impl->dataStart = OggSoundStart(path);
        impl->stampsAreSamples = true;
    }
    if (avformat_find_stream_info(impl->format, nullptr) < 0)
        return fail("cannot read the file's streams");
    const AVCodec* codec = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (impl->stream < 0 || !codec)
        return fail("no audio the decoder can read");
    impl->context = avcodec_alloc_context3(codec);
    impl->packet = av_packet_alloc();
    impl->ahead = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->context || !impl->packet || !impl->ahead || !impl->frame)
        return fail("out of memory");
    if (avcodec_parameters_to_context(impl->context, impl->format->streams[impl->stream]->codecpar) < 0 ||
        avcodec_open2(impl->context, codec, nullptr) < 0)
        return fail("the decoder refused the stream");
    if (!SampleRateTaken(impl->context->sample_rate)) {
        // A damaged header, not a missing file: said whatever the caller does with the failure.
        const std::string why = SampleRateRefusal(impl->context->sample_rate);
        std::fprintf(stderr, "music %s is refused: %s\n", path.c_str(), why.c_str());
        return fail(why.c_str());
    }
    int channels = impl->context->ch_layout.nb_channels;
    uint16_t outChannels = channels == 1 ? 1 : 2;
    impl->resampler = std::make_unique<PcmResampler>(static_cast<int>(kOutputRate), outChannels, 16);
    impl->bytesPerSample = outChannels * 2u;
    const int64_t nominalFrame =
        impl->context->frame_size > 0
            ? av_rescale(impl->context->frame_size, kOutputRate, impl->context->sample_rate)
            : 0;
    impl->time = std::make_unique<KeptTime>(impl->TimeBase(), impl->format->duration, nominalFrame);
    return std::unique_ptr<MusicDecoder>(
        new MusicDecoder(std::move(impl), WaveFormat::Pcm(outChannels, kOutputRate, 16)));
}

int MusicDecoder::ReadPiece(std::vector<uint8_t>* pcm) {
    Impl& m = *m_impl;
    pcm->clear();
    if (m.draining)
        return m.Finish(pcm);
    if (!m.NextPacket())
        return m.Finish(pcm);
    if (m.startLost) {
        // Packets lost before the first one read: its time since the stream's start is lost too.
        m.time->StartsAt(m.LostStartStamp());
        m.startLost = false;
        m.priming = m.stampsAreSamples;
        m.KeepWholeFirstPacketRead();
    }
    const int64_t length = m.PacketLength();
    m.time->PacketRead(m.packet->pts, length, m.aheadHeld ? m.ahead->pts : AV_NOPTS_VALUE);
    const int rc = avcodec_send_packet(m.context, m.packet);
    av_packet_unref(m.packet);
    // A packet the decoder refuses (a damaged superframe, flipped bits) is replaced by silence of
    // its length, as is a frame that cannot be converted: the music goes on with the next, in its
    // time. A stream that refuses packet after packet yields nothing more and ends there.
    if (rc < 0)
        m.time->Lost(length);
    const int64_t framesBefore = m.framesDecoded;
    const bool drained = m.Drain(pcm);
    if (m.priming) {
        // A packet that only primed the decoder after a lost start: its sound is lost too.
        if (m.framesDecoded == framesBefore && rc >= 0)
            m.time->Lost(length);
        m.priming = m.framesDecoded == framesBefore;
    }
    if (rc < 0 || !drained) {
        if (++m.refusedInARow >= kMaxRefusedInARow) {
            m.time->Forget();
            return m.Finish(pcm);
        }
    } else {
        m.refusedInARow = 0;
    }
    return 1;
}

int ReadMediaDescription(const std::string& path, std::string* text) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    int found = 0;
    for (const char* key : {"comment", "Description", "description"}) {
        const AVDictionaryEntry* e = av_dict_get(format->metadata, key, nullptr, AV_DICT_MATCH_CASE);
        if (e && e->value) {
            *text = e->value;
            found = 1;
            break;
        }
    }
    avformat_close_input(&format);
    return found;
}

} // namespace yf::codec
