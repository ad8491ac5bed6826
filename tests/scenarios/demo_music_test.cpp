// The demo's music: every piece its event scripts ask for (DemoMusic(N) in demo/ev/*.lua) is in
// the built game folder as data/bgm/BGM<NN>.wma, with a loop line in its description whose loop
// lies inside the decoded music, so that a looping piece never runs past its end.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/wma_reader_callback.h"
#include "memory_file.h"
#include "platform/codec/music_decoder.h"
#include "program_runner.h"

namespace {

// The music numbers that the demo's event scripts play.
std::set<int> DemoMusicNumbersPlayed() {
    std::set<int> numbers;
    const std::filesystem::path dir = yf::test::EnvOr("YF_SOURCE_DIR", ".") + std::string("/demo/ev");
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // Each "DemoMusic(" followed by a number.
        const std::string call = "DemoMusic(";
        for (size_t at = s.find(call); at != std::string::npos; at = s.find(call, at + 1)) {
            const size_t digits = at + call.size();
            if (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[digits])))
                numbers.insert(std::atoi(s.c_str() + digits));
        }
    }
    return numbers;
}

// Seconds of music the decoder gives for the file, or -1 when it cannot be read.
double DemoMusicSeconds(const std::string& path) {
    std::string error;
    auto decoder = yf::codec::MusicDecoder::Open(path, &error);
    if (!decoder)
        return -1.0;
    size_t bytes = 0;
    std::vector<uint8_t> pcm;
    for (int rc = 1; rc == 1;) {
        rc = decoder->ReadPiece(&pcm);
        if (rc < 0)
            return -1.0;
        bytes += pcm.size();
    }
    return static_cast<double>(bytes) / decoder->OutputFormat().avgBytesPerSec;
}

TEST(DemoMusic, EveryPiecePlayedHasItsLoopInsideTheMusic) {
    const std::set<int> numbers = DemoMusicNumbersPlayed();
    // The title, the world map, the battles, the ending and the story's talks.
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5}));
    for (int number : numbers) {
        char name[32];
        std::snprintf(name, sizeof name, "/data/bgm/BGM%02d.wma", number);
        const std::string path = scenario::DemoGameDir() + name;
        double start = -1.0, end = -1.0;
        ASSERT_EQ(ReadWmaLoopPoints(path.c_str(), &start, &end), 0) << path << " has no loop line";
        const double seconds = DemoMusicSeconds(path);
        ASSERT_GT(seconds, 0.0) << path;
        EXPECT_GE(start, 0.0) << path;
        EXPECT_LT(start, end) << path;
        // The decoder may pad the last block a little; the loop's end must not lie beyond it.
        EXPECT_LE(end, seconds + 0.05) << path;
        EXPECT_GT(end, seconds - 0.5) << path << ": the loop leaves the music's end unheard";
    }
}

} // namespace
