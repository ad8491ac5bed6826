#include "media_fixtures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>
#include <utility>

#include "audio/streaming_sound.h"
#include "memory_file.h"
#include "platform/codec/movie_decoder.h"
#include "platform/codec/music_decoder.h"

extern char** environ;

namespace {
// No sound card here: OpenAL's default device is its null output (read when OpenAL starts).
[[maybe_unused]] const int kNullDriver = setenv("ALSOFT_DRIVERS", "null", 0);
} // namespace

namespace yf::test {

bool RunFfmpeg(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ReadWaveFile(const std::string& path, codec::WaveFormat* format, std::vector<uint8_t>* data) {
    std::vector<uint8_t> file = ReadWholeFile(path);
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    while (pos + 8 <= file.size()) {
        uint32_t size =
            file[pos + 4] | (file[pos + 5] << 8) | (file[pos + 6] << 16) | (uint32_t(file[pos + 7]) << 24);
        size_t body = pos + 8;
        size_t end = std::min(file.size(), body + size);
        if (std::memcmp(file.data() + pos, "fmt ", 4) == 0) {
            haveFormat = codec::WaveFormat::FromBytes(
                std::vector<uint8_t>(file.begin() + body, file.begin() + end), format);
        } else if (std::memcmp(file.data() + pos, "data", 4) == 0) {
            data->assign(file.begin() + body, file.begin() + end);
            haveData = true;
        }
        pos = body + size + (size & 1);
    }
    return haveFormat && haveData;
}

std::vector<uint8_t> DecodeWholeMusic(const std::string& path) {
    std::vector<uint8_t> all, piece;
    auto decoder = codec::MusicDecoder::Open(path, nullptr);
    if (!decoder)
        return all;
    for (;;) {
        int rc = decoder->ReadPiece(&piece);
        all.insert(all.end(), piece.begin(), piece.end());
        if (rc <= 0)
            break;
    }
    return all;
}

std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples) {
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xFF));
    }
    return out;
}

std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
    return out;
}

} // namespace yf::test

#include <chrono>
#include <cstdio>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace yf::test {

bool MakeMusic(const std::string& path, double seconds, const std::string& description) {
    std::vector<std::string> args = {
        "-f",   "lavfi",
        "-i",   "aevalsrc=0.3*sin(330*2*PI*t)|0.2*sin(550*2*PI*t):s=44100:d=" + std::to_string(seconds),
        "-c:a", "wmav2",
        "-b:a", "128k"};
    if (!description.empty()) {
        args.push_back("-metadata");
        args.push_back("comment=" + description);
    }
    args.push_back(path);
    return RunFfmpeg(args);
}

bool MakeMovie(const std::string& path, double seconds, bool withSound) {
    const std::string d = std::to_string(seconds);
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     "color=c=red:s=320x240:r=30:d=" + d +
                                         ",drawbox=x=0:y=120:w=256:h=120:color=blue:t=fill,drawbox=x=256:y=0:"
                                         "w=64:h=240:color=0x00FF00:t=fill"};
    if (withSound) {
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=f=440:d=" + d, "-c:a", "mp2"});
    }
    args.insert(args.end(), {"-c:v", "mpeg1video", "-q:v", "2", path});
    return RunFfmpeg(args);
}

bool MakeSpliced(const std::string& path, const std::vector<std::vector<std::string>>& partArgs) {
    std::vector<uint8_t> all;
    for (size_t i = 0; i < partArgs.size(); ++i) {
        const std::string part = path + ".part" + std::to_string(i);
        std::vector<std::string> a = partArgs[i];
        a.push_back(part);
        const bool made = RunFfmpeg(a);
        const std::vector<uint8_t> bytes = ReadWholeFile(part);
        std::remove(part.c_str());
        if (!made || bytes.empty())
            return false;
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(all.data(), 1, all.size(), out) == all.size();
    return std::fclose(out) == 0 && written;
}

namespace {

// The parts' ffmpeg arguments, each made by `args` from the part and its index.
bool MakeChanging(const std::string& path, const std::vector<MediaPart>& parts,
                  const std::function<std::vector<std::string>(const MediaPart&, size_t)>& args) {
    std::vector<std::vector<std::string>> partArgs;
    for (size_t i = 0; i < parts.size(); ++i)
        partArgs.push_back(args(parts[i], i));
    return MakeSpliced(path, partArgs);
}

std::string Tone(const MediaPart& p) {
    return "sine=f=440:d=" + std::to_string(p.seconds) + ":sample_rate=" + std::to_string(p.rate);
}

} // namespace

bool MakeChangingMusic(const std::string& path, const std::vector<MediaPart>& parts) {
    return MakeChanging(path, parts, [](const MediaPart& p, size_t) {
        return std::vector<std::string>{"-f",   "lavfi", "-i", Tone(p), "-ac", std::to_string(p.channels),
                                        "-c:a", "mp2",   "-f", "mp2"};
    });
}

bool MakeChangingMovie(const std::string& path, const std::vector<MediaPart>& parts) {
    static const char* const kColors[] = {"red", "blue", "green"};
    return MakeChanging(path, parts, [](const MediaPart& p, size_t i) {
        const std::string picture = std::string("color=c=") + kColors[i % 3] +
                                    ":s=" + std::to_string(p.width) + "x" + std::to_string(p.height) +
                                    ":r=30:d=" + std::to_string(p.seconds);
        return std::vector<std::string>{"-f",    "lavfi", "-i",    picture,      "-f",
                                        "lavfi", "-i",    Tone(p), "-ac",        std::to_string(p.channels),
                                        "-c:a",  "mp2",   "-c:v",  "mpeg1video", "-q:v",
                                        "2",     "-f",    "mpeg"};
    });
}

FfmpegDecode DecodeWithFfmpeg(const std::string& path) {
    FfmpegDecode result;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return result;
    const AVCodec* codec = nullptr;
    AVCodecContext* context = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int stream = avformat_find_stream_info(format, nullptr) < 0
                           ? -1
                           : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream >= 0 && codec && packet && frame && (context = avcodec_alloc_context3(codec)) &&
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(context, codec, nullptr) >= 0) {
        int64_t samples = 0;
        const auto drain = [&] {
            while (avcodec_receive_frame(context, frame) == 0) {
                result.channels.push_back(frame->ch_layout.nb_channels);
                samples += frame->nb_samples;
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream) {
                result.packetSeconds.push_back(static_cast<double>(packet->pts) *
                                               av_q2d(format->streams[stream]->time_base));
                if (avcodec_send_packet(context, packet) < 0 && result.refusedPackets++ == 0 &&
                    context->sample_rate > 0)
                    result.secondsBeforeRefusal = static_cast<double>(samples) / context->sample_rate;
                drain();
            }
            av_packet_unref(packet);
        }
        avcodec_send_packet(context, nullptr);
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return result;
}

std::vector<int> DecodedAudioChannels(const std::string& path) {
    return DecodeWithFfmpeg(path).channels;
}

std::vector<ReadPacket> ReadFilePackets(const std::string& path) {
    std::vector<ReadPacket> packets;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return packets;
    AVPacket* packet = av_packet_alloc();
    const int stream = avformat_find_stream_info(format, nullptr) < 0
                           ? -1
                           : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    while (packet && av_read_frame(format, packet) >= 0) {
        const AVRational base = format->streams[packet->stream_index]->time_base;
        const auto seconds = [&](int64_t ts) {
            return ts == AV_NOPTS_VALUE ? std::numeric_limits<double>::quiet_NaN()
                                        : static_cast<double>(ts) * av_q2d(base);
        };
        packets.push_back({packet->stream_index == stream, packet->pos, seconds(packet->pts),
                           seconds(packet->dts), (packet->flags & AV_PKT_FLAG_DISCARD) != 0});
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
}

size_t PacketsReadFrom(const std::string& path, int64_t offset) {
    size_t count = 0;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return count;
    AVPacket* packet = av_packet_alloc();
    if (packet && avio_seek(format->pb, offset, SEEK_SET) == offset) {
        while (av_read_frame(format, packet) >= 0) {
            ++count;
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return count;
}

const std::vector<DamagedMusic>& DamagedDemoMusic() {
    // Lengths and loop points as demo/bgm/make_music.sh makes the pieces.
    static const std::vector<DamagedMusic> s_damages = {
        {"BGM01.wma", 64554, 184, false, 12.0, 3.0, 12.0},
        {"BGM02.wma", 17275, 40, true, 16.0, 3.2, 16.0},
    };
    return s_damages;
}

std::string WriteDamagedMusic(const DamagedMusic& damage, const TempDir& dir) {
    const std::vector<uint8_t> bytes = MakeDamagedMusic(damage, BuiltDemoMusicFolder());
    if (bytes.empty())
        return "";
    dir.Write(damage.name, bytes);
    return dir.File(damage.name);
}

namespace {
// The GUIDs of the ASF data object and file properties object, as stored.
const uint8_t kAsfData[16] = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const uint8_t kAsfProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                    0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

size_t FindGuid(const std::vector<uint8_t>& file, const uint8_t* guid) {
    return static_cast<size_t>(std::search(file.begin(), file.end(), guid, guid + 16) - file.begin());
}
} // namespace

bool SetAsfPlayDuration(std::vector<uint8_t>* file, uint64_t hundredNanoseconds) {
    // The play duration lies 64 bytes into the file properties object.
    const size_t at = FindGuid(*file, kAsfProperties) + 64;
    if (at + 8 > file->size())
        return false;
    for (size_t i = 0; i < 8; ++i)
        (*file)[at + i] = static_cast<uint8_t>(hundredNanoseconds >> (8 * i));
    return true;
}

bool SetAsfHeaderObjectSize(std::vector<uint8_t>* file, uint64_t size) {
    if (file->size() < 30)
        return false;
    for (size_t i = 0; i < 8; ++i)
        (*file)[16 + i] = static_cast<uint8_t>(size >> (8 * i));
    return true;
}

bool AsfPacketLayout(const std::vector<uint8_t>& file, size_t* first, size_t* size) {
    const size_t data = FindGuid(file, kAsfData);
    const size_t properties = FindGuid(file, kAsfProperties);
    // The data object's header is 50 bytes; the packet size is the properties' minimum packet
    // size, 92 bytes into the object (fixed-size packets).
    if (data + 50 > file.size() || properties + 96 > file.size())
        return false;
    const uint8_t* p = file.data() + properties + 92;
    *size = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<size_t>(p[3]) << 24);
    *first = data + 50;
    return *size > 0;
}

::testing::AssertionResult KeepsItsTime(const std::vector<uint8_t>& damaged,
                                        const std::vector<uint8_t>& clean, double loopStart, double loopEnd) {
    constexpr uint32_t kBytesPerSecond = 176400;
    constexpr size_t kQuarter = kBytesPerSecond / 4;
    const auto samples = [](size_t bytes) { return std::to_string(bytes / 4) + " samples"; };
    const size_t apart =
        damaged.size() > clean.size() ? damaged.size() - clean.size() : clean.size() - damaged.size();
    if (apart > 512 * 4)
        return ::testing::AssertionFailure() << "the damaged piece decodes to " << samples(damaged.size())
                                             << ", the undamaged to " << samples(clean.size());
    const size_t start = LoopBytePosition(kBytesPerSecond, loopStart);
    const size_t end = std::min<size_t>(LoopBytePosition(kBytesPerSecond, loopEnd), clean.size());
    const size_t damagedEnd = std::min<size_t>(LoopBytePosition(kBytesPerSecond, loopEnd), damaged.size());
    if (damagedEnd != end)
        return ::testing::AssertionFailure()
               << "the loop window ends at sample " << damagedEnd / 4 << " of the damaged piece, at "
               << end / 4 << " of the undamaged";
    if (start + kQuarter > end)
        return ::testing::AssertionFailure() << "the loop window is shorter than half a second";
    const auto same = [&](size_t from) {
        return std::equal(damaged.begin() + static_cast<std::ptrdiff_t>(from),
                          damaged.begin() + static_cast<std::ptrdiff_t>(from + kQuarter),
                          clean.begin() + static_cast<std::ptrdiff_t>(from));
    };
    if (!same(start))
        return ::testing::AssertionFailure() << "the loop window's first quarter second (from sample "
                                             << start / 4 << ") is not the undamaged piece's";
    if (!same(end - kQuarter))
        return ::testing::AssertionFailure() << "the loop window's last quarter second (to sample " << end / 4
                                             << ") is not the undamaged piece's";
    return ::testing::AssertionSuccess();
}

namespace {

// Bytes in memory read through FFmpeg's own input.
struct MemoryInput {
    const std::vector<uint8_t>* file;
    size_t at = 0;

    static int Read(void* opaque, uint8_t* out, int size) {
        auto* in = static_cast<MemoryInput*>(opaque);
        const size_t n = std::min(static_cast<size_t>(std::max(size, 0)), in->file->size() - in->at);
        if (n == 0)
            return AVERROR_EOF;
        std::memcpy(out, in->file->data() + in->at, n);
        in->at += n;
        return static_cast<int>(n);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* in = static_cast<MemoryInput*>(opaque);
        const auto size = static_cast<int64_t>(in->file->size());
        if (whence & AVSEEK_SIZE)
            return size;
        const int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? static_cast<int64_t>(in->at)
                             : (whence & ~AVSEEK_FORCE) == SEEK_END ? size
                                                                    : 0;
        if (offset < -base || offset > size - base)
            return AVERROR(EINVAL);
        in->at = static_cast<size_t>(base + offset);
        return base + offset;
    }
};

} // namespace

std::vector<AsfPayload> AsfPayloads(const std::vector<uint8_t>& file) {
    constexpr int kBufferSize = 4096;
    struct Payload {
        std::vector<uint8_t> bytes;
        bool sound;
    };
    std::vector<Payload> payloads;
    MemoryInput input{&file};
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    AVIOContext* io = buffer ? avio_alloc_context(buffer, kBufferSize, 0, &input, MemoryInput::Read, nullptr,
                                                  MemoryInput::Seek)
                             : nullptr;
    AVFormatContext* format = io ? avformat_alloc_context() : nullptr;
    if (format) {
        format->pb = io;
        // Frees the context where it fails.
        if (avformat_open_input(&format, nullptr, nullptr, nullptr) >= 0) {
            AVPacket* packet = av_packet_alloc();
            while (packet && av_read_frame(format, packet) >= 0) {
                const bool sound =
                    packet->stream_index >= 0 &&
                    static_cast<unsigned>(packet->stream_index) < format->nb_streams &&
                    format->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
                payloads.push_back({std::vector<uint8_t>(packet->data, packet->data + packet->size), sound});
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
            avformat_close_input(&format);
        }
    }
    if (io)
        av_freep(&io->buffer);
    else
        av_free(buffer);
    avio_context_free(&io);

    const auto word = [&](size_t from, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | file[from + static_cast<size_t>(i)];
        return v;
    };
    std::vector<AsfPayload> found;
    for (const Payload& payload : payloads) {
        found.push_back({0, payload.sound});
        if (payload.bytes.size() < 32)
            continue;
        const auto key = payload.bytes.begin() + 32;
        const auto at = std::search(file.begin(), file.end(), payload.bytes.begin(), key);
        if (at == file.end() || std::search(at + 1, file.end(), payload.bytes.begin(), key) != file.end())
            continue;
        const size_t d = static_cast<size_t>(at - file.begin());
        // The replicated data (8 bytes: the media object's size, its presentation time), then the
        // payload's length.
        if (d >= 11 && file[d - 11] == 8 && word(d - 10, 4) == payload.bytes.size() &&
            word(d - 2, 2) == payload.bytes.size())
            found.back().offset = d;
    }
    return found;
}

std::vector<size_t> AsfPayloadOffsets(const std::string& path) {
    std::vector<size_t> offsets;
    for (const AsfPayload& payload : AsfPayloads(ReadWholeFile(path)))
        offsets.push_back(payload.offset);
    return offsets;
}

std::string BuiltDemoMusicFolder() {
    return EnvOr("YF_BINARY_DIR", ".") + "/game/data/bgm";
}

std::vector<uint8_t> MakeDamagedMusic(const DamagedMusic& damage, const std::string& musicFolder) {
    std::vector<uint8_t> bytes = ReadWholeFile(musicFolder + "/" + damage.name);
    if (bytes.size() < damage.offset + damage.count)
        return {};
    for (size_t i = 0; i < damage.count; ++i) {
        uint8_t& b = bytes[damage.offset + i];
        b = damage.flipBits ? static_cast<uint8_t>(b ^ (1u << (i % 8))) : uint8_t{0};
    }
    return bytes;
}

std::string BuiltDemoMovie() {
    return EnvOr("YF_BINARY_DIR", ".") + "/game/data/movie/opening.mpg";
}

std::string BuiltTimedMovie(const std::string& name) {
    return EnvOr("YF_BINARY_DIR", ".") + "/tests/timed_movies/" + name;
}

std::string BuiltFlashMovie(const std::string& name) {
    return EnvOr("YF_BINARY_DIR", ".") + "/tests/flash_movies/" + name;
}

std::string BuiltLegitMovie(const std::string& name) {
    return EnvOr("YF_BINARY_DIR", ".") + "/tests/legit_movies/" + name;
}

FlashMovie ReadFlashMovie(const std::string& name) {
    FlashMovie movie;
    std::ifstream in(BuiltFlashMovie(name) + ".flashes");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, heard;
        Flash flash;
        if (!(words >> kind))
            continue;
        if (kind == "flash" && words >> flash.time >> flash.length >> heard) {
            flash.beep = heard == "beep";
            movie.flashes.push_back(flash);
        } else if (kind == "ends") {
            words >> movie.picturesEnd >> movie.soundEnd;
        }
    }
    return movie;
}

void PrintTo(const SyncMovie& movie, std::ostream* out) {
    *out << movie.name;
}

std::vector<SyncMovie> SyncMovies() {
    return {SyncMovie{"flash.mpg"}, SyncMovie{"flash.mp4"},
            // The first picture is a flash with its beep; the H.264 MP4 started 3 s into the game.
            SyncMovie{"first-flash.mpg"}, SyncMovie{"first-flash.mkv"},
            SyncMovie{.name = "first-flash.mp4", .startAt = 3.0},
            // The sound starts 3, 5, 6.5, 7, 8 and 12 s after the pictures.
            SyncMovie{"late-sound-3s.mp4"}, SyncMovie{"late-sound-5s.mpg"}, SyncMovie{"late-sound-6.5s.mp4"},
            SyncMovie{"late-sound-7s.mpg"}, SyncMovie{"late-sound-8s.ts"}, SyncMovie{"late-sound-12s.mkv"},
            // A gap of 1 s in the sound's stamps, and a pause of 12 s.
            SyncMovie{"gap.mpg"}, SyncMovie{"gap.mp4"}, SyncMovie{"gap.mkv"}, SyncMovie{"gap.ts"},
            SyncMovie{"pause.mp4"},
            // 20 s of pictures after the sound has ended.
            SyncMovie{"outlast.mpg"}, SyncMovie{"outlast.mkv"},
            // A silent movie opening on a title card of 1 s.
            SyncMovie{"title-card.mp4"},
            // 60 pictures a second, in a window on a program without a sound device.
            SyncMovie{.name = "flash60.mp4", .soundDevice = false},
            // About 1 s of sound packets lost to damage.
            SyncMovie{"clean.mpg", 1.8, 1.0},
            // The pictures start 0.5 s after the sound.
            SyncMovie{"late-pictures.asf"},
            // No picture has a time of its own: H.264 with B-frames in AVI.
            SyncMovie{"bframes.avi"},
            // Cut without re-encoding: the edits leave out what lies before the cut, a lit picture
            // among the kept ones in the file.
            SyncMovie{"trimmed.mp4"}};
}

std::string SyncMovieTestName(const SyncMovie& movie) {
    std::string name = movie.lostSeconds > 0.0 ? "lost_sound.mpg" : movie.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::string BuiltNarrowMovie(const std::string& name) {
    return EnvOr("YF_BINARY_DIR", ".") + "/tests/narrow_movies/" + name;
}

namespace {
// The number the top three rows of blocks of a picture show, each block `block` pixels wide and
// `rows` high (16 x 16 in a picture 64 wide). The green byte of the pixel at (x, y) from the top
// left: the rows are stored bottom-up, three bytes (blue, green, red) a pixel.
uint8_t Green(const codec::MovieFrame& frame, int x, int y) {
    return frame.pixels[static_cast<size_t>(frame.height - 1 - y) * static_cast<size_t>(frame.pitch) +
                        static_cast<size_t>(x) * 3 + 1];
}

int ShownNumber(const codec::MovieFrame& frame, double block, double rows) {
    int number = 0;
    for (int bit = 0; bit < 12; ++bit) {
        // The block's middle.
        const auto x = static_cast<int>((bit % 4 + 0.5) * block);
        const auto y = static_cast<int>((bit / 4 + 0.5) * rows);
        if (Green(frame, x, y) > 128)
            number |= 1 << bit;
    }
    return number;
}
} // namespace

int TimedPictureNumber(const codec::MovieFrame& frame) {
    if (frame.width != 64 || frame.height != 48 ||
        frame.pixels.size() < static_cast<size_t>(frame.pitch) * static_cast<size_t>(frame.height))
        return -1;
    return ShownNumber(frame, 16, 16);
}

SweepPicture ReadSweepPicture(const codec::MovieFrame& frame) {
    if (frame.width < 16 || frame.height < 16 ||
        frame.pixels.size() < static_cast<size_t>(frame.pitch) * static_cast<size_t>(frame.height))
        return {-1, false};
    // The drawing of 64 x 64 scaled to the picture: four blocks to a row, four rows of them, the
    // last the band. The band's middle row, its green bytes.
    const double block = frame.width / 4.0, rows = frame.height / 4.0;
    const auto band = static_cast<int>(3.5 * rows);
    int sum = 0;
    for (int x = 0; x < frame.width; ++x)
        sum += Green(frame, x, band);
    return {ShownNumber(frame, block, rows), sum / frame.width > 128};
}

std::vector<PsPacket> PsPackets(const std::vector<uint8_t>& file) {
    std::vector<PsPacket> packets;
    const size_t n = file.size();
    size_t i = 0;
    while (i + 6 <= n) {
        if (file[i] != 0 || file[i + 1] != 0 || file[i + 2] != 1) {
            ++i;
            continue;
        }
        const uint8_t id = file[i + 3];
        if (id == 0xBA) { // pack header: 12 bytes (MPEG-1) or 14 and its stuffing (MPEG-2)
            const bool mpeg2 = (file[i + 4] & 0xC0) == 0x40;
            i += mpeg2 ? (i + 14 <= n ? 14 + (file[i + 13] & 7) : n) : 12;
            continue;
        }
        if (id < 0xBB) { // a start code inside a stream's data
            i += 3;
            continue;
        }
        const size_t length = (static_cast<size_t>(file[i + 4]) << 8) | file[i + 5];
        const size_t end = std::min(n, i + 6 + length);
        if (id >= 0xC0 && id <= 0xEF) { // sound or pictures: a header, then maybe a stamp or two
            PsPacket packet{id, PsPacket::kNone, PsPacket::kNone, end, end};
            size_t at = i + 6;
            if (at < end && (file[at] & 0xC0) == 0x80) { // MPEG-2: flags, header length, stamps
                if (at + 3 <= end)
                    packet.payload = std::min(end, at + 3 + file[at + 2]);
                if (at + 8 <= end && (file[at + 1] & 0x80)) {
                    packet.pts = at + 3;
                    if ((file[at + 1] & 0x40) && at + 13 <= end)
                        packet.dts = at + 8;
                }
            } else { // MPEG-1: stuffing, buffer size, then the stamps
                while (at < end && file[at] == 0xFF)
                    ++at;
                if (at < end && (file[at] & 0xC0) == 0x40)
                    at += 2;
                if (at + 5 <= end && (file[at] & 0xF0) == 0x20) {
                    packet.pts = at;
                    packet.payload = at + 5;
                } else if (at + 10 <= end && (file[at] & 0xF0) == 0x30) {
                    packet.pts = at;
                    packet.dts = at + 5;
                    packet.payload = at + 10;
                } else {
                    packet.payload = std::min(end, at + 1); // the byte 0x0F: no stamp
                }
            }
            packets.push_back(packet);
        }
        i += 6 + length;
    }
    return packets;
}

std::vector<PsVideoStamps> VideoStamps(const std::vector<uint8_t>& file) {
    std::vector<PsVideoStamps> stamps;
    for (const PsPacket& p : PsPackets(file))
        if (p.stream >= 0xE0 && p.pts != PsPacket::kNone)
            stamps.push_back({p.pts, p.dts});
    return stamps;
}

size_t ZeroPsSound(std::vector<uint8_t>* file, double from, double to) {
    size_t zeroed = 0;
    int64_t first = -1;
    for (const PsPacket& p : PsPackets(*file)) {
        if (p.stream >= 0xE0 || p.pts == PsPacket::kNone)
            continue;
        const int64_t stamp = StampAt(*file, p.pts);
        if (first < 0)
            first = stamp;
        const double at = static_cast<double>(stamp - first) / 90000.0;
        if (at >= from && at < to) {
            std::fill(file->begin() + static_cast<std::ptrdiff_t>(p.payload),
                      file->begin() + static_cast<std::ptrdiff_t>(p.end), uint8_t{0});
            ++zeroed;
        }
    }
    return zeroed;
}

std::vector<size_t> VideoStampOffsets(const std::vector<uint8_t>& file) {
    std::vector<size_t> offsets;
    for (const PsVideoStamps& s : VideoStamps(file))
        offsets.push_back(s.pts);
    return offsets;
}

namespace {

uint32_t BigEndian32(const std::vector<uint8_t>& file, size_t at) {
    return static_cast<uint32_t>(file[at]) << 24 | static_cast<uint32_t>(file[at + 1]) << 16 |
           static_cast<uint32_t>(file[at + 2]) << 8 | file[at + 3];
}

uint32_t LittleEndian32(const std::vector<uint8_t>& file, size_t at) {
    return static_cast<uint32_t>(file[at + 3]) << 24 | static_cast<uint32_t>(file[at + 2]) << 16 |
           static_cast<uint32_t>(file[at + 1]) << 8 | file[at];
}

bool IsFourCc(const std::vector<uint8_t>& file, size_t at, const char* code) {
    return at + 4 <= file.size() && std::memcmp(file.data() + at, code, 4) == 0;
}

// Calls `box(type offset, data offset, end)` for each MP4 box in [from, to).
template <typename Visit>
void ForEachBox(const std::vector<uint8_t>& file, size_t from, size_t to, const Visit& box) {
    size_t at = from;
    while (at + 8 <= to) {
        uint64_t size = BigEndian32(file, at);
        size_t header = 8;
        if (size == 1) {
            if (at + 16 > to)
                return;
            size = static_cast<uint64_t>(BigEndian32(file, at + 8)) << 32 | BigEndian32(file, at + 12);
            header = 16;
        } else if (size == 0) {
            size = to - at;
        }
        if (size < header || size > to - at)
            return;
        box(at + 4, at + header, at + static_cast<size_t>(size));
        at += static_cast<size_t>(size);
    }
}

// The data of the first box of the type in [from, to): {data, end}, or {0, 0}.
std::pair<size_t, size_t> FindBox(const std::vector<uint8_t>& file, size_t from, size_t to,
                                  const char* type) {
    std::pair<size_t, size_t> found{0, 0};
    ForEachBox(file, from, to, [&](size_t typeAt, size_t data, size_t end) {
        if (found.second == 0 && IsFourCc(file, typeAt, type))
            found = {data, end};
    });
    return found;
}

// The media box (mdia) of the first track whose handler is of the type ("vide", "soun") and that
// has samples (an stts entry): {data, end}, or {0, 0}.
std::pair<size_t, size_t> FindMp4Media(const std::vector<uint8_t>& file, const char* handler) {
    const auto moov = FindBox(file, 0, file.size(), "moov");
    std::pair<size_t, size_t> found{0, 0};
    ForEachBox(file, moov.first, moov.second, [&](size_t typeAt, size_t data, size_t end) {
        if (found.second != 0 || !IsFourCc(file, typeAt, "trak"))
            return;
        const auto mdia = FindBox(file, data, end, "mdia");
        const auto hdlr = FindBox(file, mdia.first, mdia.second, "hdlr");
        // hdlr: version and flags, a predefined word, then the handler type.
        if (hdlr.second < hdlr.first + 12 || !IsFourCc(file, hdlr.first + 8, handler))
            return;
        const auto minf = FindBox(file, mdia.first, mdia.second, "minf");
        const auto stbl = FindBox(file, minf.first, minf.second, "stbl");
        const auto stts = FindBox(file, stbl.first, stbl.second, "stts");
        if (stts.second >= stts.first + 16 && BigEndian32(file, stts.first + 4) != 0)
            found = mdia;
    });
    return found;
}

// Where the time scale of the media's header (mdhd) lies: 0 where it has none.
size_t Mp4MediaTimeScale(const std::vector<uint8_t>& file, std::pair<size_t, size_t> mdia) {
    const auto mdhd = FindBox(file, mdia.first, mdia.second, "mdhd");
    // mdhd: version and flags, then the creation and modification times (4 bytes each, or 8 in
    // version 1), then the time scale.
    const size_t timescale = mdhd.first + (mdhd.second > mdhd.first && file[mdhd.first] == 1 ? 20 : 12);
    return mdhd.second >= timescale + 4 ? timescale : 0;
}

// Calls `chunk(id offset, data offset, data end)` for each RIFF chunk in [from, to), a list's
// data starting after its list type.
template <typename Visit>
void ForEachChunk(const std::vector<uint8_t>& file, size_t from, size_t to, const Visit& chunk) {
    size_t at = from;
    while (at + 8 <= to) {
        const size_t size = LittleEndian32(file, at + 4);
        if (size > to - at - 8)
            return;
        chunk(at, at + 8, at + 8 + size);
        at += 8 + size + (size & 1);
    }
}

// An AVI's main header (avih) and its stream headers (strh), in the order of their streams: the
// data of each, {data, end}.
// And each stream's format (strf, {0, 0} where it has none), where the movie's chunks start (the
// "movi" list's type, from which the index counts its offsets) and the index (idx1).
struct AviHeaders {
    std::pair<size_t, size_t> main{0, 0};
    std::vector<std::pair<size_t, size_t>> streams;
    std::vector<std::pair<size_t, size_t>> formats;
    size_t movi = 0;
    std::pair<size_t, size_t> index{0, 0};
};

AviHeaders FindAviHeaders(const std::vector<uint8_t>& file) {
    AviHeaders headers;
    if (!IsFourCc(file, 0, "RIFF") || !IsFourCc(file, 8, "AVI "))
        return headers;
    ForEachChunk(file, 12, file.size(), [&](size_t id, size_t data, size_t end) {
        if (IsFourCc(file, id, "LIST") && IsFourCc(file, data, "movi"))
            headers.movi = data;
        if (IsFourCc(file, id, "idx1"))
            headers.index = {data, end};
        if (!IsFourCc(file, id, "LIST") || !IsFourCc(file, data, "hdrl"))
            return;
        ForEachChunk(file, data + 4, end, [&](size_t hid, size_t hdata, size_t hend) {
            if (IsFourCc(file, hid, "avih"))
                headers.main = {hdata, hend};
            if (!IsFourCc(file, hid, "LIST") || !IsFourCc(file, hdata, "strl"))
                return;
            std::pair<size_t, size_t> header{0, 0}, format{0, 0};
            ForEachChunk(file, hdata + 4, hend, [&](size_t sid, size_t sdata, size_t send) {
                if (IsFourCc(file, sid, "strh"))
                    header = {sdata, send};
                else if (IsFourCc(file, sid, "strf"))
                    format = {sdata, send};
            });
            if (header.second != 0) {
                headers.streams.push_back(header);
                headers.formats.push_back(format);
            }
        });
    });
    return headers;
}

// The first stream header of the type ("vids", "auds") that holds the fields up to its length
// (strh: the stream's type, handler, flags, priority and language, initial frames, then the scale,
// the rate, the start and the length): its data, or 0.
size_t FindAviStreamHeader(const AviHeaders& headers, const std::vector<uint8_t>& file, const char* type) {
    for (const auto& [data, end] : headers.streams)
        if (end >= data + 36 && IsFourCc(file, data, type))
            return data;
    return 0;
}

constexpr size_t kStrhScale = 20, kStrhRate = 24, kStrhStart = 28, kStrhLength = 32, kStrhSampleSize = 44;
// avih: microseconds per frame, maximum bytes per second, padding granularity, flags, then the
// total frames.
constexpr size_t kAvihTotalFrames = 16;

} // namespace

bool FindMp4VideoTimes(const std::vector<uint8_t>& file, Mp4VideoTimes* times) {
    *times = Mp4VideoTimes{};
    const auto mdia = FindMp4Media(file, "vide");
    const size_t timescale = Mp4MediaTimeScale(file, mdia);
    if (timescale == 0)
        return false;
    const auto minf = FindBox(file, mdia.first, mdia.second, "minf");
    const auto stbl = FindBox(file, minf.first, minf.second, "stbl");
    const auto stts = FindBox(file, stbl.first, stbl.second, "stts");
    times->timescale = timescale;
    // stts: version and flags, the entry count, then (sample count, sample delta) entries.
    times->firstDelta = stts.first + 12;
    // ctts: the same, (sample count, sample offset) entries.
    const auto ctts = FindBox(file, stbl.first, stbl.second, "ctts");
    if (ctts.second >= ctts.first + 8) {
        const size_t count = BigEndian32(file, ctts.first + 4);
        for (size_t k = 0; k < count && ctts.first + 16 + 8 * k <= ctts.second; ++k)
            times->compositionOffsets.push_back(ctts.first + 12 + 8 * k);
    }
    return true;
}

bool FindAviVideoTimes(const std::vector<uint8_t>& file, AviVideoTimes* times) {
    *times = AviVideoTimes{};
    const AviHeaders headers = FindAviHeaders(file);
    const size_t video = FindAviStreamHeader(headers, file, "vids");
    if (headers.main.second < headers.main.first + 4 || video == 0)
        return false;
    times->microSecPerFrame = headers.main.first;
    times->scale = video + kStrhScale;
    times->rate = video + kStrhRate;
    return true;
}

void FlipTimeFieldBit(std::vector<uint8_t>* file, const TimeField& field, int bit) {
    const size_t bytes = field.kind == TimeField::Stamp ? 5 : static_cast<size_t>(field.bits / 8);
    if (bit < 0 || bit >= field.bits || field.offset > file->size() || bytes > file->size() - field.offset)
        return;
    if (field.kind == TimeField::Stamp) {
        FlipStampBit(file, field.offset, bit);
        return;
    }
    const auto byte = static_cast<size_t>(bit / 8);
    (*file)[field.offset + (field.kind == TimeField::LittleEndian ? byte : bytes - 1 - byte)] ^=
        static_cast<uint8_t>(1u << (bit % 8));
}

uint64_t TimeFieldValue(const std::vector<uint8_t>& file, const TimeField& field) {
    const size_t bytes = field.kind == TimeField::Stamp ? 5 : static_cast<size_t>(field.bits / 8);
    if (field.offset > file.size() || bytes > file.size() - field.offset)
        return 0;
    if (field.kind == TimeField::Stamp)
        return static_cast<uint64_t>(StampAt(file, field.offset));
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value = value << 8 | file[field.offset + (field.kind == TimeField::LittleEndian ? bytes - 1 - i : i)];
    return value;
}

double TimeFieldSeconds(const std::vector<uint8_t>& file, const TimeField& field) {
    const size_t bytes = field.kind == TimeField::Stamp ? 5 : static_cast<size_t>(field.bits / 8);
    if (!(field.unit > 0.0) || field.offset > file.size() || bytes > file.size() - field.offset)
        return std::numeric_limits<double>::quiet_NaN();
    const uint64_t value = TimeFieldValue(file, field);
    if (field.kind != TimeField::BigEndianFloat)
        return static_cast<double>(value) * field.unit;
    if (field.bits == 32) {
        const auto narrow = static_cast<uint32_t>(value);
        float f = 0.0f;
        std::memcpy(&f, &narrow, sizeof f);
        return static_cast<double>(f) * field.unit;
    }
    double d = 0.0;
    std::memcpy(&d, &value, sizeof d);
    return d * field.unit;
}

namespace {

// MPEG stamps count a 90 kHz clock.
constexpr double kStampUnit = 1.0 / 90000.0;

// The first, the second, a middle and the last of a list, named so (each once, where the list is
// short).
template <typename T>
std::vector<std::pair<std::string, T>> FirstSecondMiddleLast(const std::vector<T>& all) {
    std::vector<std::pair<std::string, T>> picked;
    const std::pair<const char*, size_t> places[] = {
        {"first", 0}, {"second", 1}, {"middle", all.size() / 2}, {"last", all.size() - 1}};
    std::vector<size_t> taken;
    for (const auto& [where, index] : places)
        if (index < all.size() && std::find(taken.begin(), taken.end(), index) == taken.end()) {
            taken.push_back(index);
            picked.emplace_back(where, all[index]);
        }
    return picked;
}

// A packet's stamp: where its field lies (0: not found) and its time in the file's seconds.
struct Stamped {
    size_t offset;
    double seconds;
};

// The stretch a packet's stamp governs: from its time to the next later time of its stream's
// packets (the last: to the stream's end, as the packets after it that bear no stamp of their own
// take theirs from it).
std::pair<double, double> PacketStretch(const std::vector<Stamped>& stream, double seconds) {
    std::vector<double> times;
    for (const Stamped& s : stream)
        if (!std::isnan(s.seconds))
            times.push_back(s.seconds);
    std::sort(times.begin(), times.end());
    const auto next = std::upper_bound(times.begin(), times.end(), seconds);
    return {seconds, next != times.end() ? *next : std::numeric_limits<double>::infinity()};
}

// Adds the stamp fields of the first, the second, a middle and the last of a stream's packets
// whose fields were found ("first sound packet's PTS" ...), each governing its packet.
void AddStampFields(std::vector<TimeField>* fields, const std::vector<Stamped>& stream,
                    const std::string& what, int bits, TimeField::Kind kind, double unit,
                    TimeField::Streams streams) {
    std::vector<Stamped> found;
    for (const Stamped& s : stream)
        if (s.offset != 0)
            found.push_back(s);
    for (const auto& [where, stamp] : FirstSecondMiddleLast(found)) {
        TimeField field{where + " " + what, stamp.offset, bits, kind, 1, unit, streams};
        std::tie(field.governsFrom, field.governsTo) = PacketStretch(stream, stamp.seconds);
        fields->push_back(field);
    }
}

// Marks the fields to be swept in every bit: an FLV's tag times, which FFmpeg reads against the
// time before them (a time that goes back far is taken as wrapped past 2^32 ms), so that any of
// their bits may move the rest of the file.
void SweepEveryBit(std::vector<TimeField>* fields) {
    for (TimeField& field : *fields)
        field.everyBit = true;
}

// EBML, Matroska's layout: each element an ID (1 to 4 bytes, its length told by its first byte's
// leading zeros, kept whole) and a size (1 to 8 bytes alike, its length marker taken off; all ones
// where the size is unknown), then its data.
constexpr uint32_t kEbmlHeader = 0x1A45DFA3, kSegment = 0x18538067, kInfo = 0x1549A966, kDuration = 0x4489,
                   kTracks = 0x1654AE6B, kTrackEntry = 0xAE, kTrackNumber = 0xD7, kTrackType = 0x83,
                   kCluster = 0x1F43B675, kClusterTime = 0xE7, kSimpleBlock = 0xA3, kBlockGroup = 0xA0,
                   kBlock = 0xA1, kTimecodeScale = 0x2AD7B1, kCodecDelay = 0x56AA, kAudio = 0xE1,
                   kSamplingFrequency = 0xB5;
constexpr uint64_t kVideoTrack = 1, kSoundTrack = 2; // TrackType

// The EBML number at `at`, before `end`: its length in bytes (0 where it is none or runs past
// `end`), its value (the length marker kept or taken off) and whether all its value bits are set.
size_t ReadEbmlNumber(const std::vector<uint8_t>& file, size_t at, size_t end, bool keepMarker,
                      uint64_t* value, bool* allOnes) {
    if (at >= end || file[at] == 0)
        return 0;
    size_t length = 1;
    while (!(file[at] & (0x80u >> (length - 1))))
        ++length;
    if (length > end - at)
        return 0;
    const uint8_t marker = static_cast<uint8_t>(0x80u >> (length - 1));
    uint64_t v = keepMarker ? file[at] : file[at] & (marker - 1u);
    bool ones = (file[at] & (marker - 1u)) == marker - 1u;
    for (size_t i = 1; i < length; ++i) {
        v = v << 8 | file[at + i];
        ones = ones && file[at + i] == 0xFF;
    }
    *value = v;
    *allOnes = ones;
    return length;
}

// Calls `element(id, data offset, end)` for each EBML element in [from, to); one of unknown size
// runs to `to`. Stops at bytes that are no element.
template <typename Visit>
void ForEachElement(const std::vector<uint8_t>& file, size_t from, size_t to, const Visit& element) {
    size_t at = from;
    while (at < to) {
        uint64_t id = 0, size = 0;
        bool ones = false;
        const size_t idLength = ReadEbmlNumber(file, at, to, true, &id, &ones);
        if (idLength == 0 || idLength > 4)
            return;
        const size_t sizeLength = ReadEbmlNumber(file, at + idLength, to, false, &size, &ones);
        if (sizeLength == 0)
            return;
        const size_t data = at + idLength + sizeLength;
        if (!ones && size > to - data)
            return;
        const size_t end = ones ? to : data + static_cast<size_t>(size);
        element(static_cast<uint32_t>(id), data, end);
        at = end;
    }
}

// The unsigned integer of an element's data (at most 8 bytes).
uint64_t EbmlUnsigned(const std::vector<uint8_t>& file, size_t data, size_t end) {
    uint64_t v = 0;
    for (size_t i = data; i < end && i < data + 8; ++i)
        v = v << 8 | file[i];
    return v;
}

// The segments of a Matroska file: {data, end} of each.
std::vector<std::pair<size_t, size_t>> MatroskaSegments(const std::vector<uint8_t>& file) {
    std::vector<std::pair<size_t, size_t>> segments;
    bool isEbml = false;
    ForEachElement(file, 0, file.size(), [&](uint32_t id, size_t data, size_t end) {
        if (id == kEbmlHeader)
            isEbml = true;
        else if (id == kSegment && isEbml)
            segments.emplace_back(data, end);
    });
    return segments;
}

// The times of a Matroska file's first segment: where the time of each block of its sound and its
// picture track lies (the 16 bits after the block's track number), with the block's time, where
// each cluster's time lies (an unsigned integer of 1 to 8 bytes), with its time and its width in
// bytes, in file order; where its Info's duration lies (a float of 4 or 8 bytes) and its
// TimecodeScale (an unsigned integer), and the seconds its times count (the TimecodeScale, in
// nanoseconds; 1 ms where it gives none). A block's time is as FFmpeg reads it: less its track's
// CodecDelay (nanoseconds). A cluster holds blocks of the streams it names.
struct MatroskaTimes {
    std::vector<Stamped> soundBlocks, pictureBlocks, clusters;
    std::vector<size_t> clusterBytes;
    std::vector<int> clusterStreams;
    double delay = 0.0; // the most of the tracks' CodecDelay
    size_t duration = 0;
    size_t durationBytes = 0; // 0: none
    size_t scale = 0;
    size_t scaleBytes = 0; // 0: none
    double unit = 0.001;
    size_t samplingFrequency = 0;      // of the sound track
    size_t samplingFrequencyBytes = 0; // 0: none
};

MatroskaTimes FindMatroskaTimes(const std::vector<uint8_t>& file) {
    MatroskaTimes times;
    const std::vector<std::pair<size_t, size_t>> segments = MatroskaSegments(file);
    if (segments.empty())
        return times;
    const auto [segment, segmentEnd] = segments.front();
    uint64_t soundTrack = 0, pictureTrack = 0;
    double soundDelay = 0.0, pictureDelay = 0.0;
    ForEachElement(file, segment, segmentEnd, [&](uint32_t id, size_t data, size_t end) {
        if (id == kInfo)
            ForEachElement(file, data, end, [&](uint32_t field, size_t value, size_t valueEnd) {
                if (field == kTimecodeScale && EbmlUnsigned(file, value, valueEnd) != 0) {
                    times.unit = static_cast<double>(EbmlUnsigned(file, value, valueEnd)) * 1e-9;
                    times.scale = value;
                    times.scaleBytes = valueEnd - value;
                } else if (field == kDuration && (valueEnd - value == 4 || valueEnd - value == 8)) {
                    times.duration = value;
                    times.durationBytes = valueEnd - value;
                }
            });
        if (id != kTracks)
            return;
        ForEachElement(file, data, end, [&](uint32_t entryId, size_t entry, size_t entryEnd) {
            if (entryId != kTrackEntry)
                return;
            uint64_t number = 0, type = 0;
            double delay = 0.0;
            std::pair<size_t, size_t> frequency{0, 0};
            ForEachElement(file, entry, entryEnd, [&](uint32_t fieldId, size_t value, size_t valueEnd) {
                if (fieldId == kTrackNumber)
                    number = EbmlUnsigned(file, value, valueEnd);
                else if (fieldId == kTrackType)
                    type = EbmlUnsigned(file, value, valueEnd);
                else if (fieldId == kCodecDelay)
                    delay = static_cast<double>(EbmlUnsigned(file, value, valueEnd)) * 1e-9;
                else if (fieldId == kAudio)
                    ForEachElement(file, value, valueEnd, [&](uint32_t audioId, size_t at, size_t atEnd) {
                        if (audioId == kSamplingFrequency && (atEnd - at == 4 || atEnd - at == 8))
                            frequency = {at, atEnd - at};
                    });
            });
            if (type == kSoundTrack && soundTrack == 0) {
                soundTrack = number;
                soundDelay = delay;
                times.samplingFrequency = frequency.first;
                times.samplingFrequencyBytes = frequency.second;
            } else if (type == kVideoTrack && pictureTrack == 0) {
                pictureTrack = number;
                pictureDelay = delay;
            }
        });
    });
    // A block: the track number (an EBML number), the 16-bit time (signed, from its cluster's),
    // the flags, the frames.
    uint64_t clusterTime = 0;
    const auto block = [&](size_t data, size_t end) {
        uint64_t track = 0;
        bool ones = false;
        const size_t length = ReadEbmlNumber(file, data, end, false, &track, &ones);
        if (length == 0 || end - data < length + 3 || track == 0)
            return;
        const auto relative = static_cast<int16_t>(file[data + length] << 8 | file[data + length + 1]);
        const Stamped stamp{data + length,
                            (static_cast<double>(clusterTime) + static_cast<double>(relative)) * times.unit};
        if (track == soundTrack) {
            times.soundBlocks.push_back({stamp.offset, stamp.seconds - soundDelay});
            if (!times.clusterStreams.empty())
                times.clusterStreams.back() |= TimeField::Sound;
        } else if (track == pictureTrack) {
            times.pictureBlocks.push_back({stamp.offset, stamp.seconds - pictureDelay});
            if (!times.clusterStreams.empty())
                times.clusterStreams.back() |= TimeField::Pictures;
        }
    };
    // A cluster of unknown size runs on to the next one, which then lies inside it.
    std::function<void(size_t, size_t)> cluster = [&](size_t from, size_t to) {
        ForEachElement(file, from, to, [&](uint32_t id, size_t data, size_t end) {
            if (id == kClusterTime && end > data && end - data <= 8) {
                clusterTime = EbmlUnsigned(file, data, end);
                times.clusters.push_back({data, static_cast<double>(clusterTime) * times.unit});
                times.clusterBytes.push_back(end - data);
                times.clusterStreams.push_back(0);
            } else if (id == kSimpleBlock) {
                block(data, end);
            } else if (id == kCluster) {
                cluster(data, end);
            } else if (id == kBlockGroup) {
                ForEachElement(file, data, end, [&](uint32_t inner, size_t innerData, size_t innerEnd) {
                    if (inner == kBlock)
                        block(innerData, innerEnd);
                });
            }
        });
    };
    ForEachElement(file, segment, segmentEnd, [&](uint32_t id, size_t data, size_t end) {
        if (id == kCluster)
            cluster(data, end);
    });
    times.delay = std::max(soundDelay, pictureDelay);
    return times;
}

// The ASF header object's GUID, as stored: an ASF file starts with it. And those of the stream
// properties object and of the audio stream type.
const uint8_t kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const uint8_t kAsfStreamProperties[16] = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                          0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const uint8_t kAsfAudioMedia[16] = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                                    0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

bool IsAsf(const std::vector<uint8_t>& file) {
    return file.size() >= 16 && std::equal(kAsfHeader, kAsfHeader + 16, file.begin());
}

bool IsTransportStream(const std::vector<uint8_t>& file) {
    return file.size() >= 2 * 188 && file[0] == 0x47 && file[188] == 0x47;
}

bool IsMp4(const std::vector<uint8_t>& file) {
    return IsFourCc(file, 4, "ftyp");
}

bool IsProgramStream(const std::vector<uint8_t>& file) {
    return file.size() >= 4 && file[0] == 0 && file[1] == 0 && file[2] == 1 && file[3] == 0xBA;
}

bool IsFlv(const std::vector<uint8_t>& file) {
    return file.size() >= 13 && file[0] == 'F' && file[1] == 'L' && file[2] == 'V';
}

// An FLV's tags: where each starts (its type, its data size, its time's 24 bits and their
// extended byte, its stream id, then its data), its type (8 sound, 9 pictures, 18 script data) and
// its time in milliseconds.
struct FlvTag {
    size_t at;
    uint8_t type;
    uint32_t milliseconds;
    size_t data, end;
};

std::vector<FlvTag> FlvTags(const std::vector<uint8_t>& file) {
    std::vector<FlvTag> tags;
    if (!IsFlv(file))
        return tags;
    // The header gives its own size; the first tag follows it and a 4-byte back pointer.
    size_t at = static_cast<size_t>(file[5]) << 24 | static_cast<size_t>(file[6]) << 16 |
                static_cast<size_t>(file[7]) << 8 | file[8];
    at += 4;
    while (at + 11 <= file.size()) {
        const size_t size =
            static_cast<size_t>(file[at + 1]) << 16 | static_cast<size_t>(file[at + 2]) << 8 | file[at + 3];
        if (size > file.size() - at - 11)
            break;
        const uint32_t time = static_cast<uint32_t>(file[at + 7]) << 24 |
                              static_cast<uint32_t>(file[at + 4]) << 16 |
                              static_cast<uint32_t>(file[at + 5]) << 8 | file[at + 6];
        tags.push_back({at, static_cast<uint8_t>(file[at] & 0x1F), time, at + 11, at + 11 + size});
        at += 11 + size + 4;
    }
    return tags;
}

// Where the 64-bit float of an FLV's onMetaData property lies (its name, then the number's type 0
// and the number): 0 where it has none.
size_t FlvMetaNumber(const std::vector<uint8_t>& file, const std::string& name) {
    for (const FlvTag& tag : FlvTags(file)) {
        if (tag.type != 18)
            continue;
        std::vector<uint8_t> key = {0, static_cast<uint8_t>(name.size())};
        key.insert(key.end(), name.begin(), name.end());
        key.push_back(0);
        const auto begin = file.begin() + static_cast<std::ptrdiff_t>(tag.data);
        const auto end = file.begin() + static_cast<std::ptrdiff_t>(tag.end);
        const auto found = std::search(begin, end, key.begin(), key.end());
        if (found != end && static_cast<size_t>(end - found) >= key.size() + 8)
            return static_cast<size_t>(found - file.begin()) + key.size();
    }
    return 0;
}

// An MP4 track: the boxes that give its times ({data, end}, {0, 0} where it has none).
struct Mp4Track {
    std::pair<size_t, size_t> mdia{0, 0}, mdhd{0, 0}, stts{0, 0}, ctts{0, 0}, elst{0, 0};
};

Mp4Track FindMp4Track(const std::vector<uint8_t>& file, const char* handler) {
    Mp4Track track;
    const auto moov = IsMp4(file) ? FindBox(file, 0, file.size(), "moov") : std::pair<size_t, size_t>{0, 0};
    ForEachBox(file, moov.first, moov.second, [&](size_t typeAt, size_t data, size_t end) {
        if (track.mdhd.second != 0 || !IsFourCc(file, typeAt, "trak"))
            return;
        const auto mdia = FindBox(file, data, end, "mdia");
        const auto hdlr = FindBox(file, mdia.first, mdia.second, "hdlr");
        if (hdlr.second < hdlr.first + 12 || !IsFourCc(file, hdlr.first + 8, handler))
            return;
        const auto minf = FindBox(file, mdia.first, mdia.second, "minf");
        const auto stbl = FindBox(file, minf.first, minf.second, "stbl");
        track.mdia = mdia;
        track.mdhd = FindBox(file, mdia.first, mdia.second, "mdhd");
        track.stts = FindBox(file, stbl.first, stbl.second, "stts");
        track.ctts = FindBox(file, stbl.first, stbl.second, "ctts");
        const auto edts = FindBox(file, data, end, "edts");
        track.elst = FindBox(file, edts.first, edts.second, "elst");
    });
    return track;
}

// The (sample count, value) entries of an stts or ctts box: where each lies.
std::vector<size_t> Mp4Entries(const std::vector<uint8_t>& file, std::pair<size_t, size_t> box) {
    std::vector<size_t> entries;
    if (box.second < box.first + 8)
        return entries;
    const size_t count = BigEndian32(file, box.first + 4);
    for (size_t k = 0; k < count && box.first + 16 + 8 * k <= box.second; ++k)
        entries.push_back(box.first + 8 + 8 * k);
    return entries;
}

// An MP4 track's time scale (0 where its mdhd gives none) and the media time its first edit
// starts at (0 where it has none).
uint32_t Mp4TrackTimeScale(const std::vector<uint8_t>& file, const Mp4Track& track) {
    const size_t at = Mp4MediaTimeScale(file, track.mdia);
    return at != 0 ? BigEndian32(file, at) : 0;
}

int64_t Mp4EditStart(const std::vector<uint8_t>& file, const Mp4Track& track) {
    // elst: version and flags, the entry count, then (segment duration, media time, rate) entries
    // of 4 bytes each (8 for the first two in version 1).
    if (track.elst.second < track.elst.first + 20 || file[track.elst.first] != 0)
        return 0;
    return static_cast<int32_t>(BigEndian32(file, track.elst.first + 12));
}

// The (data, end) of each ASF stream properties object.
std::vector<std::pair<size_t, size_t>> AsfStreams(const std::vector<uint8_t>& file) {
    std::vector<std::pair<size_t, size_t>> streams;
    auto at = file.begin();
    while ((at = std::search(at, file.end(), kAsfStreamProperties, kAsfStreamProperties + 16)) !=
           file.end()) {
        const size_t begin = static_cast<size_t>(at - file.begin());
        uint64_t size = 0;
        for (size_t i = 0; i < 8 && begin + 24 <= file.size(); ++i)
            size |= static_cast<uint64_t>(file[begin + 16 + i]) << (8 * i);
        if (size >= 24 && size <= file.size() - begin)
            streams.emplace_back(begin + 24, begin + static_cast<size_t>(size));
        at += 16;
    }
    return streams;
}

// Where the presentation time of each media object's first payload lies in an ASF's data packets
// (its replicated data: the object's size, then the time in milliseconds), in file order, with
// whether it is of the sound and its time as FFmpeg reads it (less the preroll). Each data packet:
// its error correction data, its length type flags and property flags, the packet length, the
// sequence and the padding length, the send time and the duration; then, where the length type
// flags say there are several payloads, a byte of payload flags (their count, the width of their
// lengths), and each payload: its stream number, its media object's number, its offset into that
// object and the length of its replicated data (each as wide as the property flags say), the
// replicated data, and where there are several payloads its length, then its data.
std::vector<Stamped> AsfMediaTimes(const std::vector<uint8_t>& file, bool sound) {
    std::vector<Stamped> times;
    size_t first = 0, size = 0;
    const size_t properties = FindGuid(file, kAsfProperties);
    if (!IsAsf(file) || !AsfPacketLayout(file, &first, &size) || size < 32 || properties + 88 > file.size())
        return times;
    const double preroll = static_cast<double>(LittleEndian32(file, properties + 80)) * 0.001;
    int soundStream = -1;
    for (const auto& [data, end] : AsfStreams(file))
        if (end >= data + 50 &&
            std::equal(kAsfAudioMedia, kAsfAudioMedia + 16, file.begin() + static_cast<std::ptrdiff_t>(data)))
            soundStream = file[data + 48] & 0x7F;
    const auto width = [](int type) { return type == 3 ? size_t{4} : static_cast<size_t>(type); };
    const auto number = [&](size_t at, size_t bytes) {
        uint32_t v = 0;
        for (size_t i = bytes; i-- > 0;)
            v = v << 8 | file[at + i];
        return v;
    };
    for (size_t packet = first; packet + size <= file.size(); packet += size) {
        const size_t end = packet + size;
        size_t at = packet;
        if (file[at] & 0x80)
            at += 1 + (file[at] & 0x0F);
        if (at + 2 > end)
            continue;
        const uint8_t lengths = file[at], flags = file[at + 1];
        at += 2 + width(lengths >> 5 & 3) + width(lengths >> 1 & 3) + width(lengths >> 3 & 3) + 6;
        size_t payloads = 1, lengthWidth = 0;
        if (lengths & 1) {
            if (at >= end)
                continue;
            payloads = file[at] & 0x3F;
            lengthWidth = width(file[at] >> 6 & 3);
            ++at;
        }
        for (size_t k = 0; k < payloads; ++k) {
            const size_t header = 1 + width(flags >> 4 & 3) + width(flags >> 2 & 3) + width(flags & 3);
            if (at + header > end)
                break;
            const int stream = file[at] & 0x7F;
            const uint32_t offsetInObject = number(at + 1 + width(flags >> 4 & 3), width(flags >> 2 & 3));
            const uint32_t replicated = number(at + header - width(flags & 3), width(flags & 3));
            const size_t data = at + header + replicated;
            if (data + lengthWidth > end)
                break;
            if (offsetInObject == 0 && replicated >= 8 && (stream == soundStream) == sound)
                times.push_back(
                    {at + header + 4,
                     static_cast<double>(LittleEndian32(file, at + header + 4)) * 0.001 - preroll});
            at = data + lengthWidth + (lengthWidth != 0 ? number(data, lengthWidth) : end - data);
        }
    }
    return times;
}

} // namespace

std::vector<TsPes> TsPesStarts(const std::vector<uint8_t>& file) {
    constexpr size_t kPacket = 188;
    std::vector<TsPes> starts;
    size_t at = 0;
    while (at + kPacket <= file.size()) {
        if (file[at] != 0x47) { // lost sync: the next byte where a packet and the one after it start
            ++at;
            while (at + kPacket <= file.size() &&
                   (file[at] != 0x47 || (at + 2 * kPacket <= file.size() && file[at + kPacket] != 0x47)))
                ++at;
            continue;
        }
        const size_t end = at + kPacket;
        const bool unitStart = file[at + 1] & 0x40;
        const auto pid = static_cast<uint16_t>((file[at + 1] & 0x1F) << 8 | file[at + 2]);
        const uint8_t control = (file[at + 3] >> 4) & 3; // 1 payload, 2 adaptation field, 3 both
        size_t payload = at + 4;
        if (control & 2)
            payload += 1 + file[at + 4];
        // A PES header: its start code and stream, its length, two bytes of flags, the length of
        // the rest of the header, then the stamps.
        if (unitStart && (control & 1) && payload + 9 <= end && file[payload] == 0 &&
            file[payload + 1] == 0 && file[payload + 2] == 1 && file[payload + 3] >= 0xC0 &&
            file[payload + 3] <= 0xEF && (file[payload + 6] & 0xC0) == 0x80) {
            TsPes pes;
            pes.pid = pid;
            pes.stream = file[payload + 3];
            const uint8_t flags = file[payload + 7];
            const size_t stamps = payload + 9;
            const size_t headerEnd = std::min(end, stamps + file[payload + 8]);
            if ((flags & 0x80) && stamps + 5 <= headerEnd) {
                pes.pts = stamps;
                if ((flags & 0x40) && stamps + 10 <= headerEnd)
                    pes.dts = stamps + 5;
            }
            starts.push_back(pes);
        }
        at = end;
    }
    return starts;
}

std::vector<TimeField> PictureStampFields(const std::vector<uint8_t>& file) {
    std::vector<TimeField> fields;
    if (IsProgramStream(file) || IsTransportStream(file)) {
        // A DTS governs the picture whose PTS its packet bears.
        std::vector<Stamped> pts, dts;
        const auto add = [&](size_t ptsAt, size_t dtsAt) {
            const double seconds = static_cast<double>(StampAt(file, ptsAt)) * kStampUnit;
            pts.push_back({ptsAt, seconds});
            dts.push_back({dtsAt, seconds});
        };
        if (IsProgramStream(file)) {
            for (const PsVideoStamps& s : VideoStamps(file))
                add(s.pts, s.dts != PsVideoStamps::kNone ? s.dts : 0);
        } else {
            for (const TsPes& p : TsPesStarts(file))
                if (p.stream >= 0xE0 && p.pts != TsPes::kNone)
                    add(p.pts, p.dts != TsPes::kNone ? p.dts : 0);
        }
        AddStampFields(&fields, pts, "picture's PTS", 33, TimeField::Stamp, kStampUnit, TimeField::Pictures);
        const size_t dtsFrom = fields.size();
        AddStampFields(&fields, dts, "picture's DTS", 33, TimeField::Stamp, kStampUnit, TimeField::Pictures);
        // The pictures that follow it in its packet and bear no stamp of their own (B-frames shown
        // before it) take their times from its DTS on (none before the stream's first).
        double first = std::numeric_limits<double>::infinity();
        for (const Stamped& s : pts)
            first = std::min(first, s.seconds);
        for (size_t k = dtsFrom; k < fields.size(); ++k)
            fields[k].governsFrom =
                std::min(fields[k].governsFrom, std::max(first, TimeFieldSeconds(file, fields[k])));
    } else if (IsAsf(file)) {
        // The payload's replicated data: the media object's size, then its presentation time, then
        // (the payload's length) its data. FFmpeg gives a payload's stamp less the preroll.
        AddStampFields(&fields, AsfMediaTimes(file, false), "picture payload's time", 32,
                       TimeField::LittleEndian, 0.001, TimeField::Pictures);
    } else if (IsFlv(file)) {
        std::vector<Stamped> time, extended;
        for (const FlvTag& tag : FlvTags(file))
            if (tag.type == 9) {
                time.push_back({tag.at + 4, tag.milliseconds * 0.001});
                extended.push_back({tag.at + 7, tag.milliseconds * 0.001});
            }
        AddStampFields(&fields, time, "picture tag's time", 24, TimeField::BigEndian, 0.001,
                       TimeField::Pictures);
        AddStampFields(&fields, extended, "picture tag's extended time", 8, TimeField::BigEndian,
                       0.001 * (1 << 24), TimeField::Pictures);
        SweepEveryBit(&fields);
    } else {
        const MatroskaTimes times = FindMatroskaTimes(file);
        AddStampFields(&fields, times.pictureBlocks, "picture block's time", 16, TimeField::BigEndian,
                       times.unit, TimeField::Pictures);
    }
    return fields;
}

std::vector<TimeField> SoundStampFields(const std::vector<uint8_t>& file) {
    std::vector<TimeField> fields;
    if (IsProgramStream(file) || IsTransportStream(file)) {
        std::vector<Stamped> stamps;
        const auto add = [&](uint8_t stream, size_t at) {
            if (stream >= 0xC0 && stream <= 0xDF && at != PsPacket::kNone)
                stamps.push_back({at, static_cast<double>(StampAt(file, at)) * kStampUnit});
        };
        if (IsProgramStream(file)) {
            for (const PsPacket& p : PsPackets(file))
                add(p.stream, p.pts);
        } else {
            for (const TsPes& p : TsPesStarts(file))
                add(p.stream, p.pts);
        }
        AddStampFields(&fields, stamps, "sound packet's PTS", 33, TimeField::Stamp, kStampUnit,
                       TimeField::Sound);
    } else if (IsAsf(file)) {
        AddStampFields(&fields, AsfMediaTimes(file, true), "sound payload's time", 32,
                       TimeField::LittleEndian, 0.001, TimeField::Sound);
    } else if (IsFlv(file)) {
        std::vector<Stamped> time, extended;
        for (const FlvTag& tag : FlvTags(file))
            if (tag.type == 8) {
                time.push_back({tag.at + 4, tag.milliseconds * 0.001});
                extended.push_back({tag.at + 7, tag.milliseconds * 0.001});
            }
        AddStampFields(&fields, time, "sound tag's time", 24, TimeField::BigEndian, 0.001, TimeField::Sound);
        AddStampFields(&fields, extended, "sound tag's extended time", 8, TimeField::BigEndian,
                       0.001 * (1 << 24), TimeField::Sound);
        SweepEveryBit(&fields);
    } else {
        const MatroskaTimes times = FindMatroskaTimes(file);
        AddStampFields(&fields, times.soundBlocks, "sound block's time", 16, TimeField::BigEndian, times.unit,
                       TimeField::Sound);
    }
    return fields;
}

std::vector<TimeField> CompositionOffsetFields(const std::vector<uint8_t>& file) {
    std::vector<TimeField> fields;
    const Mp4Track track = FindMp4Track(file, "vide");
    const uint32_t timescale = Mp4TrackTimeScale(file, track);
    if (timescale == 0)
        return fields;
    // Each sample's decoding time, from the stts entries; its presentation time adds its ctts
    // entry's offset, less the media time the edit starts at, as FFmpeg reads it.
    std::vector<double> decoding;
    double next = 0.0;
    for (const size_t entry : Mp4Entries(file, track.stts)) {
        const uint32_t count = BigEndian32(file, entry), delta = BigEndian32(file, entry + 4);
        for (uint32_t k = 0; k < count && decoding.size() < 1000000; ++k, next += delta)
            decoding.push_back(next);
    }
    const double start = static_cast<double>(Mp4EditStart(file, track));
    struct Entry {
        size_t offset;
        size_t first, count; // its samples
    };
    std::vector<Entry> entries;
    std::vector<double> presented; // of every sample
    for (const size_t entry : Mp4Entries(file, track.ctts)) {
        const uint32_t count = BigEndian32(file, entry);
        const size_t first = presented.size();
        for (uint32_t k = 0; k < count && presented.size() < decoding.size(); ++k)
            presented.push_back(
                (decoding[presented.size()] + static_cast<int32_t>(BigEndian32(file, entry + 4)) - start) /
                timescale);
        entries.push_back({entry + 4, first, presented.size() - first});
    }
    std::vector<Stamped> all;
    for (const double t : presented)
        all.push_back({0, t});
    for (const auto& [where, entry] : FirstSecondMiddleLast(entries)) {
        // An entry's sample count lies before its offset (bounded: a damaged count is no count).
        const uint32_t samples = BigEndian32(file, entry.offset - 4);
        TimeField field{where + " ctts entry's offset",
                        entry.offset,
                        32,
                        TimeField::BigEndian,
                        samples <= 1000000 ? static_cast<int>(samples) : 1000000,
                        1.0 / timescale,
                        TimeField::Pictures};
        if (entry.count > 0) {
            const auto [low, high] = std::minmax_element(
                presented.begin() + static_cast<std::ptrdiff_t>(entry.first),
                presented.begin() + static_cast<std::ptrdiff_t>(entry.first + entry.count));
            field.governsFrom = *low;
            field.governsTo = PacketStretch(all, *high).second;
        }
        fields.push_back(field);
    }
    return fields;
}

std::vector<TimeField> CompositionCountFields(const std::vector<uint8_t>& file) {
    // A count says which samples take the offsets of its entry and of every later one: it sets
    // the place of the offsets, as a stream's pace does, and governs no stretch of its own.
    std::vector<TimeField> fields;
    const Mp4Track track = FindMp4Track(file, "vide");
    const std::vector<size_t> entries = Mp4Entries(file, track.ctts);
    if (entries.empty())
        return fields;
    for (const auto& [where, entry] : FirstSecondMiddleLast(entries))
        fields.push_back(TimeField{where + " ctts entry's count", entry, 32, TimeField::BigEndian, 1, 0.0,
                                   TimeField::Pictures});
    // ctts: version and flags, then the count of its entries.
    fields.push_back(TimeField{"ctts entry count", track.ctts.first + 4, 32, TimeField::BigEndian, 1, 0.0,
                               TimeField::Pictures});
    return fields;
}

std::vector<TimeField> ClusterTimeFields(const std::vector<uint8_t>& file) {
    std::vector<TimeField> fields;
    const MatroskaTimes times = FindMatroskaTimes(file);
    for (const auto& [where, index] : FirstSecondMiddleLast([&] {
             std::vector<size_t> all(times.clusters.size());
             for (size_t k = 0; k < all.size(); ++k)
                 all[k] = k;
             return all;
         }())) {
        const Stamped& cluster = times.clusters[index];
        TimeField field{where + " cluster's time",
                        cluster.offset,
                        static_cast<int>(8 * times.clusterBytes[index]),
                        TimeField::BigEndian,
                        1,
                        times.unit,
                        static_cast<TimeField::Streams>(times.clusterStreams[index])};
        std::tie(field.governsFrom, field.governsTo) = PacketStretch(times.clusters, cluster.seconds);
        field.governsFrom -= times.delay;
        fields.push_back(field);
    }
    return fields;
}

std::vector<TimeField> HeaderLengthFields(const std::vector<uint8_t>& file) {
    // A length gives no packet its time: the packets' own stamps bear out how long the movie is.
    std::vector<TimeField> fields;
    if (const MatroskaTimes mkv = FindMatroskaTimes(file); mkv.durationBytes != 0)
        fields.push_back(TimeField{"Info duration", mkv.duration, static_cast<int>(8 * mkv.durationBytes),
                                   TimeField::BigEndianFloat, 1, mkv.unit});
    // mvhd: version and flags, the creation and modification times (4 bytes each, or 8 in version
    // 1), the time scale, then the duration (4 bytes, or 8); mdhd alike.
    const auto moov = IsMp4(file) ? FindBox(file, 0, file.size(), "moov") : std::pair<size_t, size_t>{0, 0};
    const auto duration = [&](const std::string& name, std::pair<size_t, size_t> box) {
        if (box.second <= box.first)
            return;
        const bool wide = file[box.first] == 1;
        const size_t at = box.first + (wide ? 24 : 16);
        if (box.second >= at + (wide ? 8 : 4)) {
            const uint32_t timescale = BigEndian32(file, at - 4);
            fields.push_back(TimeField{name, at, wide ? 64 : 32, TimeField::BigEndian, 1,
                                       timescale != 0 ? 1.0 / timescale : 0.0});
        }
    };
    duration("mvhd duration", FindBox(file, moov.first, moov.second, "mvhd"));
    duration("video mdhd duration", FindMp4Track(file, "vide").mdhd);
    duration("sound mdhd duration", FindMp4Track(file, "soun").mdhd);
    // The lengths count a stream's frames, of scale / rate seconds each (strh; a sound of a
    // sample size counts its samples), or the video's pictures of the main header's microseconds
    // per frame (avih).
    const AviHeaders avi = FindAviHeaders(file);
    for (const auto& [type, name] :
         {std::pair{"vids", "video strh length"}, std::pair{"auds", "sound strh length"}})
        if (const size_t header = FindAviStreamHeader(avi, file, type); header != 0) {
            const uint32_t rate = LittleEndian32(file, header + kStrhRate);
            fields.push_back(TimeField{
                name, header + kStrhLength, 32, TimeField::LittleEndian, 1,
                rate != 0 ? static_cast<double>(LittleEndian32(file, header + kStrhScale)) / rate : 0.0});
        }
    if (avi.main.second >= avi.main.first + kAvihTotalFrames + 4)
        fields.push_back(TimeField{"avih total frames", avi.main.first + kAvihTotalFrames, 32,
                                   TimeField::LittleEndian, 1, LittleEndian32(file, avi.main.first) * 1e-6});
    if (IsAsf(file)) {
        // The file properties object: its GUID and size, the file's GUID, its size, its creation
        // date, the data packets' count, then the play duration, the send duration (100 ns units)
        // and the preroll (milliseconds). The preroll moves both streams' stamps alike.
        const size_t properties = FindGuid(file, kAsfProperties);
        if (properties < file.size() && file.size() - properties >= 88) {
            fields.push_back(
                TimeField{"play duration", properties + 64, 64, TimeField::LittleEndian, 1, 1e-7});
            fields.push_back(TimeField{"preroll", properties + 80, 64, TimeField::LittleEndian, 1, 1e-3});
        }
    }
    if (const size_t at = FlvMetaNumber(file, "duration"); at != 0)
        fields.push_back(TimeField{"onMetaData duration", at, 64, TimeField::BigEndianFloat, 1, 1.0});
    return fields;
}

std::vector<TimeField> TimeBaseFields(const std::vector<uint8_t>& file) {
    // Each of these sets a stream's pace, which the file bears out elsewhere: the sound's by its
    // samples, the pictures' by another header (an MP4's track and edit durations, an AVI's main
    // header against its stream header, Matroska's DefaultDuration of the pictures against its
    // TimecodeScale).
    std::vector<TimeField> fields;
    if (IsMp4(file)) {
        const auto moov = FindBox(file, 0, file.size(), "moov");
        if (const auto mvhd = FindBox(file, moov.first, moov.second, "mvhd"); mvhd.second > mvhd.first) {
            const size_t at = mvhd.first + (file[mvhd.first] == 1 ? 20 : 12);
            if (mvhd.second >= at + 4)
                fields.push_back(TimeField{"mvhd time scale", at, 32, TimeField::BigEndian});
        }
        for (const auto& [handler, stream] :
             {std::pair{"vide", std::string("video")}, std::pair{"soun", std::string("sound")}}) {
            const Mp4Track track = FindMp4Track(file, handler);
            const auto streams = stream == "video" ? TimeField::Pictures : TimeField::Sound;
            if (const size_t at = Mp4MediaTimeScale(file, track.mdia); at != 0)
                fields.push_back(
                    TimeField{stream + " mdhd time scale", at, 32, TimeField::BigEndian, 1, 0.0, streams});
            const std::vector<size_t> entries = Mp4Entries(file, track.stts);
            const uint32_t timescale = Mp4TrackTimeScale(file, track);
            const double unit = timescale != 0 ? 1.0 / timescale : 0.0;
            if (!entries.empty()) {
                fields.push_back(TimeField{stream + " first stts entry's count", entries.front(), 32,
                                           TimeField::BigEndian, 1, 0.0, streams});
                fields.push_back(TimeField{stream + " first stts entry's delta", entries.front() + 4, 32,
                                           TimeField::BigEndian, 1, unit, streams});
            }
            if (entries.size() > 1) {
                fields.push_back(TimeField{stream + " last stts entry's count", entries.back(), 32,
                                           TimeField::BigEndian, 1, 0.0, streams});
                fields.push_back(TimeField{stream + " last stts entry's delta", entries.back() + 4, 32,
                                           TimeField::BigEndian, 1, unit, streams});
            }
        }
    }
    if (const MatroskaTimes mkv = FindMatroskaTimes(file); mkv.scaleBytes != 0)
        fields.push_back(TimeField{"TimecodeScale", mkv.scale, static_cast<int>(8 * mkv.scaleBytes),
                                   TimeField::BigEndian});
    const AviHeaders avi = FindAviHeaders(file);
    for (const auto& [type, stream] :
         {std::pair{"vids", std::string("video")}, std::pair{"auds", std::string("sound")}})
        if (const size_t header = FindAviStreamHeader(avi, file, type); header != 0) {
            const auto streams = stream == "video" ? TimeField::Pictures : TimeField::Sound;
            fields.push_back(TimeField{stream + " strh scale", header + kStrhScale, 32,
                                       TimeField::LittleEndian, 1, 0.0, streams});
            fields.push_back(TimeField{stream + " strh rate", header + kStrhRate, 32, TimeField::LittleEndian,
                                       1, 0.0, streams});
        }
    if (avi.main.second >= avi.main.first + 4)
        fields.push_back(TimeField{"avih microseconds per frame", avi.main.first, 32, TimeField::LittleEndian,
                                   1, 0.0, TimeField::Pictures});
    if (const size_t at = FlvMetaNumber(file, "framerate"); at != 0)
        fields.push_back(TimeField{"onMetaData framerate", at, 64, TimeField::BigEndianFloat, 1, 0.0,
                                   TimeField::Pictures});
    return fields;
}

std::vector<TimeField> EditListFields(const std::vector<uint8_t>& file) {
    std::vector<TimeField> fields;
    if (!IsMp4(file))
        return fields;
    const auto moov = FindBox(file, 0, file.size(), "moov");
    const auto mvhd = FindBox(file, moov.first, moov.second, "mvhd");
    const size_t movieScaleAt = mvhd.first + (mvhd.second > mvhd.first && file[mvhd.first] == 1 ? 20 : 12);
    const uint32_t movieScale = mvhd.second >= movieScaleAt + 4 ? BigEndian32(file, movieScaleAt) : 0;
    for (const auto& [handler, stream] :
         {std::pair{"vide", std::string("video")}, std::pair{"soun", std::string("sound")}}) {
        const Mp4Track track = FindMp4Track(file, handler);
        // Version 0: the first entry's segment duration (in the movie's time scale), then its
        // media time (in the track's).
        if (track.elst.second < track.elst.first + 20 || file[track.elst.first] != 0)
            continue;
        const auto streams = stream == "video" ? TimeField::Pictures : TimeField::Sound;
        const uint32_t timescale = Mp4TrackTimeScale(file, track);
        // The segment duration only ends the edit: the tracks' durations and samples bear out
        // how long it runs.
        fields.push_back(TimeField{stream + " elst segment duration", track.elst.first + 8, 32,
                                   TimeField::BigEndian, 1, movieScale != 0 ? 1.0 / movieScale : 0.0,
                                   streams});
        // Where the track starts against the other: the file's order of the two streams' samples
        // bears it out.
        fields.push_back(TimeField{stream + " elst media time", track.elst.first + 12, 32,
                                   TimeField::BigEndian, 1, timescale != 0 ? 1.0 / timescale : 0.0, streams});
    }
    return fields;
}

std::vector<TimeField> SampleRateFields(const std::vector<uint8_t>& file) {
    // WAVEFORMATEX: the format tag and the channel count (2 bytes each), the sample rate, the bytes
    // per second. The sound's decoder is opened with them; the sound's stamps, its stream header
    // and the pictures bear out its pace.
    std::vector<TimeField> fields;
    const auto add = [&](const std::string& where, size_t format) {
        fields.push_back(TimeField{where + " nSamplesPerSec", format + 4, 32, TimeField::LittleEndian, 1, 0.0,
                                   TimeField::Sound});
        fields.push_back(TimeField{where + " nAvgBytesPerSec", format + 8, 32, TimeField::LittleEndian, 1,
                                   0.0, TimeField::Sound});
    };
    const AviHeaders avi = FindAviHeaders(file);
    for (size_t k = 0; k < avi.streams.size(); ++k)
        if (IsFourCc(file, avi.streams[k].first, "auds") &&
            avi.formats[k].second >= avi.formats[k].first + 12)
            add("sound strf", avi.formats[k].first);
    if (IsAsf(file))
        // The stream properties: the stream type's GUID, the error correction's, the time offset (8
        // bytes), the type-specific data's length and the error correction data's (4 bytes each),
        // the flags (2) and 4 reserved bytes, then the type-specific data: an audio stream's
        // WAVEFORMATEX.
        for (const auto& [data, end] : AsfStreams(file))
            if (end >= data + 54 + 12 && std::equal(kAsfAudioMedia, kAsfAudioMedia + 16,
                                                    file.begin() + static_cast<std::ptrdiff_t>(data)))
                add("audio stream properties'", data + 54);
    if (const MatroskaTimes mkv = FindMatroskaTimes(file); mkv.samplingFrequencyBytes != 0)
        fields.push_back(TimeField{"SamplingFrequency", mkv.samplingFrequency,
                                   static_cast<int>(8 * mkv.samplingFrequencyBytes),
                                   TimeField::BigEndianFloat, 1, 0.0, TimeField::Sound});
    return fields;
}

std::vector<TimeField> StreamStartFields(const std::vector<uint8_t>& file) {
    // strh: the start follows the rate; FFmpeg puts the stream's first chunk that many frames in.
    std::vector<TimeField> fields;
    const AviHeaders avi = FindAviHeaders(file);
    for (const auto& [type, stream] :
         {std::pair{"vids", std::string("video")}, std::pair{"auds", std::string("sound")}})
        if (const size_t header = FindAviStreamHeader(avi, file, type); header != 0) {
            const uint32_t rate = LittleEndian32(file, header + kStrhRate);
            fields.push_back(TimeField{
                stream + " strh start", header + kStrhStart, 32, TimeField::LittleEndian, 1,
                rate != 0 ? static_cast<double>(LittleEndian32(file, header + kStrhScale)) / rate : 0.0,
                stream == "video" ? TimeField::Pictures : TimeField::Sound});
        }
    return fields;
}

std::vector<TimeField> SendTimeFields(const std::vector<uint8_t>& file) {
    // Each data packet: its error correction data (where its first byte's top bit is set, the
    // length in its low bits), the length type flags and the property flags, then the packet
    // length, the sequence and the padding length (each of 0, 1, 2 or 4 bytes as the length type
    // flags say), then the send time (4 bytes of milliseconds) and the duration. The stamps the
    // demuxer gives are the payloads' presentation times.
    std::vector<TimeField> fields;
    size_t first = 0, size = 0;
    if (!IsAsf(file) || !AsfPacketLayout(file, &first, &size) || size < 32)
        return fields;
    std::vector<size_t> sendTimes;
    for (size_t packet = first; packet + size <= file.size(); packet += size) {
        size_t at = packet;
        if (file[at] & 0x80)
            at += 1 + (file[at] & 0x0F);
        const uint8_t lengths = file[at];
        at += 2;
        const auto width = [](int type) { return type == 3 ? size_t{4} : static_cast<size_t>(type); };
        at += width(lengths >> 5 & 3) + width(lengths >> 1 & 3) + width(lengths >> 3 & 3);
        if (at + 6 <= packet + size)
            sendTimes.push_back(at);
    }
    for (const auto& [where, at] : FirstSecondMiddleLast(sendTimes))
        fields.push_back(
            TimeField{where + " data packet's send time", at, 32, TimeField::LittleEndian, 1, 0.001});
    return fields;
}

std::vector<TimeField> IndexFields(const std::vector<uint8_t>& file) {
    // idx1: an entry of 16 bytes for each chunk: its id ("00dc": stream 0's), its flags, its
    // offset (from the "movi" list's type) and its size. A chunk's time counts the stream's chunks
    // before it, or for a sound of a sample size, their samples.
    std::vector<TimeField> fields;
    const AviHeaders avi = FindAviHeaders(file);
    if (avi.index.second == 0 || avi.streams.empty())
        return fields;
    std::vector<std::vector<Stamped>> streams(avi.streams.size());
    std::vector<uint64_t> counted(avi.streams.size(), 0);
    for (size_t entry = avi.index.first; entry + 16 <= avi.index.second; entry += 16) {
        if (!std::isdigit(file[entry]) || !std::isdigit(file[entry + 1]))
            continue;
        const size_t stream = static_cast<size_t>((file[entry] - '0') * 10 + (file[entry + 1] - '0'));
        if (stream >= avi.streams.size() ||
            avi.streams[stream].second < avi.streams[stream].first + kStrhRate + 4)
            continue;
        const size_t header = avi.streams[stream].first;
        const uint32_t scale = LittleEndian32(file, header + kStrhScale),
                       rate = LittleEndian32(file, header + kStrhRate);
        const uint32_t sampleSize = avi.streams[stream].second >= header + kStrhSampleSize + 4
                                        ? LittleEndian32(file, header + kStrhSampleSize)
                                        : 0;
        streams[stream].push_back(
            {entry + 8, rate != 0 ? static_cast<double>(counted[stream]) * scale / rate : 0.0});
        counted[stream] += sampleSize != 0 ? LittleEndian32(file, entry + 12) / sampleSize : 1;
    }
    for (size_t k = 0; k < avi.streams.size(); ++k) {
        const bool video = IsFourCc(file, avi.streams[k].first, "vids");
        if (!video && !IsFourCc(file, avi.streams[k].first, "auds"))
            continue;
        AddStampFields(&fields, streams[k], video ? "picture's index offset" : "sound chunk's index offset",
                       32, TimeField::LittleEndian, 0.0, video ? TimeField::Pictures : TimeField::Sound);
    }
    // An offset places its chunk in the file, not in time: the chunks' own headers and order bear
    // it out, and it governs no stretch.
    for (TimeField& field : fields)
        field.governsFrom = field.governsTo = TimeField::kNoStretch;
    return fields;
}

std::vector<TimeField> Mp4TimeBaseFields(const std::vector<uint8_t>& file) {
    Mp4VideoTimes times;
    if (!FindMp4VideoTimes(file, &times))
        return {};
    return {TimeField{"mdhd time scale", times.timescale, 32, TimeField::BigEndian},
            TimeField{"first stts entry's delta", times.firstDelta, 32, TimeField::BigEndian}};
}

std::vector<TimeField> AviTimeFields(const std::vector<uint8_t>& file) {
    AviVideoTimes times;
    if (!FindAviVideoTimes(file, &times))
        return {};
    return {TimeField{"strh scale", times.scale, 32, TimeField::LittleEndian},
            TimeField{"strh rate", times.rate, 32, TimeField::LittleEndian},
            TimeField{"avih microseconds per frame", times.microSecPerFrame, 32, TimeField::LittleEndian}};
}

std::vector<TimeField> SoundTimeBaseFields(const std::vector<uint8_t>& file) {
    std::vector<TimeField> fields;
    if (const size_t sound = FindAviStreamHeader(FindAviHeaders(file), file, "auds"); sound != 0) {
        fields.push_back(TimeField{"sound strh scale", sound + kStrhScale, 32, TimeField::LittleEndian});
        fields.push_back(TimeField{"sound strh rate", sound + kStrhRate, 32, TimeField::LittleEndian});
    }
    if (const size_t timescale = IsMp4(file) ? Mp4MediaTimeScale(file, FindMp4Media(file, "soun")) : 0;
        timescale != 0)
        fields.push_back(TimeField{"sound mdhd time scale", timescale, 32, TimeField::BigEndian});
    return fields;
}

int64_t StampAt(const std::vector<uint8_t>& file, size_t offset) {
    const uint8_t* b = file.data() + offset;
    return (static_cast<int64_t>((b[0] >> 1) & 7) << 30) | (static_cast<int64_t>(b[1]) << 22) |
           (static_cast<int64_t>(b[2] >> 1) << 15) | (static_cast<int64_t>(b[3]) << 7) | (b[4] >> 1);
}

void FlipStampBit(std::vector<uint8_t>* file, size_t offset, int bit) {
    // Bits 32-30 in the first byte, 29-22 in the second, 21-15 in the third, 14-7 in the fourth
    // and 6-0 in the fifth; the first, third and fifth bytes end with a marker bit.
    struct Part {
        int lowest;
        int shift;
    };
    static const Part kParts[5] = {{30, 1}, {22, 0}, {15, 1}, {7, 0}, {0, 1}};
    for (size_t k = 0; k < 5; ++k)
        if (bit >= kParts[k].lowest) {
            (*file)[offset + k] ^= static_cast<uint8_t>(1u << (bit - kParts[k].lowest + kParts[k].shift));
            return;
        }
}

bool WaitUntil(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return true;
}

bool ReadMovieToItsEnd(codec::MovieDecoder& decoder, codec::MovieFrame* frame, size_t* soundBytes) {
    std::vector<uint8_t> pcm(4096);
    *soundBytes = 0;
    return WaitUntil([&] {
        *soundBytes += decoder.ReadAudio(pcm.data(), pcm.size());
        decoder.TakeFrame(100.0, frame);
        return decoder.VideoFinished() && decoder.AudioFinished();
    });
}

} // namespace yf::test
