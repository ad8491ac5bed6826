// One bit of a movie's times damaged, every bit of each time field in turn: the pictures' stamps
// of MPEG program streams (with sound, and silent with times from 1 h), an MP4's composition
// offsets, the time scale and the first sample delta of an MP4's video track, the scale, rate and
// microseconds per frame of an AVI's; on movies of 20 s, the sound's stamps (MPEG program and
// transport streams, ASF, Matroska), the lengths headers give (Matroska, MP4, AVI, ASF, with sound
// and without), the sound's time base (AVI, MP4) and the video's (MP4, AVI). Whatever the bit, the
// movie ends within 10 s of its clean length and no picture is held more than 10 s longer than it
// is in the clean movie, nor first shown more than 10 s after the later of its clean time and the
// clean soundtrack's end (damage may place a picture anywhere up to 10 s past the soundtrack); and
// every picture whose own stamp is intact is shown: all the clean movie shows where the damage is
// to the sound or a header's length, all but one where it is to one picture's stamp, any number
// where it is to the video's rate or scale. A file refused at open plays nothing, which is fine.
// The movies are made at build time by tests/support/make_sweep_movies.sh (3 s or 20 s, each
// picture showing its number); each is played on a clock stepped from picture time to picture time
// (and by a frame while its sound is read), so that a damaged hold of hours costs no time.
// With YF_SWEEP_KEEP naming a folder, each damaged file that breaks the bound, and each sweep's
// file closest to breaking it, is kept there to be replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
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
    double endedAt =
        -1.0; // the clock when the last picture and the last sound had been taken; -1: not by the stop
    double stoppedAt = 0.0;
    double soundEnd = 0.0;         // the clock where the sound read ran out (0 silent)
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
        clean.pictures.emplace(played.shown[i].number,
                               CleanPicture{played.shown[i].clock, until - played.shown[i].clock});
    }
    return clean;
}

// What a damaged play broke of the bound ("" none; three things at most, and how many more), and
// the most any of its times came past its bound, in seconds (below 0: within it; the holds
// counted to the next picture's time where the play stopped before it).
struct Verdict {
    std::string broken;
    double worst = -std::numeric_limits<double>::infinity();
};

// The damaged play in brief, where it breaks the bound: where it ended, the pictures it showed of
// the clean play's and its longest hold.
std::string Summary(const Played& played, const Clean& clean) {
    std::ostringstream out;
    if (played.endedAt >= 0.0)
        out << "ended at " << played.endedAt << " s";
    else
        out << "still playing at " << played.stoppedAt << " s";
    std::map<int, bool> seen;
    double hold = 0.0, holdFrom = 0.0;
    int holdNumber = -1;
    for (size_t i = 0; i < played.shown.size(); ++i) {
        seen[played.shown[i].number] = true;
        const double until = i + 1 < played.shown.size() ? played.shown[i + 1].clock
                             : played.endedAt >= 0.0     ? played.endedAt
                                                         : played.stoppedAt;
        if (until - played.shown[i].clock > hold) {
            hold = until - played.shown[i].clock;
            holdFrom = played.shown[i].clock;
            holdNumber = played.shown[i].number;
        }
    }
    size_t shown = 0;
    for (const auto& picture : clean.pictures)
        shown += seen.count(picture.first);
    out << " (clean " << clean.length << " s), " << shown << " of the clean play's " << clean.pictures.size()
        << " pictures shown, the longest hold picture " << holdNumber << "'s " << hold << " s from "
        << holdFrom << " s";
    return out.str();
}

Verdict Judge(const Played& played, const Clean& clean, int maySkip) {
    Verdict verdict;
    std::ostringstream out;
    int count = 0;
    // One of the play's times came `excess` seconds past its bound (within it at 0 or below); the
    // words are made only where it broke it.
    auto measure = [&](double excess, const std::function<std::string()>& what) {
        verdict.worst = std::max(verdict.worst, excess);
        if (excess <= 0.0)
            return;
        if (++count <= 3)
            out << (count > 1 ? "; " : "") << what();
        verdict.broken = out.str();
    };
    if (played.endedAt < 0.0) {
        measure(played.stoppedAt - clean.length - kBound, [&] {
            std::ostringstream what;
            what << "still playing at " << played.stoppedAt << " s (clean end " << clean.length << " s)";
            return what.str();
        });
    } else {
        measure(std::abs(played.endedAt - clean.length) - kBound, [&] {
            std::ostringstream what;
            what << "ends at " << played.endedAt << " s (clean " << clean.length << " s)";
            return what.str();
        });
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
        // Where the damage sets the pictures' pace, a picture holds as long as that pace (and
        // the pictures FFmpeg reads at all) make it, within the movie's length.
        if (maySkip >= 0)
            measure(until - s.clock - cleanHeld - kBound, [&] {
                std::ostringstream what;
                what << "picture " << s.number << " held " << until - s.clock << " s from " << s.clock
                     << " s (clean " << cleanHeld << " s)";
                return what.str();
            });
        if (c != clean.pictures.end() && !seen[s.number]) {
            const double latest = std::max(c->second.shown, clean.soundEnd);
            measure(s.clock - latest - kBound, [&] {
                std::ostringstream what;
                what << "picture " << s.number << " first shown at " << s.clock << " s (clean "
                     << c->second.shown << " s, soundtrack's end " << clean.soundEnd << " s)";
                return what.str();
            });
        }
        seen[s.number] = true;
    }
    if (maySkip >= 0) {
        std::vector<int> missing;
        for (const auto& picture : clean.pictures)
            if (!seen.count(picture.first))
                missing.push_back(picture.first);
        if (missing.size() > static_cast<size_t>(maySkip))
            measure(kFrame * static_cast<double>(missing.size() - static_cast<size_t>(maySkip)), [&] {
                std::ostringstream what;
                what << missing.size() << " pictures never shown (at most " << maySkip << " may be):";
                for (size_t k = 0; k < missing.size() && k < 5; ++k)
                    what << " " << missing[k];
                if (missing.size() > 5)
                    what << " ...";
                return what.str();
            });
    }
    if (count > 3)
        verdict.broken += "; and " + std::to_string(count - 3) + " more";
    return verdict;
}

// The picture packets' stamps as FFmpeg reads them, in the file's order.
std::vector<double> PictureStamps(const std::string& path) {
    std::vector<double> stamps;
    for (const yf::test::ReadPacket& packet : yf::test::ReadFilePackets(path))
        if (!packet.audio)
            stamps.push_back(packet.seconds);
    return stamps;
}

// How many pictures the damage leaves without their own stamps: the picture packets FFmpeg reads
// with another stamp than the clean file's (and those beyond either's count).
int ChangedPictureStamps(const std::vector<double>& clean, const std::vector<double>& damaged) {
    size_t changed = std::max(clean.size(), damaged.size()) - std::min(clean.size(), damaged.size());
    for (size_t i = 0; i < std::min(clean.size(), damaged.size()); ++i)
        if (!(clean[i] == damaged[i]) && !(std::isnan(clean[i]) && std::isnan(damaged[i])))
            ++changed;
    return static_cast<int>(changed);
}

struct Sweep {
    const char* name;
    const char* movie; // in the build's tests/timed_movies
    std::vector<yf::test::TimeField> (*fields)(const std::vector<uint8_t>& file);
    // The field sets the pictures' pace (the video's rate or scale), moving every picture: none
    // need be shown. Otherwise every picture whose own stamp FFmpeg reads as in the clean file is.
    bool movesEveryPicture;
    // Every bit of each field is flipped; else, of a time field, the bits that move it by a frame
    // to an hour, and a few of those that move it less or more (SweptBits).
    bool everyBit;
};

void PrintTo(const Sweep& sweep, std::ostream* out) {
    *out << sweep.name;
}

// The name a kept damaged file goes by: the movie's, the field's and the bit's
// ("sweep20-first-sound-packets-pts-bit30.ts").
std::string KeptName(const std::string& movie, const std::string& field, int bit) {
    const size_t dot = movie.find('.');
    std::string name = movie.substr(0, dot) + "-";
    for (const char c : field)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ')
            name += '-';
    return name + "-bit" + std::to_string(bit) + movie.substr(dot);
}

constexpr double kHour = 3600.0;

// The bits of the field a sweep flips: every bit, or where the field is a time and not every bit is
// wanted, each bit that moves its time by a frame to an hour, of those that move it by less the
// lowest and the highest, and of those that move it by more (or to no number) the lowest, a middle
// one and the highest: a time moved by less than a frame plays as the clean one, and one moved by
// hours is judged alike whichever bit moved it.
std::vector<int> SweptBits(const std::vector<uint8_t>& file, const yf::test::TimeField& field,
                           bool everyBit) {
    std::vector<int> all(static_cast<size_t>(field.bits));
    for (int bit = 0; bit < field.bits; ++bit)
        all[static_cast<size_t>(bit)] = bit;
    const double clean = yf::test::TimeFieldSeconds(file, field);
    if (everyBit || std::isnan(clean))
        return all;
    std::vector<int> swept, less, more;
    for (const int bit : all) {
        std::vector<uint8_t> damaged = file;
        yf::test::FlipTimeFieldBit(&damaged, field, bit);
        const double moved = std::abs(yf::test::TimeFieldSeconds(damaged, field) - clean);
        if (moved < kFrame)
            less.push_back(bit);
        else if (moved <= kHour)
            swept.push_back(bit);
        else
            more.push_back(bit);
    }
    if (!less.empty())
        swept.insert(swept.end(), {less.front(), less.back()});
    if (!more.empty())
        swept.insert(swept.end(), {more.front(), more[more.size() / 2], more.back()});
    std::sort(swept.begin(), swept.end());
    swept.erase(std::unique(swept.begin(), swept.end()), swept.end());
    return swept;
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
    for (const yf::test::TimeField& field : fields)
        std::printf("  %s: %s at %zu, %llu\n", sweep.movie, field.name.c_str(), field.offset,
                    static_cast<unsigned long long>(yf::test::TimeFieldValue(bytes, field)));

    const Played cleanPlay = Play(path, 60.0);
    ASSERT_GT(cleanPlay.endedAt, 2.5) << path;
    ASSERT_GT(cleanPlay.shown.size(), 60u);
    const Clean clean = Reference(cleanPlay);
    const double stopAt = clean.length + kBound + kMargin;
    const std::vector<double> cleanStamps = PictureStamps(path);

    struct Damage {
        size_t field;
        int bit;
    };
    const auto damaged = [&](const Damage& d) {
        std::vector<uint8_t> file = bytes;
        yf::test::FlipTimeFieldBit(&file, fields[d.field], d.bit);
        return file;
    };
    const std::string name = "damaged" + std::string(sweep.movie).substr(std::string(sweep.movie).find('.'));
    int files = 0, refused = 0, passed = 0;
    std::optional<Damage> closest;
    std::string closestPlay;
    double closestWorst = -std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, std::string>> failures; // worst first, at the end
    std::vector<Damage> broken;
    for (size_t f = 0; f < fields.size(); ++f)
        for (const int bit : SweptBits(bytes, fields[f], sweep.everyBit)) {
            m_dir.Write(name, damaged({f, bit}));
            const Played played = Play(m_dir.File(name), stopAt);
            ++files;
            if (played.refused) {
                ++refused;
                continue;
            }
            const int maySkip = sweep.movesEveryPicture
                                    ? -1
                                    : ChangedPictureStamps(cleanStamps, PictureStamps(m_dir.File(name)));
            const Verdict verdict = Judge(played, clean, maySkip);
            if (verdict.broken.empty()) {
                ++passed;
                if (verdict.worst > closestWorst) {
                    closestWorst = verdict.worst;
                    closest = Damage{f, bit};
                    closestPlay = Summary(played, clean);
                }
                continue;
            }
            broken.push_back({f, bit});
            failures.emplace_back(verdict.worst, fields[f].name + " bit " + std::to_string(bit) + ": " +
                                                     verdict.broken + " [" + Summary(played, clean) + "]");
        }
    std::sort(failures.begin(), failures.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("sweep %s (%s): %d files, %d refused at open, %d passed, %zu failed", sweep.name, sweep.movie,
                files, refused, passed, failures.size());
    if (closest)
        std::printf("; closest pass: %s bit %d, %.3f s within the bound [%s]",
                    fields[closest->field].name.c_str(), closest->bit, -closestWorst, closestPlay.c_str());
    std::printf("\n");
    if (const std::string keep = yf::test::EnvOr("YF_SWEEP_KEEP", ""); !keep.empty()) {
        if (closest)
            broken.push_back(*closest);
        std::filesystem::create_directories(keep);
        for (const Damage& d : broken) {
            const std::vector<uint8_t> file = damaged(d);
            std::ofstream out(keep + "/" + KeptName(sweep.movie, fields[d.field].name, d.bit),
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
            EXPECT_TRUE(out.good()) << "cannot keep a damaged file in " << keep;
        }
    }
    for (const auto& [excess, what] : failures)
        ADD_FAILURE() << sweep.movie << ", " << what;
}

// The fields the 20 s sweeps damage hold what their names say. A sound stamp: damaged by a few
// seconds, it moves a sound packet as FFmpeg reads the file and no picture packet. A header's
// length: 20 s (an ASF's play duration with its preroll). The sound's time base: that of MP2 frames
// of 1,152 samples at 22,050 Hz in the AVI, the sample rate in the MP4.
class SweepFields : public ::testing::Test {
protected:
    static std::vector<uint8_t> Movie(const char* name) {
        return yf::test::ReadWholeFile(yf::test::BuiltTimedMovie(name));
    }

    yf::test::TempDir m_dir;
};

TEST_F(SweepFields, SoundStampsAreTheSounds) {
    for (const char* movie : {"sweep20.mpg", "sweep20.ts", "sweep20.asf", "sweep20.mkv"}) {
        SCOPED_TRACE(movie);
        const std::vector<uint8_t> bytes = Movie(movie);
        ASSERT_FALSE(bytes.empty()) << "the sweep movies are not built";
        const std::vector<yf::test::TimeField> fields = yf::test::SoundStampFields(bytes);
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_EQ(fields[0].name.substr(0, 6), "first ");
        EXPECT_EQ(fields[1].name.substr(0, 7), "second ");
        const std::vector<yf::test::ReadPacket> clean =
            yf::test::ReadFilePackets(yf::test::BuiltTimedMovie(movie));
        for (const yf::test::TimeField& field : fields) {
            SCOPED_TRACE(field.name);
            // The lowest bit that moves the stamp by a second or more.
            const double at = yf::test::TimeFieldSeconds(bytes, field);
            int bit = 0;
            while (bit < field.bits && std::ldexp(field.unit, bit) < 1.0)
                ++bit;
            std::vector<uint8_t> damaged = bytes;
            yf::test::FlipTimeFieldBit(&damaged, field, bit);
            ASSERT_GE(std::abs(yf::test::TimeFieldSeconds(damaged, field) - at), 1.0);
            m_dir.Write(movie, damaged);
            const std::vector<yf::test::ReadPacket> read = yf::test::ReadFilePackets(m_dir.File(movie));
            ASSERT_EQ(read.size(), clean.size());
            int soundMoved = 0, picturesMoved = 0;
            for (size_t i = 0; i < read.size(); ++i)
                if (std::abs(read[i].seconds - clean[i].seconds) > 0.5)
                    ++(read[i].audio ? soundMoved : picturesMoved);
            EXPECT_GE(soundMoved, 1);
            EXPECT_EQ(picturesMoved, 0);
        }
    }
}

TEST_F(SweepFields, HeaderLengthsAndSoundTimeBasesHoldTheMoviesOwn) {
    const auto seconds = [](const std::vector<uint8_t>& bytes, const std::vector<yf::test::TimeField>& fields,
                            const std::string& name) {
        for (const yf::test::TimeField& f : fields)
            if (f.name == name)
                return yf::test::TimeFieldSeconds(bytes, f);
        return -1.0;
    };
    for (const auto& [movie, field] :
         std::vector<std::pair<const char*, const char*>>{{"sweep20.mkv", "Info duration"},
                                                          {"sweep20-silent.mkv", "Info duration"},
                                                          {"sweep20.mp4", "mvhd duration"},
                                                          {"sweep20-silent.mp4", "mvhd duration"},
                                                          {"sweep20.avi", "video strh length"},
                                                          {"sweep20.avi", "avih total frames"}}) {
        const std::vector<uint8_t> bytes = Movie(movie);
        EXPECT_NEAR(seconds(bytes, yf::test::HeaderLengthFields(bytes), field), 20.0, 0.2)
            << movie << ", " << field;
    }
    const std::vector<uint8_t> asf = Movie("sweep20.asf");
    const std::vector<yf::test::TimeField> asfFields = yf::test::HeaderLengthFields(asf);
    EXPECT_NEAR(seconds(asf, asfFields, "play duration") - seconds(asf, asfFields, "preroll"), 20.0, 0.2);

    const std::vector<uint8_t> avi = Movie("sweep20.avi");
    const std::vector<yf::test::TimeField> aviSound = yf::test::SoundTimeBaseFields(avi);
    ASSERT_EQ(aviSound.size(), 2u);
    EXPECT_DOUBLE_EQ(static_cast<double>(yf::test::TimeFieldValue(avi, aviSound[1])) /
                         static_cast<double>(yf::test::TimeFieldValue(avi, aviSound[0])),
                     22050.0 / 1152.0);
    const std::vector<uint8_t> mp4 = Movie("sweep20.mp4");
    const std::vector<yf::test::TimeField> mp4Sound = yf::test::SoundTimeBaseFields(mp4);
    ASSERT_EQ(mp4Sound.size(), 1u);
    EXPECT_EQ(yf::test::TimeFieldValue(mp4, mp4Sound[0]), 22050u);
}

INSTANTIATE_TEST_SUITE_P(
    OneBit, DamageSweep,
    ::testing::Values(
        Sweep{"SoundMpgStamps", "sweep-sound.mpg", yf::test::PictureStampFields, false, true},
        Sweep{"SilentMpgFrom1hStamps", "sweep-silent-1h.mpg", yf::test::PictureStampFields, false, true},
        Sweep{"Mp4CompositionOffsets", "sweep-bframes.mp4", yf::test::CompositionOffsetFields, false, true},
        Sweep{"Mp4TimeScaleAndDelta", "sweep.mp4", yf::test::Mp4TimeBaseFields, true, true},
        Sweep{"AviScaleAndRate", "sweep.avi", yf::test::AviTimeFields, true, true},
        Sweep{"Mpg20SoundStamps", "sweep20.mpg", yf::test::SoundStampFields, false, false},
        Sweep{"Ts20SoundStamps", "sweep20.ts", yf::test::SoundStampFields, false, false},
        Sweep{"Asf20SoundTimes", "sweep20.asf", yf::test::SoundStampFields, false, false},
        Sweep{"Mkv20SoundBlockTimes", "sweep20.mkv", yf::test::SoundStampFields, false, false},
        Sweep{"Mkv20Duration", "sweep20.mkv", yf::test::HeaderLengthFields, false, false},
        Sweep{"SilentMkv20Duration", "sweep20-silent.mkv", yf::test::HeaderLengthFields, false, false},
        Sweep{"Mp420MovieDuration", "sweep20.mp4", yf::test::HeaderLengthFields, false, false},
        Sweep{"SilentMp420MovieDuration", "sweep20-silent.mp4", yf::test::HeaderLengthFields, false, false},
        Sweep{"Avi20Lengths", "sweep20.avi", yf::test::HeaderLengthFields, false, false},
        Sweep{"Asf20DurationAndPreroll", "sweep20.asf", yf::test::HeaderLengthFields, false, false},
        Sweep{"Avi20SoundScaleAndRate", "sweep20.avi", yf::test::SoundTimeBaseFields, false, false},
        Sweep{"Mp420SoundTimeScale", "sweep20.mp4", yf::test::SoundTimeBaseFields, false, false},
        Sweep{"Mp420TimeScaleAndDelta", "sweep20.mp4", yf::test::Mp4TimeBaseFields, true, false},
        Sweep{"Avi20ScaleAndRate", "sweep20.avi", yf::test::AviTimeFields, true, false}),
    [](const ::testing::TestParamInfo<Sweep>& info) { return std::string(info.param.name); });

} // namespace damage_sweep
