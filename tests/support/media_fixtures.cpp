#include "media_fixtures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
        packets.push_back(
            {packet->stream_index == stream, packet->pos, static_cast<double>(packet->pts) * av_q2d(base)});
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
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

std::vector<size_t> AsfPayloadOffsets(const std::string& path) {
    std::vector<std::vector<uint8_t>> payloads;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return {};
    AVPacket* packet = av_packet_alloc();
    while (packet && av_read_frame(format, packet) >= 0) {
        payloads.emplace_back(packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    const std::vector<uint8_t> file = ReadWholeFile(path);
    const auto word = [&](size_t from, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | file[from + static_cast<size_t>(i)];
        return v;
    };
    std::vector<size_t> offsets;
    for (const std::vector<uint8_t>& payload : payloads) {
        offsets.push_back(0);
        if (payload.size() < 32)
            continue;
        const auto key = payload.begin() + 32;
        const auto at = std::search(file.begin(), file.end(), payload.begin(), key);
        if (at == file.end() || std::search(at + 1, file.end(), payload.begin(), key) != file.end())
            continue;
        const size_t d = static_cast<size_t>(at - file.begin());
        // The replicated data (8 bytes: the media object's size, its presentation time), then the
        // payload's length.
        if (d >= 11 && file[d - 11] == 8 && word(d - 10, 4) == payload.size() &&
            word(d - 2, 2) == payload.size())
            offsets.back() = d;
    }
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

std::vector<double> FlashTimes(const std::string& name) {
    std::vector<double> times;
    std::ifstream in(BuiltFlashMovie(name) + ".flashes");
    for (double t = 0.0; in >> t;)
        times.push_back(t);
    return times;
}

std::string BuiltNarrowMovie(const std::string& name) {
    return EnvOr("YF_BINARY_DIR", ".") + "/tests/narrow_movies/" + name;
}

int TimedPictureNumber(const codec::MovieFrame& frame) {
    if (frame.width != 64 || frame.height != 48 ||
        frame.pixels.size() < static_cast<size_t>(frame.pitch) * static_cast<size_t>(frame.height))
        return -1;
    int number = 0;
    for (int bit = 0; bit < 12; ++bit) {
        // The block's middle; the rows are stored bottom-up, three bytes (blue, green, red) a pixel.
        const int x = bit % 4 * 16 + 8;
        const int y = frame.height - 1 - (bit / 4 * 16 + 8);
        if (frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.pitch) + static_cast<size_t>(x) * 3 + 1] >
            128)
            number |= 1 << bit;
    }
    return number;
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
template <typename Visit> void ForEachBox(const std::vector<uint8_t>& file, size_t from, size_t to, const Visit& box) {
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
std::pair<size_t, size_t> FindBox(const std::vector<uint8_t>& file, size_t from, size_t to, const char* type) {
    std::pair<size_t, size_t> found{0, 0};
    ForEachBox(file, from, to, [&](size_t typeAt, size_t data, size_t end) {
        if (found.second == 0 && IsFourCc(file, typeAt, type))
            found = {data, end};
    });
    return found;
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

} // namespace

bool FindMp4VideoTimes(const std::vector<uint8_t>& file, Mp4VideoTimes* times) {
    *times = Mp4VideoTimes{};
    const auto moov = FindBox(file, 0, file.size(), "moov");
    bool found = false;
    ForEachBox(file, moov.first, moov.second, [&](size_t typeAt, size_t data, size_t end) {
        if (found || !IsFourCc(file, typeAt, "trak"))
            return;
        const auto mdia = FindBox(file, data, end, "mdia");
        const auto hdlr = FindBox(file, mdia.first, mdia.second, "hdlr");
        const auto mdhd = FindBox(file, mdia.first, mdia.second, "mdhd");
        // mdhd: version and flags, then the creation and modification times (4 bytes each, or 8 in
        // version 1), then the time scale.
        const size_t timescale = mdhd.first + (mdhd.second > mdhd.first && file[mdhd.first] == 1 ? 20 : 12);
        if (hdlr.second < hdlr.first + 12 || !IsFourCc(file, hdlr.first + 8, "vide") || mdhd.second < timescale + 4)
            return;
        const auto minf = FindBox(file, mdia.first, mdia.second, "minf");
        const auto stbl = FindBox(file, minf.first, minf.second, "stbl");
        const auto stts = FindBox(file, stbl.first, stbl.second, "stts");
        if (stts.second < stts.first + 16 || BigEndian32(file, stts.first + 4) == 0)
            return;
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
        found = true;
    });
    return found;
}

bool FindAviVideoTimes(const std::vector<uint8_t>& file, AviVideoTimes* times) {
    *times = AviVideoTimes{};
    if (!IsFourCc(file, 0, "RIFF") || !IsFourCc(file, 8, "AVI "))
        return false;
    ForEachChunk(file, 12, file.size(), [&](size_t id, size_t data, size_t end) {
        if (!IsFourCc(file, id, "LIST") || !IsFourCc(file, data, "hdrl"))
            return;
        ForEachChunk(file, data + 4, end, [&](size_t hid, size_t hdata, size_t hend) {
            if (IsFourCc(file, hid, "avih") && hend >= hdata + 4)
                times->microSecPerFrame = hdata;
            if (!IsFourCc(file, hid, "LIST") || !IsFourCc(file, hdata, "strl") || times->scale != 0)
                return;
            ForEachChunk(file, hdata + 4, hend, [&](size_t sid, size_t sdata, size_t send) {
                // strh: the stream's type, handler, flags, priority and language, initial frames,
                // then the scale and the rate (a picture every scale / rate seconds).
                if (IsFourCc(file, sid, "strh") && send >= sdata + 28 && IsFourCc(file, sdata, "vids")) {
                    times->scale = sdata + 20;
                    times->rate = sdata + 24;
                }
            });
        });
    });
    return times->microSecPerFrame != 0 && times->scale != 0;
}

void FlipTimeFieldBit(std::vector<uint8_t>* file, const TimeField& field, int bit) {
    if (field.kind == TimeField::Stamp) {
        FlipStampBit(file, field.offset, bit);
        return;
    }
    const size_t byte = field.kind == TimeField::BigEndian ? 3 - static_cast<size_t>(bit / 8) : static_cast<size_t>(bit / 8);
    (*file)[field.offset + byte] ^= static_cast<uint8_t>(1u << (bit % 8));
}

namespace {

// The first, a middle and the last of a list, named so.
template <typename T> std::vector<std::pair<std::string, T>> FirstMiddleLast(const std::vector<T>& all) {
    if (all.empty())
        return {};
    return {{"first", all.front()}, {"middle", all[all.size() / 2]}, {"last", all.back()}};
}

} // namespace

std::vector<TimeField> PictureStampFields(const std::vector<uint8_t>& file) {
    std::vector<TimeField> fields;
    for (const auto& [where, stamps] : FirstMiddleLast(VideoStamps(file))) {
        fields.push_back(TimeField{where + " picture's PTS", stamps.pts, 33, TimeField::Stamp});
        if (stamps.dts != PsVideoStamps::kNone)
            fields.push_back(TimeField{where + " picture's DTS", stamps.dts, 33, TimeField::Stamp});
    }
    return fields;
}

std::vector<TimeField> CompositionOffsetFields(const std::vector<uint8_t>& file) {
    std::vector<TimeField> fields;
    Mp4VideoTimes times;
    if (FindMp4VideoTimes(file, &times))
        for (const auto& [where, offset] : FirstMiddleLast(times.compositionOffsets))
            fields.push_back(TimeField{where + " ctts entry's offset", offset, 32, TimeField::BigEndian});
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
