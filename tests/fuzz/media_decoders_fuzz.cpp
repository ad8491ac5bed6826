// A music or movie file: opened and decoded to its end by the music decoder, as the streamed
// music reads it, and by the movie decoder, pictures and soundtrack, as the movie player does, on
// a clock stepped from each picture's time to the next one's, so that every picture is seen at
// its time however far apart they lie. Damage is bounded by the decoder's own rule
// (MovieTimes::WithinBound): a movie that first shows a picture more than 10 s past the later of
// the picture before it and where the file bears out that it runs to (its sound's end, or a
// silent movie's header length) fails, as a crash does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "platform/codec/movie_decoder.h"
#include "platform/codec/movie_times.h"
#include "platform/codec/music_decoder.h"

namespace {

// More than any seed decodes to; a file that decodes on past it is cut off there.
constexpr size_t kMaxMusicBytes = 64u << 20;
constexpr int kMaxPieces = 100000;
constexpr int kMaxMoviePictures = 100000;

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

void DecodeMovie(const std::string& path) {
    auto decoder = yf::codec::MovieDecoder::Open(path, nullptr);
    if (!decoder || !decoder->Start())
        return;
    yf::codec::MovieFrame frame;
    std::vector<uint8_t> pcm(16384);
    std::vector<double> shown; // the clock at each picture taken
    double clock = 0.0;
    bool ended = false;
    for (int step = 0; step < 2 * kMaxMoviePictures; ++step) {
        // Waits until a later picture is queued or the worker has ended: the clock only moves to
        // a picture's time.
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000)))
            shown.push_back(clock);
        while (decoder->ReadAudio(pcm.data(), pcm.size()) > 0) {
        }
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
    const double borneOut = decoder->BorneOutEnd();
    for (size_t i = 0; i < shown.size(); ++i) {
        const double before = i > 0 ? shown[i - 1] : 0.0;
        if (!yf::codec::MovieTimes::WithinBound(shown[i], before, borneOut)) {
            std::fprintf(
                stderr,
                "media_decoders: picture %zu of %zu shown at %.3f s, more than %.0f s past the picture "
                "before (%.3f s) and the end the file bears out (%.3f s)\n",
                i, shown.size(), shown[i], yf::codec::MovieTimes::kMaxDrift, before, borneOut);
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
