// One bit of a movie's times damaged, every bit of each time field in turn: the pictures' stamps
// of MPEG program streams (with sound, and silent with times from 1 h), an MP4's composition
// offsets, the time scale and the first sample delta of an MP4's video track, the scale, rate and
// microseconds per frame of an AVI's. Whatever the bit, the movie ends within 10 s of its clean
// length and no picture is held more than 10 s longer than it is in the clean movie, nor first
// shown more than 10 s after the later of its clean time and the clean soundtrack's end (damage
// may place a picture anywhere up to 10 s past the soundtrack). A file refused at open plays
// nothing, which is fine.
// The movies are made at build time by tests/support/make_sweep_movies.sh (3 s, each picture
// showing its number); each is played on a clock stepped from picture time to picture time (and
// by a frame while its sound is read), so that a damaged hold of hours costs no time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hang_guard.h"
#include "media_fixtures.h"
#include "memory_file.h"
#include "platform/codec/library_messages.h"
#include "platform/codec/movie_decoder.h"

// Named, as the suite's files build as one unit.
namespace damage_sweep {

using yf::codec::MovieDecoder;
using yf::codec::MovieFrame;
using yf::codec::MovieOpenError;

constexpr double kFrame = 1.0 / 30.0;             // the movies' picture rate
constexpr double kSoundBytesPerSecond = 176400.0; // 44.1 kHz 16-bit stereo
constexpr double kBound = 10.0;                   // the damage a movie may show, in seconds
constexpr double kMargin = 2.0;                   // played past the clean end and the bound
constexpr int kMaxSteps = 100000;                 // of the clock: far more than a play takes

// A picture as first shown: the number it shows (-1 none) and the clock then.
struct Shown {
    int number;
    double clock;
};

struct Played {
    bool refused = false;
    std::vector<Shown> shown;
    double endedAt = -1.0; // the clock when the last picture and the last sound had been taken; -1: not by the stop
    double stoppedAt = 0.0;
    double soundEnd = 0.0; // the clock where the sound read ran out (0 silent)
    std::optional<double> pending; // the time of the picture next due when the play stopped
};

// Plays the movie on a stepped clock up to `stopAt` seconds: the sound read up to the clock, the
// due picture taken; the clock goes on to the next picture's time, by a frame at most while there
// is sound to read.
Played Play(const std::string& path, double stopAt) {
    Played out;
    MovieOpenError error = MovieOpenError::None;
    auto decoder = MovieDecoder::Open(path, &error);
    if (!decoder) {
        out.refused = true;
        return out;
    }
    if (!decoder->Start())
        return out;
    MovieFrame frame;
    std::vector<uint8_t> pcm;
    size_t soundBytes = 0;
    double clock = 0.0;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000)))
            out.shown.push_back(Shown{yf::test::TimedPictureNumber(frame), clock});
        const size_t due = static_cast<size_t>(clock * kSoundBytesPerSecond) & ~size_t{3};
        pcm.resize(due > soundBytes ? due - soundBytes : 0);
        soundBytes += decoder->ReadAudio(pcm.data(), pcm.size());
        if (decoder->VideoFinished() && decoder->AudioFinished()) {
            out.endedAt = clock;
            break;
        }
        out.pending = decoder->NextFrameTime();
        if (clock >= stopAt)
            break;
        double next = decoder->AudioFinished() ? stopAt : clock + kFrame;
        if (out.pending)
            next = std::min(next, std::max(*out.pending, clock));
        clock = std::min(next, stopAt);
    }
    out.stoppedAt = clock;
    out.soundEnd = static_cast<double>(soundBytes) / kSoundBytesPerSecond;
    return out;
}

// Each picture of the clean movie: when it was first shown and how long it stayed.
struct CleanPicture {
    double shown;
    double held;
};

struct Clean {
    std::map<int, CleanPicture> pictures;
    double length = 0.0;
    double soundEnd = 0.0;
};

Clean Reference(const Played& played) {
    Clean clean;
    clean.length = played.endedAt;
    clean.soundEnd = played.soundEnd;
    for (size_t i = 0; i < played.shown.size(); ++i) {
        const double until = i + 1 < played.shown.size() ? played.shown[i + 1].clock : played.endedAt;
        clean.pictures.emplace(played.shown[i].number, CleanPicture{played.shown[i].clock, until - played.shown[i].clock});
    }
    return clean;
}

// What a damaged play broke of the bound ("" none), and by how many seconds at most (the holds
// counted to the next picture's time where the play stopped before it).
struct Verdict {
    std::string broken;
    double excess = 0.0;
};

Verdict Judge(const Played& played, const Clean& clean) {
    Verdict verdict;
    std::ostringstream out;
    int count = 0;
    auto broke = [&](double excess, const std::string& what) {
        verdict.excess = std::max(verdict.excess, excess);
        if (++count <= 3)
            out << (count > 1 ? "; " : "") << what;
        verdict.broken = out.str();
    };
    if (played.endedAt < 0.0) {
        std::ostringstream what;
        what << "still playing at " << played.stoppedAt << " s (clean end " << clean.length << " s)";
        broke(played.stoppedAt - clean.length - kBound, what.str());
    } else if (std::abs(played.endedAt - clean.length) > kBound) {
        std::ostringstream what;
        what << "ends at " << played.endedAt << " s (clean " << clean.length << " s)";
        broke(std::abs(played.endedAt - clean.length) - kBound, what.str());
    }
    std::map<int, bool> seen;
    for (size_t i = 0; i < played.shown.size(); ++i) {
        const Shown& s = played.shown[i];
        double until = played.endedAt >= 0.0 ? played.endedAt : played.stoppedAt;
        if (i + 1 < played.shown.size())
            until = played.shown[i + 1].clock;
        else if (played.endedAt < 0.0 && played.pending)
            until = std::max(until, *played.pending);
        const auto c = clean.pictures.find(s.number);
        const double cleanHeld = c != clean.pictures.end() ? c->second.held : kFrame;
        if (until - s.clock > cleanHeld + kBound) {
            std::ostringstream what;
            what << "picture " << s.number << " held " << until - s.clock << " s from " << s.clock << " s (clean "
                 << cleanHeld << " s)";
            broke(until - s.clock - cleanHeld - kBound, what.str());
        }
        const double latest = c != clean.pictures.end() ? std::max(c->second.shown, clean.soundEnd) : 0.0;
        if (c != clean.pictures.end() && !seen[s.number] && s.clock > latest + kBound) {
            std::ostringstream what;
            what << "picture " << s.number << " first shown at " << s.clock << " s (clean " << c->second.shown
                 << " s, soundtrack's end " << clean.soundEnd << " s)";
            broke(s.clock - latest - kBound, what.str());
        }
        seen[s.number] = true;
    }
    if (count > 3)
        verdict.broken += "; and " + std::to_string(count - 3) + " more";
    return verdict;
}

struct Sweep {
    const char* name;
    const char* movie; // in the build's tests/timed_movies
    std::vector<yf::test::TimeField> (*fields)(const std::vector<uint8_t>& file);
};

void PrintTo(const Sweep& sweep, std::ostream* out) {
    *out << sweep.name;
}

class DamageSweep : public ::testing::TestWithParam<Sweep> {
protected:
    // Hundreds of damaged files: FFmpeg's own lines about each are not wanted.
    static void SetUpTestSuite() { yf::codec::ShowCodecLibraryMessages(false); }

    yf::test::TempDir m_dir;
};

TEST_P(DamageSweep, EveryBitKeepsTheMovieWithinTenSecondsOfItsClean) {
    yf::test::HangGuard guard(std::chrono::seconds(600), "sweeping one-bit damage over a movie's times");
    const Sweep& sweep = GetParam();
    const std::string path = yf::test::BuiltTimedMovie(sweep.movie);
    const std::vector<uint8_t> bytes = yf::test::ReadWholeFile(path);
    ASSERT_FALSE(bytes.empty()) << "the sweep movies are not built: " << path;
    const std::vector<yf::test::TimeField> fields = sweep.fields(bytes);
    ASSERT_FALSE(fields.empty()) << "no time field found in " << path;

    const Played cleanPlay = Play(path, 60.0);
    ASSERT_GT(cleanPlay.endedAt, 2.5) << path;
    ASSERT_GT(cleanPlay.shown.size(), 60u);
    const Clean clean = Reference(cleanPlay);
    const double stopAt = clean.length + kBound + kMargin;

    int files = 0, refused = 0, passed = 0;
    std::vector<std::pair<double, std::string>> failures; // worst first, at the end
    for (const yf::test::TimeField& field : fields)
        for (int bit = 0; bit < field.bits; ++bit) {
            std::vector<uint8_t> damaged = bytes;
            yf::test::FlipTimeFieldBit(&damaged, field, bit);
            const std::string name = "damaged" + std::string(sweep.movie).substr(std::string(sweep.movie).find('.'));
            m_dir.Write(name, damaged);
            const Played played = Play(m_dir.File(name), stopAt);
            ++files;
            if (played.refused) {
                ++refused;
                continue;
            }
            const Verdict verdict = Judge(played, clean);
            if (verdict.broken.empty()) {
                ++passed;
                continue;
            }
            failures.emplace_back(verdict.excess, field.name + " bit " + std::to_string(bit) + ": " + verdict.broken);
        }
    std::sort(failures.begin(), failures.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("sweep %s (%s): %d files, %d refused at open, %d passed, %zu failed\n", sweep.name, sweep.movie,
                files, refused, passed, failures.size());
    for (const auto& [excess, what] : failures)
        ADD_FAILURE() << sweep.movie << ", " << what;
}

INSTANTIATE_TEST_SUITE_P(
    OneBit, DamageSweep,
    ::testing::Values(Sweep{"SoundMpgStamps", "sweep-sound.mpg", yf::test::PictureStampFields},
                      Sweep{"SilentMpgFrom1hStamps", "sweep-silent-1h.mpg", yf::test::PictureStampFields},
                      Sweep{"Mp4CompositionOffsets", "sweep-bframes.mp4", yf::test::CompositionOffsetFields},
                      Sweep{"Mp4TimeScaleAndDelta", "sweep.mp4", yf::test::Mp4TimeBaseFields},
                      Sweep{"AviScaleAndRate", "sweep.avi", yf::test::AviTimeFields}),
    [](const ::testing::TestParamInfo<Sweep>& info) { return std::string(info.param.name); });

} // namespace damage_sweep
