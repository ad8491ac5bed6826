// A music or movie file: opened and decoded to its end by the music decoder, as the streamed
// music reads it, and by the movie decoder, pictures and soundtrack, as the movie player does.
#include <chrono>
#include <vector>

#include "fuzz_support.h"
#include "platform/codec/movie_decoder.h"
#include "platform/codec/music_decoder.h"

namespace {

// More than any seed decodes to; a file that decodes on past it is cut off there.
constexpr size_t kMaxMusicBytes = 64u << 20;
constexpr int kMaxPieces = 100000;
constexpr int kMaxMovieSteps = 2000;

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
    double clock = 0.0;
    for (int i = 0; i < kMaxMovieSteps; ++i) {
        decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(50));
        while (decoder->ReadAudio(pcm.data(), pcm.size()) > 0) {
        }
        if (decoder->VideoFinished() && decoder->AudioFinished())
            break;
        clock += 0.1;
    }
    decoder->Stop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile("data/media.bin", data, size);
    const std::string path = yf::fuzz::GameFolder() + "/data/media.bin";
    DecodeMusic(path);
    DecodeMovie(path);
    return 0;
}
