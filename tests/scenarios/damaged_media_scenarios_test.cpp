// The demo's headless road (demo/play/headless.txt: the title with its music, the opening movie,
// the world map, a save and the way out) with damaged or changing media in place: the opening
// movie with 184 bytes zeroed where its sound then decodes as mono or with one picture's time
// stamp hours ahead, music and a movie whose sound turns from stereo to mono part-way, and a
// picture whose pic.pak member is damaged at its start.
// Each run ends normally; FFmpeg's own lines about the damaged frames stay off stderr; the damaged
// member is said once, naming the pack and the member.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "io/pack_directory.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "program_runner.h"

namespace {

using scenario::RunResult;
using yf::test::MediaPart;

constexpr size_t kZeroed = 184;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A game folder with the demo's data as built: the packs, the movie and the music, and the empty
// saves' folder (the road saves).
void CopyDemo(yf::test::TempDir& dir) {
    const std::string built = scenario::DemoGameDir() + "/data/";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(built))
        if (entry.is_regular_file())
            dir.Write("data/" + std::filesystem::relative(entry.path(), built).generic_string(),
                      yf::test::ReadWholeFile(entry.path()));
    std::filesystem::create_directory(dir.File("savedata"));
}

// Where, from the middle of the movie on, 184 zeroed bytes make FFmpeg decode a frame of the
// soundtrack as mono after stereo ones; 0 when no such place is found.
size_t PlaceThatTurnsTheSoundMono(const std::vector<uint8_t>& movie, const std::string& scratch) {
    for (size_t at = movie.size() / 2; at + kZeroed < movie.size() && at < movie.size() / 2 + 16384;
         at += 8) {
        std::vector<uint8_t> damaged = movie;
        std::fill_n(damaged.begin() + static_cast<std::ptrdiff_t>(at), kZeroed, uint8_t{0});
        FILE* f = std::fopen(scratch.c_str(), "wb");
        if (!f)
            return 0;
        std::fwrite(damaged.data(), 1, damaged.size(), f);
        std::fclose(f);
        const std::vector<int> channels = yf::test::DecodedAudioChannels(scratch);
        if (!channels.empty() && channels.front() == 2 &&
            std::find(channels.begin(), channels.end(), 1) != channels.end()) {
            std::remove(scratch.c_str());
            return at;
        }
    }
    std::remove(scratch.c_str());
    return 0;
}

// One thing damaged or changed in the demo's data as built.
struct Damage {
    const char* name;
    void (*apply)(yf::test::TempDir& dir);
    const char* said; // once on stderr; null: nothing expected
};

void ZeroTheOpeningWhereItsSoundTurnsMono(yf::test::TempDir& dir) {
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(dir.File("data/movie/opening.mpg"));
    const size_t at = PlaceThatTurnsTheSoundMono(bytes, dir.File("probe.mpg"));
    ASSERT_GT(at, 0u) << "no place in the opening where zeroed bytes turn its sound mono";
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kZeroed, uint8_t{0});
    dir.Write("data/movie/opening.mpg", bytes);
}

// One picture's time stamp in the middle of the opening 11,930 s ahead (bit 30 flipped).
void PutTheOpeningHoursAhead(yf::test::TempDir& dir) {
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(dir.File("data/movie/opening.mpg"));
    const std::vector<size_t> stamps = yf::test::VideoStampOffsets(bytes);
    ASSERT_GT(stamps.size(), 20u);
    yf::test::FlipStampBit(&bytes, stamps[stamps.size() / 2], 30);
    dir.Write("data/movie/opening.mpg", bytes);
}

void MusicTurningMono(yf::test::TempDir& dir) {
    ASSERT_TRUE(yf::test::MakeChangingMusic(dir.File("data/bgm/BGM01.wma"),
                                            {MediaPart{2, 44100, 0.5}, MediaPart{1, 44100, 4.0}}));
}

void OpeningTurningMono(yf::test::TempDir& dir) {
    ASSERT_TRUE(yf::test::MakeChangingMovie(
        dir.File("data/movie/opening.mpg"),
        {MediaPart{2, 44100, 1.0, 512, 256}, MediaPart{1, 44100, 1.0, 256, 128}}));
}

void DamageTheTitlesBackdrop(yf::test::TempDir& dir) {
    const std::string pack = dir.File("data/pic.pak");
    YFPackDirectory directory;
    FILE* f = std::fopen(pack.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    const int32_t loaded = yf::LoadPackDirectory(f, directory);
    std::fclose(f);
    ASSERT_EQ(loaded, 1);
    const int32_t index = directory.FindMember("title_bg.pic");
    ASSERT_GE(index, 0);
    std::vector<uint8_t> bytes = yf::test::ReadWholeFile(pack);
    // The picture's first byte: its reader stops at the header, long before the check.
    bytes[static_cast<size_t>(directory.m_dataStart + directory.m_entries[index]->m_offset)] ^= 0x5A;
    dir.Write("data/pic.pak", bytes);
}

class DamagedMediaScenario : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedMediaScenario, TheHeadlessRoadEndsNormally) {
    yf::test::TempDir dir; // a folder of its own: the run saves
    CopyDemo(dir);
    GetParam().apply(dir);
    if (HasFatalFailure())
        return;
    scenario::RunOptions options;
    options.args = {"--input-playback=" + yf::test::EnvOr("YF_SOURCE_DIR", ".") +
                    std::string("/demo/play/headless.txt")};
    const RunResult r = scenario::RunGame(dir.Path(), options);
    ASSERT_FALSE(r.timedOut) << r.stderrText;
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    // The whole road: the opening's movie, the world map, and the title's way out.
    EXPECT_EQ(r.Lines("movie play ").size(), 1u) << r.stderrText;
    EXPECT_EQ(r.Lines("movie end ").size(), 1u) << r.stderrText;
    const std::vector<std::string> screens = r.Lines("screen ");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back(), "screen yfGuiQmTitle endgame");
    EXPECT_EQ(Count(r.stderrText, " @ 0x"), 0u) << r.stderrText;
    if (GetParam().said) {
        EXPECT_EQ(Count(r.stderrText, GetParam().said), 1u) << r.stderrText;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedMediaScenario,
    ::testing::Values(
        Damage{"OpeningWith184BytesZeroed", &ZeroTheOpeningWhereItsSoundTurnsMono, nullptr},
        Damage{"OpeningWithAPictureHoursAhead", &PutTheOpeningHoursAhead, nullptr},
        Damage{"TitleMusicTurningMono", &MusicTurningMono, nullptr},
        Damage{"OpeningTurningMono", &OpeningTurningMono, nullptr},
        Damage{"TitleBackdropDamagedInPicPak", &DamageTheTitlesBackdrop,
               "data/pic.pak: member title_bg.pic is damaged or cut short; the game goes on without it\n"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
