// A music or movie file: opened and decoded to its end by the music decoder, as the streamed
// music reads it, and by the movie decoder, pictures and soundtrack, as the movie player does, on
// a clock stepped from each picture's time to the next one's, so that every picture is seen at
// its time however far apart they lie. Damage is bounded: a movie that holds a picture more than
// 10 s past its soundtrack's end (in a silent movie, past the length its header gives, and past
// the picture before) fails, as a crash does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "platform/codec/movie_decoder.h"
#include "platform/codec/music_decoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// More than any seed decodes to; a file that decodes on past it is cut off there.
constexpr size_t kMaxMusicBytes = 64u << 20;
constexpr int kMaxPieces = 100000;
constexpr int kMaxMoviePictures = 100000;
// The longest a damaged movie may hold a picture past where the file says it ends, in seconds.
constexpr double kMaxHold = 10.0;
constexpr double kSoundBytesPerSecond = 44100.0 * 2 * 2; // the decoder's PCM: 16-bit stereo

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

// The movie's length as its header gives it (not guessed from the bit rate or the stamps), in
// seconds from its start; none where the header gives none.
std::optional<double> HeaderLength(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::optional<double> length;
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration > 0 &&
        format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM)
        length = static_cast<double>(format->duration) / AV_TIME_BASE;
    avformat_close_input(&format);
    return length;
}

void DecodeMovie(const std::string& path) {
    auto decoder = yf::codec::MovieDecoder::Open(path, nullptr);
    if (!decoder || !decoder->Start())
        return;
    yf::codec::MovieFrame frame;
    std::vector<uint8_t> pcm(16384);
    size_t soundBytes = 0;
    std::vector<double> shown; // the clock at each picture taken
    double clock = 0.0;
    bool ended = false;
    for (int step = 0; step < 2 * kMaxMoviePictures; ++step) {
        // Waits until a later picture is queued or the worker has ended: the clock only moves to
        // a picture's time.
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000)))
            shown.push_back(clock);
        while (const size_t n = decoder->ReadAudio(pcm.data(), pcm.size()))
            soundBytes += n;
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
    // Where the file says the movie ends: its soundtrack's end, or a silent one's header length;
    // a silent movie without one says nothing, and only the picture before bounds a hold.
    std::optional<double> end;
    if (decoder->HasAudio() && soundBytes > 0)
        end = static_cast<double>(soundBytes) / kSoundBytesPerSecond;
    else
        end = HeaderLength(path);
    for (size_t i = 0; i < shown.size(); ++i) {
        const double before = std::max(i > 0 ? shown[i - 1] : 0.0, end.value_or(0.0));
        if (shown[i] > before + kMaxHold) {
            std::fprintf(stderr,
                         "media_decoders: picture %zu of %zu shown at %.3f s, held more than %.0f s past %.3f s "
                         "(%s)\n",
                         i, shown.size(), shown[i], kMaxHold, before,
                         decoder->HasAudio() ? "the soundtrack's end or the picture before"
                         : end              ? "the header's length or the picture before"
                                            : "the picture before");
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
