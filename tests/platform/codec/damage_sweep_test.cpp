// One bit of a movie's times damaged, judged by what a viewer sees and hears. The movies (made at
// build time by tests/support/make_flash_sweep_movies.sh) are 20 s of numbered pictures whose
// bottom band flashes white where the sound beeps, at irregular times, in every container the game
// plays, most with sound and silent. Each field that bears a time (the packets' and blocks' stamps
// of both streams, cluster times, time scales, rates, sample deltas and counts, composition offsets
// and their counts, edit lists, stream starts, header lengths, sample rates, send times, index
// offsets) has bits flipped one at a time, forward and back: of a time, every bit that moves it by
// a picture to 12 s and a few that move it by less or by minutes to hours; of a rate, a scale, a
// count or an offset, every bit that changes it by 1 % to 16 times and a few beyond (SweptBits);
// of a field that asks for it (an FLV's tag times), every bit. Each damaged copy is played on a
// clock stepped from picture to picture (and by a picture while there is sound), its sound read up
// to the clock, and judged against the clean movie's own times (the make script's flash list and
// the clean copy's play, which itself keeps every flash with its beep), never against what the
// decoder makes of the damaged one:
// - outside the stretch of the clean movie the damaged field governs (TimeField::governsFrom and
//   governsTo, a picture either side: a packet's, a block's or a cluster's own stamps only; every
//   other field governs none and is judged over the whole movie), each flash is seen within a
//   picture of its beep being heard, or, in a silent movie, within a picture of its clean time (of
//   its clean time shifted as all the others are, where the damage lies at the movie's start);
// - every picture is shown (a damaged time touches no picture's data);
// - no picture is held more than 10 s longer than in the clean play, and the movie ends within
//   10 s of the clean end.
// A field that neither witness can judge, where FFmpeg's demuxer itself drops or misplaces packets
// and nothing else it reads tells the clean value, is a leftover (kLeftovers), listed with a bound
// for each of its effects: its copies pass within those bounds and fail past them.
// A failure says what a viewer sees, worst first, grouped by field. With YF_SWEEP_KEEP naming a
// folder, each failing damaged file is kept there to be replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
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
using yf::test::TimeField;

constexpr double kFrame = 1.0 / 30.0; // the movies' picture rate
constexpr int kRate = 44100;          // of the decoder's PCM: 16-bit stereo
constexpr double kBytesPerSecond = 4.0 * kRate;
// The most a picture may be held, or the end come, past the clean one: the bound, and a picture for
// what the lengths the file gives make of the last one.
constexpr double kBound = 10.0 + 1.0 / 30.0;
constexpr double kMargin = 2.0;   // played past the clean end and the bound
constexpr int kMaxSteps = 200000; // of the clock: far more than a play takes
constexpr int kFlashPictures = 6; // each flash's pictures
constexpr double kBeep = 0.1;     // each beep's length
constexpr int kPictures = 600;
constexpr double kNoBound = std::numeric_limits<double>::infinity();

// A picture as first shown: the number it shows (-1 none), whether it flashes, and the clock then.
struct Seen {
    int number;
    bool flash;
    double clock;
};

struct Played {
    bool refused = false;
    std::vector<Seen> shown;
    std::vector<double> beeps; // the clock where each beep starts in the PCM read
    double endedAt = -1.0; // the clock when the last picture and sound had been taken; -1: not by the stop
    double stoppedAt = 0.0;
    std::optional<double> pending; // the time of the picture next due when the play stopped
};

// Plays the movie on a stepped clock up to `stopAt` seconds: the sound read up to the clock, the
// due picture taken; the clock goes on to the next picture's time, by a frame at most while there
// is sound to read. A beep starts where the left channel is loud (a quarter of full scale) after
// 20 ms of quiet; the PCM's byte 0 plays at the clock's 0.
Played Play(const std::string& path, double stopAt) {
    Played out;
    auto decoder = MovieDecoder::Open(path, nullptr);
    if (!decoder) {
        out.refused = true;
        return out;
    }
    if (!decoder->Start())
        return out;
    MovieFrame frame;
    std::vector<uint8_t> pcm;
    size_t soundBytes = 0;
    int64_t quiet = kRate;
    double clock = 0.0;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (decoder->TakeFrameAt(clock, &frame, std::chrono::milliseconds(2000))) {
            const yf::test::SweepPicture picture = yf::test::ReadSweepPicture(frame);
            out.shown.push_back(Seen{picture.number, picture.flash, clock});
        }
        const size_t due = static_cast<size_t>(clock * kBytesPerSecond) & ~size_t{3};
        pcm.resize(due > soundBytes ? due - soundBytes : 0);
        const size_t read = decoder->ReadAudio(pcm.data(), pcm.size());
        for (size_t b = 0; b + 3 < read; b += 4) {
            const auto v = static_cast<int16_t>(pcm[b] | pcm[b + 1] << 8);
            if (std::abs(v) >= 8192) {
                if (quiet >= kRate / 50)
                    out.beeps.push_back(static_cast<double>(soundBytes + b) / kBytesPerSecond);
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        soundBytes += read;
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
    return out;
}

// What the clean copy gives the judge: the flashes' times (the make script's list), where each
// clean picture was first shown and how long it stayed, the clean end, and where the clean time 0
// lies in the file's own seconds (its first picture's stamp as FFmpeg reads it).
struct Clean {
    bool sound = false;
    std::vector<double> flashes;
    std::map<int, double> shown, held;
    double end = 0.0;
    double origin = 0.0;
};

// The stamps of one stream's packets FFmpeg reads from a file and keeps (those it marks to be
// discarded never reach a picture or a sample), in its order.
std::vector<double> PacketStamps(const std::string& path, bool sound) {
    std::vector<double> stamps;
    for (const yf::test::ReadPacket& packet : yf::test::ReadFilePackets(path))
        if (packet.audio == sound && !packet.discard)
            stamps.push_back(packet.seconds);
    return stamps;
}

// How long each shown picture stayed: to the next one, or to the end (or where the play stopped,
// or the picture then due).
std::vector<double> Holds(const Played& played) {
    std::vector<double> holds;
    for (size_t i = 0; i < played.shown.size(); ++i) {
        double until = played.endedAt >= 0.0 ? played.endedAt : played.stoppedAt;
        if (i + 1 < played.shown.size())
            until = played.shown[i + 1].clock;
        else if (played.endedAt < 0.0 && played.pending)
            until = std::max(until, *played.pending);
        holds.push_back(until - played.shown[i].clock);
    }
    return holds;
}

// "3 to 7, 12": the numbers as runs.
std::string Runs(const std::vector<int>& numbers, size_t most = 4) {
    std::ostringstream out;
    size_t runs = 0;
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (runs++ == most) {
            out << ", ...";
            break;
        }
        out << (i > 0 ? ", " : "") << numbers[i];
        if (j > i)
            out << " to " << numbers[j];
        i = j + 1;
    }
    return out.str();
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// Pairs the beeps heard with the clean beeps, in order, each heard beep with at most one: the
// pairing with the fewest changes of how late the beeps are heard (a stretch of sound moved) and,
// a little dearer, beeps left unpaired (lost, or a beep's tail heard apart); the clean beeps'
// irregular spacing leaves no other pairing as cheap. Returns the heard beep of each clean one
// (-1 none). Of a sound that beeps far more often than the clean one (noise), the first beeps only
// are paired.
std::vector<int> PairBeeps(const std::vector<double>& heard, const std::vector<double>& clean) {
    constexpr double kSkip = 1.1, kSame = 0.03;
    constexpr size_t kMostHeard = 200;
    const size_t m = std::min(heard.size(), kMostHeard), n = clean.size();
    const double inf = std::numeric_limits<double>::infinity();
    // cost[j][i]: the cheapest pairing whose last pair is heard j with clean i.
    std::vector<std::vector<double>> cost(m, std::vector<double>(n, inf));
    std::vector<std::vector<std::pair<int, int>>> from(m, std::vector<std::pair<int, int>>(n, {-1, -1}));
    for (size_t j = 0; j < m; ++j)
        for (size_t i = 0; i < n; ++i) {
            cost[j][i] = kSkip * static_cast<double>(j + i);
            const double late = heard[j] - clean[i];
            for (size_t pj = 0; pj < j; ++pj)
                for (size_t pi = 0; pi < i; ++pi) {
                    const double step = std::abs(late - (heard[pj] - clean[pi])) > kSame ? 1.0 : 0.0;
                    const double c =
                        cost[pj][pi] + kSkip * static_cast<double>(j - pj - 1 + i - pi - 1) + step;
                    if (c < cost[j][i]) {
                        cost[j][i] = c;
                        from[j][i] = {static_cast<int>(pj), static_cast<int>(pi)};
                    }
                }
        }
    std::vector<int> paired(n, -1);
    double best = kSkip * static_cast<double>(m + n);
    std::pair<int, int> last{-1, -1};
    for (size_t j = 0; j < m; ++j)
        for (size_t i = 0; i < n; ++i)
            if (const double c = cost[j][i] + kSkip * static_cast<double>(m - 1 - j + n - 1 - i); c < best) {
                best = c;
                last = {static_cast<int>(j), static_cast<int>(i)};
            }
    for (std::pair<int, int> at = last; at.first >= 0;
         at = from[static_cast<size_t>(at.first)][static_cast<size_t>(at.second)])
        paired[static_cast<size_t>(at.second)] = at.first;
    return paired;
}

// What a viewer of a damaged play sees that breaks the bound: each thing with how far past its
// bound it came (seconds), and the play in brief.
struct Finding {
    double excess;
    std::string what;
};

// What a damaged play does, measured over the whole movie whatever stretch the field governs: the
// clean pictures never shown, the farthest a flash is seen from its beep (or, silent, from its
// clean time; without bound where a flash is never seen or its beep never heard), how far the end
// lies from the clean end (without bound where it never ends), and the longest a picture is held
// past its clean hold.
struct Effects {
    int lost = 0;
    double offset = 0.0;
    double end = 0.0;
    double hold = 0.0;
};

struct Verdict {
    std::vector<Finding> broken; // worst first
    std::string besides;         // the end, where it moved, when something broke
    Effects effects;
    double worst() const { return broken.empty() ? 0.0 : broken.front().excess; }
};

// The stretch of clean time the field governs, a picture either side: [from, to], empty where
// from > to.
struct Stretch {
    double from, to;
    bool Covers(double a, double b) const { return !(b < from || a > to); }
};

Stretch CleanStretch(const TimeField& field, const Clean& clean) {
    if (std::isnan(field.governsFrom) || std::isnan(field.governsTo))
        return {1.0, 0.0};
    return {field.governsFrom - clean.origin - kFrame, field.governsTo - clean.origin + kFrame};
}

Verdict Judge(const Played& played, const Clean& clean, const Stretch& stretch) {
    Verdict verdict;
    auto& broken = verdict.broken;
    if (played.refused) {
        broken.push_back({kPictures * kFrame, "refused at open: none of its pictures shown"});
        verdict.effects = {static_cast<int>(clean.shown.size()), kNoBound, kNoBound, 0.0};
        return verdict;
    }
    // Each flash: where its first picture shown came, and its beep.
    const size_t n = clean.flashes.size();
    std::vector<double> seen(n, -1.0);
    for (const Seen& s : played.shown)
        for (size_t i = 0; i < n; ++i) {
            const int first = static_cast<int>(std::lround(clean.flashes[i] * 30.0));
            if (s.flash && s.number >= first && s.number < first + kFlashPictures && seen[i] < 0.0)
                seen[i] = s.clock;
        }
    const std::vector<int> paired =
        clean.sound ? PairBeeps(played.beeps, clean.flashes) : std::vector<int>(n, -1);
    // A silent movie whose damage lies at its start may run on from there shifted as a whole: the
    // clock's 0 comes with the first picture shown, and the pictures after the damage keep to their
    // own run of stamps. Its flashes are judged against each other, by how far each lies from the
    // shift of the middle one.
    double shift = 0.0;
    if (!clean.sound && stretch.Covers(0.0, 0.0)) {
        std::vector<double> offsets;
        for (size_t i = 0; i < n; ++i)
            if (seen[i] >= 0.0 && !stretch.Covers(clean.flashes[i], clean.flashes[i] + kBeep))
                offsets.push_back(seen[i] - clean.flashes[i]);
        if (!offsets.empty()) {
            std::nth_element(offsets.begin(),
                             offsets.begin() + static_cast<std::ptrdiff_t>(offsets.size() / 2),
                             offsets.end());
            shift = offsets[offsets.size() / 2];
        }
        if (std::abs(shift) > kFrame)
            verdict.besides = "the pictures after the damaged start " + Seconds(std::abs(shift)) +
                              (shift > 0 ? " late" : " early") + " throughout";
    }
    // The flashes outside the stretch, each judged: never seen, its beep never heard, or how far it
    // is seen from its beep (or its clean time); each run of flashes alike is told as one.
    enum Kind { InStretch, NotSeen, NotHeard, Apart, InStep };
    struct Flash {
        Kind kind = InStep;
        double apart = 0.0, picturesLate = 0.0, soundLate = 0.0;
    };
    std::vector<Flash> flashes(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = clean.flashes[i];
        Flash& f = flashes[i];
        const bool judged = seen[i] >= 0.0 && (!clean.sound || paired[i] >= 0);
        const double heard = !judged       ? 0.0
                             : clean.sound ? played.beeps[static_cast<size_t>(paired[i])]
                                           : t + shift;
        verdict.effects.offset =
            std::max(verdict.effects.offset, judged ? std::abs(seen[i] - heard) : kNoBound);
        if (stretch.Covers(t, t + kBeep))
            f.kind = InStretch;
        else if (seen[i] < 0.0)
            f.kind = NotSeen;
        else if (!judged)
            f.kind = NotHeard;
        else
            f = {std::abs(seen[i] - heard) <= kFrame + 1e-6 ? InStep : Apart, seen[i] - heard, seen[i] - t,
                 heard - t};
    }
    const auto flashNames = [&](size_t a, size_t b) {
        return a == b ? "flash " + std::to_string(a + 1) + " (" + Seconds(clean.flashes[a]) + ")"
                      : "flashes " + std::to_string(a + 1) + " to " + std::to_string(b + 1) + " (" +
                            Seconds(clean.flashes[a]) + " to " + Seconds(clean.flashes[b]) + ")";
    };
    // "0.57 s", or "0.57 to 1.29 s"; and the stretch of the clean movie the flashes span.
    const auto range = [](double low, double high) {
        return std::abs(high - low) < 0.01
                   ? Seconds(high)
                   : Seconds(low).substr(0, Seconds(low).size() - 2) + " to " + Seconds(high);
    };
    for (size_t a = 0; a < n;) {
        size_t b = a;
        while (b + 1 < n && flashes[b + 1].kind == flashes[a].kind)
            ++b;
        const Kind kind = flashes[a].kind;
        const std::string names = flashNames(a, b);
        const bool one = a == b;
        if (kind == NotSeen)
            broken.push_back({1.0, names + " never seen"});
        else if (kind == NotHeard)
            broken.push_back({1.0, names + (one ? ": its beep" : ": their beeps") + " never heard"});
        else if (kind == Apart) {
            double low = 0.0, high = 0.0, most = 0.0;
            std::vector<double> pictures, sound;
            for (size_t i = a; i <= b; ++i) {
                const double apart = std::abs(flashes[i].apart);
                low = i == a ? apart : std::min(low, apart);
                high = std::max(high, apart);
                most = std::max(most, apart);
                pictures.push_back(flashes[i].picturesLate);
                sound.push_back(flashes[i].soundLate);
            }
            std::ostringstream what;
            what << names << " seen " << range(low, high) << (flashes[a].apart > 0 ? " after " : " before ")
                 << (clean.sound ? (one ? "its beep" : "their beeps")
                                 : (one ? "its clean time" : "their clean times"));
            // Which stream left its clean time: told where it did by more than a picture.
            const auto stream = [&](const char* name, const std::vector<double>& late) {
                const auto [lo, hi] = std::minmax_element(late.begin(), late.end());
                const double far = std::abs(*lo) > std::abs(*hi) ? *lo : *hi;
                if (std::abs(far) <= kFrame)
                    return;
                what << "; the " << name
                     << (one ? " at " + Seconds(clean.flashes[a])
                             : " from " + Seconds(clean.flashes[a]) +
                                   (b + 1 == n ? " on" : " to " + Seconds(clean.flashes[b])))
                     << (std::string(name) == "sound" ? " is " : " are ")
                     << range(std::min(std::abs(*lo), std::abs(*hi)), std::max(std::abs(*lo), std::abs(*hi)))
                     << (far > 0 ? " late" : " early");
            };
            if (clean.sound) {
                stream("pictures", pictures);
                stream("sound", sound);
            }
            broken.push_back({most - kFrame, what.str()});
        }
        a = b + 1;
    }
    // Every picture shown.
    std::map<int, bool> shown;
    for (const Seen& s : played.shown)
        shown[s.number] = true;
    std::vector<int> missing;
    for (const auto& [number, at] : clean.shown)
        if (!shown.count(number))
            missing.push_back(number);
    verdict.effects.lost = static_cast<int>(missing.size());
    if (!missing.empty())
        broken.push_back({static_cast<double>(missing.size()) * kFrame,
                          std::to_string(missing.size()) + " of the " + std::to_string(clean.shown.size()) +
                              " pictures never shown (" + Runs(missing) + ")"});
    // No picture held 10 s longer than in the clean play (the longest told).
    const std::vector<double> holds = Holds(played);
    std::optional<Finding> hold;
    for (size_t i = 0; i < holds.size(); ++i) {
        const auto c = clean.held.find(played.shown[i].number);
        const double cleanHeld = c != clean.held.end() ? c->second : kFrame;
        const double excess = holds[i] - cleanHeld - kBound;
        verdict.effects.hold = std::max(verdict.effects.hold, holds[i] - cleanHeld);
        if (excess > 0.0 && (!hold || excess > hold->excess))
            hold = Finding{excess, "picture " + std::to_string(played.shown[i].number) + " held " +
                                       Seconds(holds[i]) + " from " + Seconds(played.shown[i].clock)};
    }
    if (hold)
        broken.push_back(*hold);
    // The end within 10 s of the clean end.
    verdict.effects.end = played.endedAt < 0.0 ? kNoBound : std::abs(played.endedAt - clean.end);
    if (played.endedAt < 0.0) {
        broken.push_back(
            {played.stoppedAt - clean.end - kBound,
             "still playing at " + Seconds(played.stoppedAt) + " (clean end " + Seconds(clean.end) + ")"});
    } else {
        const double late = played.endedAt - clean.end;
        if (std::abs(late) > kBound)
            broken.push_back({std::abs(late) - kBound,
                              "ends " + Seconds(std::abs(late)) + (late > 0 ? " late" : " early")});
        else if (std::abs(late) > kFrame)
            verdict.besides += (verdict.besides.empty() ? "ends " : "; ends ") + Seconds(std::abs(late)) +
                               (late > 0 ? " late" : " early");
    }
    broken.erase(
        std::remove_if(broken.begin(), broken.end(), [](const Finding& f) { return f.excess <= 1e-6; }),
        broken.end());
    std::stable_sort(broken.begin(), broken.end(),
                     [](const Finding& a, const Finding& b) { return a.excess > b.excess; });
    return verdict;
}

std::string Told(const Verdict& verdict) {
    std::string told;
    for (const Finding& f : verdict.broken)
        told += (told.empty() ? "" : "; ") + f.what;
    if (!verdict.besides.empty())
        told += "; " + verdict.besides;
    return told;
}

// The fields that neither witness can judge: FFmpeg's demuxer itself drops or misplaces packets
// by them before the decoder sees one, and nothing else it reads tells the clean value. Each is
// listed with why, and with the most of each effect a damaged copy of it may have (the judge's
// own bound where that is more: a picture's offset, 10 s of end and hold, no picture lost); a
// copy passes where every effect lies within, and fails past. A flash never seen or a beep never
// heard, or a play that never ends, is an effect without bound, which kNoBound alone admits.
struct Leftover {
    const char* movie; // a movie's name, or "" every movie
    const char* field;
    const char* reason;
    int lost;      // pictures never shown
    double offset; // seconds between a flash and its beep
    double end;    // seconds early or late
    double hold;   // seconds a picture is held past its clean hold
};
const std::vector<Leftover> kLeftovers = {
    // The movie header's time scale times the movie's length, each track's and each edit's alike,
    // and nothing else: the edits all shorten together, and FFmpeg's demuxer leaves out the
    // packets past them before the decoder reads one. A trim's edit may end before its media.
    {"", "mvhd time scale", "scales the movie's length and every edit alike", 565, kNoBound, 18.9, 0.0},
    // Less than a picture of media time: the first picture falls before the edit, as it does
    // before a trim's start, and FFmpeg leaves it out.
    {"", "video elst media time", "moves the edit by less than a picture", 1, 0.05, 0.0, 0.0},
    // One tick slower (0.2 %) lies within what the pace's witnesses agree on; the last picture
    // falls past the edit's end, and FFmpeg leaves it out.
    {"", "video first stts entry's delta", "one tick is within the pace's agreement", 1, 0.05, 0.0, 0.0},
    // A composition offset moves a picture within the span a decoder reorders (two or three
    // pictures), where the pictures of every B-frame movie lie too; past a damaged count FFmpeg
    // reads the bytes after the table as offsets.
    {"", "ctts entry count", "offsets within a decoder's reordering", 1, 0.11, 0.11, 0.11},
    {"", "first ctts entry's count", "offsets within a decoder's reordering", 1, 0.11, 0.11, 0.11},
    {"", "second ctts entry's count", "offsets within a decoder's reordering", 1, 0.11, 0.11, 0.11},
    {"", "middle ctts entry's count", "offsets within a decoder's reordering", 1, 0.11, 0.11, 0.11},
    {"", "first ctts entry's offset", "offsets within a decoder's reordering", 1, 0.05, 0.05, 0.05},
    // Several pictures to a PES: FFmpeg counts the pictures after a stamped one on from its
    // stamp, and a stamp moved by less than MPEG-PS's own spread of picture against sound in the
    // file (+0.05 to +0.71 s) and by no more than a decoder reorders is in step by both witnesses.
    {"flash-sweep-64x48.mpg", "first picture's PTS", "within the byte order's spread", 0, 0.2, 0.2, 0.05},
    {"flash-sweep-64x48.mpg", "second picture's PTS", "within the byte order's spread", 0, 0.1, 0.1, 0.1},
    {"flash-sweep-320x240.mpg", "first picture's PTS", "within the byte order's spread", 0, 0.2, 0.2, 0.05},
    {"flash-sweep-320x240.mpg", "second picture's PTS", "within the byte order's spread", 0, 0.4, 0.4, 0.4},
    {"flash-sweep-320x240.mpg", "second picture's DTS", "within the byte order's spread", 0, 0.9, 0.9, 0.5},
    // WMA's decoder sizes its frames by the sample rate's class and its tables by the byte rate:
    // at 22050 and 44100 Hz the packets decode to the same times, so neither the stamps nor the
    // pictures tell the two apart, and at a damaged byte rate it refuses most packets at every
    // rate; no other field of the file gives either.
    {"flash-sweep.asf", "audio stream properties' nSamplesPerSec", "a WMA rate's class is not told by times",
     0, 4.8, 0.1, 0.0},
    {"flash-sweep.asf", "audio stream properties' nAvgBytesPerSec", "WMA decodes nothing at it", 217,
     kNoBound, 7.5, 0.0},
};

const Leftover* FindLeftover(const std::vector<Leftover>& leftovers, const std::string& movie,
                             const std::string& field) {
    for (const Leftover& l : leftovers)
        if ((l.movie[0] == 0 || movie == l.movie) && field == l.field)
            return &l;
    return nullptr;
}

// Whether each effect lies within the leftover's bound, or the judge's own.
bool WithinBounds(const Effects& effects, const Leftover& leftover) {
    return effects.lost <= leftover.lost && effects.offset <= std::max(leftover.offset, kFrame + 1e-6) &&
           effects.end <= std::max(leftover.end, kBound) && effects.hold <= std::max(leftover.hold, kBound);
}

// "4 pictures lost, flashes up to 0.12 s off, the end 1.20 s off, a picture held 0.50 s longer".
std::string Did(const Effects& effects) {
    const auto bounded = [](double s) {
        return std::isfinite(s) ? Seconds(s) : std::string("without bound");
    };
    return std::to_string(effects.lost) + " pictures lost, flashes up to " + bounded(effects.offset) +
           " off, the end " + bounded(effects.end) + " off, a picture held " + Seconds(effects.hold) +
           " longer";
}

constexpr double kHour = 3600.0;

// The bits of a field the sweep flips, for each direction (a bit set moves it back, a bit clear
// forward). Of a time: every bit that moves it by a picture to 12 s, of those that move it by
// less the lowest, of those that move it by more up to an hour the lowest and the highest, and of
// those that move it by more than an hour (or to no number) the lowest. Of a rate, a scale, a
// count or an offset alike: every bit that changes it by 1 % to 16 times, of those that change it
// by less the lowest, of those that change it by more (or to no number or 0) the lowest. Of a
// field that asks for them all (TimeField::everyBit), every bit.
std::vector<int> SweptBits(const std::vector<uint8_t>& file, const TimeField& field) {
    if (field.everyBit) {
        std::vector<int> all(static_cast<size_t>(field.bits));
        for (int bit = 0; bit < field.bits; ++bit)
            all[static_cast<size_t>(bit)] = bit;
        return all;
    }
    const bool isTime = field.unit > 0.0;
    const auto value = [&](const std::vector<uint8_t>& bytes) {
        if (isTime)
            return yf::test::TimeFieldSeconds(bytes, field);
        if (field.kind != TimeField::BigEndianFloat)
            return static_cast<double>(yf::test::TimeFieldValue(bytes, field));
        TimeField asTime = field;
        asTime.unit = 1.0;
        return yf::test::TimeFieldSeconds(bytes, asTime);
    };
    const double clean = value(file);
    // Each band, by direction: the lowest bit in it and the highest, or every bit of the bands
    // swept whole.
    std::map<std::pair<int, bool>, std::pair<int, int>> bands;
    std::vector<int> bits;
    for (int bit = 0; bit < field.bits; ++bit) {
        std::vector<uint8_t> damaged = file;
        yf::test::FlipTimeFieldBit(&damaged, field, bit);
        const double moved = value(damaged);
        int band = 0;
        if (isTime) {
            const double by = std::abs(moved - clean);
            band = !std::isfinite(by) ? 5
                   : by < kFrame      ? 0
                   : by <= 0.5        ? 1
                   : by <= 3          ? 2
                   : by <= 12         ? 3
                   : by <= kHour      ? 4
                                      : 5;
        } else {
            const double by = std::abs(std::log2(moved / clean));
            band = !std::isfinite(by) ? 5 : by < 0.0145 ? 0 : by <= 0.14 ? 1 : by <= 1 ? 2 : by <= 4 ? 3 : 5;
        }
        if (band >= 1 && band <= 3)
            bits.push_back(bit);
        const auto key = std::make_pair(band, moved > clean);
        const auto found = bands.find(key);
        if (found == bands.end())
            bands[key] = {bit, bit};
        else
            found->second.second = bit;
    }
    for (const auto& [key, lowHigh] : bands) {
        bits.push_back(lowHigh.first);
        if (key.first == 4)
            bits.push_back(lowHigh.second);
    }
    std::sort(bits.begin(), bits.end());
    bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
    return bits;
}

// What a flipped bit does to the field: "+1.46 s", "22050 -> 22051".
std::string Change(const std::vector<uint8_t>& file, const TimeField& field, int bit) {
    std::vector<uint8_t> damaged = file;
    yf::test::FlipTimeFieldBit(&damaged, field, bit);
    std::ostringstream out;
    if (field.unit > 0.0) {
        const double by =
            yf::test::TimeFieldSeconds(damaged, field) - yf::test::TimeFieldSeconds(file, field);
        out << (by >= 0 ? "+" : "-") << Seconds(std::abs(by));
    } else if (field.kind == TimeField::BigEndianFloat) {
        TimeField asTime = field;
        asTime.unit = 1.0;
        out << yf::test::TimeFieldSeconds(file, asTime) << " -> "
            << yf::test::TimeFieldSeconds(damaged, asTime);
    } else {
        out << yf::test::TimeFieldValue(file, field) << " -> " << yf::test::TimeFieldValue(damaged, field);
    }
    return out.str();
}

// The name a kept damaged file goes by: the movie's, the field's and the bit's
// ("flash-sweep-first-sound-packets-pts-bit30.ts").
std::string KeptName(const std::string& movie, const std::string& field, int bit) {
    const size_t dot = movie.rfind('.');
    std::string name = movie.substr(0, dot) + "-";
    for (const char c : field)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ')
            name += '-';
    return name + "-bit" + std::to_string(bit) + movie.substr(dot);
}

// The clean copy's play, once a movie in each process (the sweeps of one movie share it).
// The times of the sweep movies' flashes, as their make script lists them.
std::vector<double> FlashTimes() {
    std::vector<double> times;
    for (const yf::test::Flash& flash : yf::test::ReadFlashMovie("flash-sweep").flashes)
        times.push_back(flash.time);
    return times;
}

const Clean& CleanOf(const std::string& movie, std::string* faults) {
    static std::mutex s_mutex;
    static std::map<std::string, std::pair<Clean, std::string>> s_clean;
    std::lock_guard lock(s_mutex);
    if (const auto found = s_clean.find(movie); found != s_clean.end()) {
        *faults = found->second.second;
        return found->second.first;
    }
    const std::string path = yf::test::BuiltFlashMovie(movie);
    Clean clean;
    clean.sound = movie.find("-silent.") == std::string::npos;
    clean.flashes = FlashTimes();
    const std::vector<double> stamps = PacketStamps(path, false);
    clean.origin = stamps.empty() ? 0.0 : *std::min_element(stamps.begin(), stamps.end());
    const Played played = Play(path, 60.0);
    const std::vector<double> holds = Holds(played);
    for (size_t i = 0; i < played.shown.size(); ++i)
        if (!clean.shown.count(played.shown[i].number)) {
            clean.shown[played.shown[i].number] = played.shown[i].clock;
            clean.held[played.shown[i].number] = holds[i];
        }
    clean.end = played.endedAt;
    // The clean play is judged as a damaged one whose damage governs nothing; it must show every
    // picture and end.
    Verdict verdict = Judge(played, clean, Stretch{1.0, 0.0});
    std::string told = Told(verdict);
    if (static_cast<int>(clean.shown.size()) != kPictures || played.endedAt < 0.0)
        told += "; " + std::to_string(clean.shown.size()) + " pictures shown, ended at " +
                Seconds(played.endedAt);
    if (!verdict.broken.empty() || static_cast<int>(clean.shown.size()) != kPictures || played.endedAt < 0.0)
        *faults = told;
    return s_clean.emplace(movie, std::make_pair(clean, *faults)).first->second.first;
}

struct Sweep {
    const char* movie; // in the build's tests/flash_movies
    const char* group;
    std::vector<TimeField> (*fields)(const std::vector<uint8_t>& file);
};

void PrintTo(const Sweep& sweep, std::ostream* out) {
    *out << sweep.movie << " " << sweep.group;
}

class DamageSweep : public ::testing::TestWithParam<Sweep> {
protected:
    // Hundreds of damaged files: FFmpeg's own lines about each are not wanted.
    static void SetUpTestSuite() { yf::codec::ShowCodecLibraryMessages(false); }

    yf::test::TempDir m_dir;
};

TEST_P(DamageSweep, OneBitKeepsEachFlashWithItsBeepAndEveryPictureShown) {
    yf::test::HangGuard guard(std::chrono::seconds(300), "sweeping one-bit damage over a movie's times");
    const Sweep& sweep = GetParam();
    const std::string path = yf::test::BuiltFlashMovie(sweep.movie);
    const std::vector<uint8_t> bytes = yf::test::ReadWholeFile(path);
    ASSERT_FALSE(bytes.empty()) << "the flash sweep's movies are not built: " << path;
    ASSERT_EQ(FlashTimes().size(), 12u);
    const std::vector<TimeField> fields = sweep.fields(bytes);
    ASSERT_FALSE(fields.empty()) << "no " << sweep.group << " field found in " << path;
    std::string faults;
    const Clean& clean = CleanOf(sweep.movie, &faults);
    EXPECT_EQ(faults, "") << sweep.movie << " clean plays out of step: the sweep judges its damaged copies "
                          << "against the make script's flash times all the same";
    const double stopAt = std::max(clean.end, 20.0) + kBound + kMargin;
    const std::string name = "damaged" + std::string(sweep.movie).substr(std::string(sweep.movie).rfind('.'));
    const std::string keep = yf::test::EnvOr("YF_SWEEP_KEEP", "");

    struct FieldFailures {
        double worst = 0.0;
        int files = 0;
        std::vector<std::pair<double, std::string>> bits;
    };
    std::vector<FieldFailures> failing(fields.size());
    std::vector<std::vector<std::string>> leftovers(fields.size());
    int files = 0, passed = 0, failed = 0, excused = 0;
    for (size_t f = 0; f < fields.size(); ++f) {
        const TimeField& field = fields[f];
        const Stretch stretch = CleanStretch(field, clean);
        const Leftover* leftover = FindLeftover(kLeftovers, sweep.movie, field.name);
        for (const int bit : SweptBits(bytes, field)) {
            std::vector<uint8_t> damaged = bytes;
            yf::test::FlipTimeFieldBit(&damaged, field, bit);
            m_dir.Write(name, damaged);
            const Played played = Play(m_dir.File(name), stopAt);
            ++files;
            ++failing[f].files;
            const Verdict verdict = Judge(played, clean, stretch);
            const std::string change =
                "bit " + std::to_string(bit) + " (" + Change(bytes, field, bit) + "): ";
            // A leftover's copy, whatever it does, is told by its effects against the bounds.
            const bool within = leftover != nullptr && WithinBounds(verdict.effects, *leftover);
            if (leftover != nullptr)
                leftovers[f].push_back(change + Did(verdict.effects) +
                                       (within ? ", within its bounds" : ", past its bounds"));
            if (verdict.broken.empty() || within) {
                ++(verdict.broken.empty() ? passed : excused);
                continue;
            }
            std::string what = change + Told(verdict);
            if (leftover != nullptr)
                what += "; past the leftover's bounds: " + Did(verdict.effects);
            ++failed;
            failing[f].worst = std::max(failing[f].worst, verdict.worst());
            failing[f].bits.emplace_back(verdict.worst(), what);
            if (!keep.empty()) {
                std::filesystem::create_directories(keep);
                std::ofstream out(keep + "/" + KeptName(sweep.movie, field.name, bit), std::ios::binary);
                out.write(reinterpret_cast<const char*>(damaged.data()),
                          static_cast<std::streamsize>(damaged.size()));
                EXPECT_TRUE(out.good()) << "cannot keep a damaged file in " << keep;
            }
        }
    }
    std::printf("sweep %s %s: %zu fields, %d files, %d passed, %d failed, %d leftovers\n", sweep.movie,
                sweep.group, fields.size(), files, passed, failed, excused);
    const auto stretchText = [&](const TimeField& field) {
        const Stretch s = CleanStretch(field, clean);
        if (s.from > s.to)
            return std::string("governs no stretch");
        return "governs " + Seconds(s.from + kFrame) + " to " + Seconds(s.to - kFrame);
    };
    for (size_t f = 0; f < fields.size(); ++f)
        for (const std::string& what : leftovers[f])
            std::printf("  leftover %s, %s: %s\n", sweep.movie, fields[f].name.c_str(), what.c_str());
    std::vector<size_t> order;
    for (size_t f = 0; f < fields.size(); ++f)
        if (!failing[f].bits.empty())
            order.push_back(f);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return failing[a].worst > failing[b].worst; });
    for (const size_t f : order) {
        auto& bits = failing[f].bits;
        std::stable_sort(bits.begin(), bits.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::ostringstream told;
        told << sweep.movie << ", " << fields[f].name << " (" << stretchText(fields[f])
             << "): " << bits.size() << " of " << failing[f].files << " damaged copies fail";
        for (const auto& [excess, what] : bits)
            told << "\n  " << what;
        ADD_FAILURE() << told.str();
    }
}

using yf::test::ClusterTimeFields;
using yf::test::CompositionCountFields;
using yf::test::CompositionOffsetFields;
using yf::test::EditListFields;
using yf::test::HeaderLengthFields;
using yf::test::IndexFields;
using yf::test::PictureStampFields;
using yf::test::SampleRateFields;
using yf::test::SendTimeFields;
using yf::test::SoundStampFields;
using yf::test::StreamStartFields;
using yf::test::TimeBaseFields;

// Each movie with the groups of its fields.
std::vector<Sweep> Sweeps() {
    std::vector<Sweep> sweeps;
    const auto add = [&](const char* movie,
                         std::initializer_list<std::pair<const char*, decltype(Sweep::fields)>> groups) {
        for (const auto& [group, fields] : groups)
            sweeps.push_back({movie, group, fields});
    };
    const std::pair<const char*, decltype(Sweep::fields)> sound{"SoundStamps", SoundStampFields},
        pictures{"PictureStamps", PictureStampFields}, lengths{"HeaderLengths", HeaderLengthFields},
        bases{"TimeBases", TimeBaseFields}, edits{"EditLists", EditListFields},
        clusters{"ClusterTimes", ClusterTimeFields}, rates{"SampleRates", SampleRateFields},
        sends{"SendTimes", SendTimeFields}, index{"Index", IndexFields},
        offsets{"CompositionOffsets", CompositionOffsetFields},
        counts{"CompositionCounts", CompositionCountFields}, starts{"StreamStarts", StreamStartFields};
    add("flash-sweep.mpg", {sound, pictures});
    add("flash-sweep-silent.mpg", {pictures});
    add("flash-sweep-64x48.mpg", {pictures});
    add("flash-sweep-320x240.mpg", {pictures});
    add("flash-sweep.ts", {sound, pictures});
    add("flash-sweep-silent.ts", {pictures});
    for (const char* movie :
         {"flash-sweep.mp4", "flash-sweep-silent.mp4", "flash-sweep.mov", "flash-sweep-silent.mov"})
        add(movie, {lengths, bases, edits});
    add("flash-sweep-h264.mp4", {offsets, counts});
    add("flash-sweep-h264-silent.mp4", {offsets, counts});
    for (const char* movie : {"flash-sweep.mkv", "flash-sweep.webm"})
        add(movie, {sound, pictures, clusters, lengths, bases, rates});
    for (const char* movie : {"flash-sweep-silent.mkv", "flash-sweep-silent.webm"})
        add(movie, {pictures, clusters, lengths, bases});
    add("flash-sweep-pcm.mkv", {rates});
    for (const char* movie : {"flash-sweep.avi", "flash-sweep-pcm.avi", "flash-sweep-mp3.avi"})
        add(movie, {index, lengths, bases, rates, starts});
    add("flash-sweep-silent.avi", {index, lengths, bases, starts});
    add("flash-sweep.asf", {sound, pictures, lengths, rates, sends});
    add("flash-sweep-silent.asf", {pictures, lengths, sends});
    add("flash-sweep.flv", {sound, pictures, lengths, bases});
    add("flash-sweep-silent.flv", {pictures, lengths, bases});
    return sweeps;
}

// "mpg_SoundStamps", "silent_mp4_EditLists", "h264_silent_mp4_CompositionOffsets".
std::string SweepName(const ::testing::TestParamInfo<Sweep>& info) {
    std::string movie = info.param.movie;
    movie = movie.substr(std::strlen("flash-sweep"));
    std::string name;
    for (const char c : movie)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    const size_t dot = movie.rfind('.');
    // The container first: "silent.mpg" -> "mpg_silent".
    std::string kind = name.substr(0, name.rfind('_'));
    std::string container = movie.substr(dot + 1);
    return container + (kind.empty() || kind == container ? "" : "_" + kind) + "_" + info.param.group;
}

INSTANTIATE_TEST_SUITE_P(Movies, DamageSweep, ::testing::ValuesIn(Sweeps()), SweepName);

// The judge on made-up plays of the sweep's clean movie: in step, it finds nothing; the sound
// moved from a flash on, it tells the flashes from there as one run, unless the damaged stretch
// covers them; pictures lost, one held 12 s and the rest 12 s late, it tells each, worst first.
// The sweep's clean movie as played, and a play of it in step.
std::pair<Clean, Played> MadeUpPlay() {
    Clean clean;
    clean.sound = true;
    clean.flashes = {0.4, 1.6,  10.0 / 3, 4.4,        98.0 / 15,  119.0 / 15,
                     9.8, 10.8, 13.2,     217.0 / 15, 241.0 / 15, 271.0 / 15};
    Played played;
    for (int n = 0; n < kPictures; ++n) {
        const double t = n / 30.0;
        clean.shown[n] = t;
        clean.held[n] = kFrame;
        bool flash = false;
        for (const double f : clean.flashes)
            flash = flash || (n >= std::lround(f * 30) && n < std::lround(f * 30) + kFlashPictures);
        played.shown.push_back({n, flash, t});
    }
    clean.end = played.endedAt = 20.0;
    played.beeps = clean.flashes;
    return {clean, played};
}

// Of the play in step: picture 100 lost, picture 301 held 12 s, those after it lost up to 310
// and the rest 12 s late.
void LoseAndHold(Played* played) {
    played->shown.erase(played->shown.begin() + 100);
    played->shown[300].clock = 10.0;
    played->shown.erase(played->shown.begin() + 301, played->shown.begin() + 310);
    played->shown[301].clock = 22.0;
    for (size_t i = 302; i < played->shown.size(); ++i)
        played->shown[i].clock += 12.0;
    played->endedAt = 32.0;
}

TEST(SweepJudge, TellsWhatAViewerSees) {
    auto [clean, played] = MadeUpPlay();
    const Stretch none{1.0, 0.0};
    EXPECT_EQ(Told(Judge(played, clean, none)), "");

    for (size_t i = 4; i < played.beeps.size(); ++i)
        played.beeps[i] += 1.46;
    EXPECT_EQ(Told(Judge(played, clean, none)), "flashes 5 to 12 (6.53 s to 18.07 s) seen 1.46 s before "
                                                "their beeps; the sound from 6.53 s on is 1.46 s late");
    EXPECT_EQ(Told(Judge(played, clean, Stretch{6.0, 20.0})), "");

    played.beeps = clean.flashes;
    LoseAndHold(&played);
    EXPECT_EQ(Told(Judge(played, clean, Stretch{5.0, 12.0})),
              "flashes 9 to 12 (13.20 s to 18.07 s) seen 12.00 s after their beeps; the pictures from 13.20 "
              "s on are "
              "12.00 s late; ends 12.00 s late; picture 301 held 12.00 s from 10.00 s; 10 of the 600 "
              "pictures never "
              "shown (100, 302 to 310)");
}

// A leftover's copy is held to the bounds listed for its effects, measured over the whole movie
// whatever stretch its field governs: within each (or the judge's own bound, where that is more)
// it passes, past any it fails; a flash never seen passes no bound but kNoBound.
TEST(SweepJudge, HoldsALeftoverToItsBounds) {
    auto [clean, played] = MadeUpPlay();
    const Stretch none{1.0, 0.0};
    const Effects inStep = Judge(played, clean, none).effects;
    EXPECT_EQ(inStep.lost, 0);
    EXPECT_LE(inStep.offset, 1e-9);
    EXPECT_LE(inStep.end, 1e-9);
    EXPECT_LE(inStep.hold, 1e-9);

    LoseAndHold(&played);
    const Effects effects = Judge(played, clean, Stretch{5.0, 12.0}).effects;
    EXPECT_EQ(effects.lost, 10);
    EXPECT_NEAR(effects.offset, 12.0, 1e-6);
    EXPECT_NEAR(effects.end, 12.0, 1e-6);
    EXPECT_NEAR(effects.hold, 12.0 - kFrame, 1e-6);
    EXPECT_EQ(Did(effects), "10 pictures lost, flashes up to 12.00 s off, the end 12.00 s off, a picture "
                            "held 11.97 s longer");
    struct Case {
        Leftover bounds;
        bool within;
    };
    const Case cases[] = {
        {{"", "f", "", 10, 12.01, 12.01, 12.0}, true},
        {{"", "f", "", 9, 12.0, 12.0, 12.0}, false},
        {{"", "f", "", 10, 11.9, 12.0, 12.0}, false},
        {{"", "f", "", 10, 12.0, 11.9, 12.0}, false},
        {{"", "f", "", 10, 12.0, 12.0, 11.9}, false},
        {{"", "f", "", 10, kNoBound, kNoBound, kNoBound}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithinBounds(effects, c.bounds), c.within)
            << c.bounds.lost << " lost, " << c.bounds.offset << " s off, end " << c.bounds.end << " s, hold "
            << c.bounds.hold << " s";
    // The judge's own bounds where the leftover's are less.
    EXPECT_TRUE(WithinBounds(inStep, Leftover{"", "f", "", 0, 0.0, 0.0, 0.0}));

    // The fifth flash's pictures never shown.
    auto [clean2, unseen] = MadeUpPlay();
    for (Seen& s : unseen.shown)
        if (s.number >= 196 && s.number < 202)
            s.flash = false;
    const Effects never = Judge(unseen, clean2, none).effects;
    EXPECT_FALSE(std::isfinite(never.offset));
    EXPECT_FALSE(WithinBounds(never, Leftover{"", "f", "", 0, 1000.0, 0.0, 0.0}));
    EXPECT_TRUE(WithinBounds(never, Leftover{"", "f", "", 0, kNoBound, 0.0, 0.0}));
    // The list names a field of one movie or of all.
    const std::vector<Leftover> list = {{"flash-sweep.mp4", "mvhd time scale", "", 0, 0.0, 0.0, 0.0},
                                        {"", "video mdhd time scale", "", 0, 0.0, 0.0, 0.0}};
    EXPECT_EQ(FindLeftover(list, "flash-sweep.mp4", "mvhd time scale"), &list[0]);
    EXPECT_EQ(FindLeftover(list, "flash-sweep.mov", "mvhd time scale"), nullptr);
    EXPECT_EQ(FindLeftover(list, "flash-sweep.mov", "video mdhd time scale"), &list[1]);
}

// The fields the sweep damages hold what their names say. A stamp (a packet's, a block's, a
// cluster's, a ctts entry's), moved by a second or more, moves packets of its own streams as FFmpeg
// reads the file, no packet of another, and only packets whose clean times lie in the stretch it
// governs; the first governs from its streams' first packet. A header's length gives the movie's 20 s, a time
// base or a rate the movie's own, a send time a time within the movie, an index entry's offset a chunk of its
// own stream.
class SweepFields : public ::testing::Test {
protected:
    static void SetUpTestSuite() { yf::codec::ShowCodecLibraryMessages(false); }
    static std::vector<uint8_t> Movie(const std::string& name) {
        return yf::test::ReadWholeFile(yf::test::BuiltFlashMovie(name));
    }

    yf::test::TempDir m_dir;
};

TEST_F(SweepFields, StampsMoveTheirOwnPacketsWithinTheirStretch) {
    const std::pair<const char*, std::vector<decltype(Sweep::fields)>> movies[] = {
        {"flash-sweep.mpg", {SoundStampFields, PictureStampFields}},
        {"flash-sweep-silent.mpg", {PictureStampFields}},
        {"flash-sweep-64x48.mpg", {SoundStampFields, PictureStampFields}},
        {"flash-sweep-320x240.mpg", {SoundStampFields, PictureStampFields}},
        {"flash-sweep.ts", {SoundStampFields, PictureStampFields}},
        {"flash-sweep-h264.mp4", {CompositionOffsetFields}},
        {"flash-sweep.mkv", {SoundStampFields, PictureStampFields, ClusterTimeFields}},
        {"flash-sweep.webm", {SoundStampFields, PictureStampFields, ClusterTimeFields}},
        {"flash-sweep.asf", {SoundStampFields, PictureStampFields}},
        {"flash-sweep.flv", {SoundStampFields, PictureStampFields}}};
    for (const auto& [movie, groups] : movies) {
        const std::vector<uint8_t> bytes = Movie(movie);
        ASSERT_FALSE(bytes.empty()) << "the flash sweep's movies are not built";
        const std::vector<yf::test::ReadPacket> clean =
            yf::test::ReadFilePackets(yf::test::BuiltFlashMovie(movie));
        for (const auto fields : groups) {
            const std::vector<TimeField> found = fields(bytes);
            // First, second, middle and last; of a stamp and its DTS where the packets bear one
            // (fewer where fewer bear one).
            EXPECT_TRUE(found.size() >= 4 && found.size() <= 8) << movie << ": " << found.size() << " fields";
            for (const TimeField& field : found) {
                SCOPED_TRACE(std::string(movie) + ", " + field.name);
                // An FLV's tag times are swept in every bit; other stamps in a choice of them.
                const bool flv = std::string(movie).ends_with(".flv");
                EXPECT_EQ(field.everyBit, flv);
                if (flv) {
                    EXPECT_EQ(SweptBits(bytes, field).size(), static_cast<size_t>(field.bits));
                }
                // The first governs from its streams' first time.
                if (field.name.rfind("first ", 0) == 0) {
                    double first = std::numeric_limits<double>::infinity();
                    for (const yf::test::ReadPacket& p : clean)
                        if ((field.streams & (p.audio ? TimeField::Sound : TimeField::Pictures)) != 0 &&
                            !std::isnan(p.seconds))
                            first = std::min(first, p.seconds);
                    EXPECT_NEAR(field.governsFrom, first, 0.002);
                }
                // An FLV time moved by hours (its extended byte) makes FFmpeg take every later
                // stamp of the file, of both streams, as wrapped past 2^32 ms.
                if (field.unit > kHour)
                    continue;
                // The lowest bit that moves it by a second or more (a narrow field's highest).
                int bit = 0;
                while (bit + 1 < field.bits && std::ldexp(field.unit, bit) < 1.0)
                    ++bit;
                std::vector<uint8_t> damaged = bytes;
                yf::test::FlipTimeFieldBit(&damaged, field, bit);
                const double by = std::abs(yf::test::TimeFieldSeconds(damaged, field) -
                                           yf::test::TimeFieldSeconds(bytes, field));
                ASSERT_GE(by, 0.1);
                m_dir.Write(movie, damaged);
                const std::vector<yf::test::ReadPacket> read = yf::test::ReadFilePackets(m_dir.File(movie));
                ASSERT_EQ(read.size(), clean.size());
                int moved[2] = {0, 0};
                for (size_t i = 0; i < read.size(); ++i) {
                    if (!(std::abs(read[i].seconds - clean[i].seconds) > by / 2) &&
                        !(std::abs(read[i].decodingSeconds - clean[i].decodingSeconds) > by / 2))
                        continue;
                    ++moved[read[i].audio ? 1 : 0];
                    // A packet FFmpeg read unstamped from the clean file took its stamp from the one
                    // before it.
                    EXPECT_TRUE(
                        std::isnan(clean[i].seconds) ||
                        (clean[i].seconds >= field.governsFrom - 0.001 && clean[i].seconds < field.governsTo))
                        << "a packet of " << clean[i].seconds << " s moved, outside " << field.governsFrom
                        << " to " << field.governsTo << " s";
                }
                EXPECT_EQ(moved[0] > 0, (field.streams & TimeField::Pictures) != 0)
                    << moved[0] << " pictures moved";
                EXPECT_EQ(moved[1] > 0, (field.streams & TimeField::Sound) != 0)
                    << moved[1] << " sound packets moved";
            }
        }
    }
}

TEST_F(SweepFields, HeaderFieldsHoldTheMoviesOwnTimes) {
    // The field's value: its seconds where it is a time, else the number it holds.
    const auto value = [](const std::vector<uint8_t>& bytes, const std::vector<TimeField>& fields,
                          const std::string& name) {
        for (const TimeField& f : fields)
            if (f.name == name) {
                if (f.unit > 0.0)
                    return yf::test::TimeFieldSeconds(bytes, f);
                if (f.kind != TimeField::BigEndianFloat)
                    return static_cast<double>(yf::test::TimeFieldValue(bytes, f));
                TimeField asTime = f;
                asTime.unit = 1.0;
                return yf::test::TimeFieldSeconds(bytes, asTime);
            }
        return -1.0;
    };
    struct Expected {
        const char* movie;
        decltype(Sweep::fields) fields;
        const char* name;
        double value, within;
    };
    const Expected expected[] = {
        {"flash-sweep.mkv", HeaderLengthFields, "Info duration", 20.0, 0.1},
        {"flash-sweep-silent.webm", HeaderLengthFields, "Info duration", 20.0, 0.1},
        {"flash-sweep-silent.mkv", HeaderLengthFields, "Info duration", 20.0, 0.1},
        {"flash-sweep-silent.mp4", HeaderLengthFields, "mvhd duration", 20.0, 0.1},
        {"flash-sweep.mkv", TimeBaseFields, "TimecodeScale", 1000000, 0},
        {"flash-sweep.mp4", HeaderLengthFields, "mvhd duration", 20.0, 0.1},
        {"flash-sweep.mov", HeaderLengthFields, "video mdhd duration", 20.0, 0.1},
        {"flash-sweep.mp4", HeaderLengthFields, "sound mdhd duration", 20.0, 0.1},
        {"flash-sweep.mp4", TimeBaseFields, "mvhd time scale", 1000, 0},
        {"flash-sweep.mp4", TimeBaseFields, "video first stts entry's count", 600, 0},
        {"flash-sweep.mp4", TimeBaseFields, "video first stts entry's delta", 1.0 / 30, 1e-6},
        {"flash-sweep.mp4", TimeBaseFields, "sound mdhd time scale", 44100, 0},
        {"flash-sweep.mp4", TimeBaseFields, "sound first stts entry's delta", 1024.0 / 44100, 1e-6},
        {"flash-sweep.mp4", TimeBaseFields, "sound last stts entry's count", 1, 0},
        {"flash-sweep.mp4", TimeBaseFields, "sound last stts entry's delta", 336.0 / 44100, 1e-6},
        {"flash-sweep.mp4", EditListFields, "video elst segment duration", 20.0, 0.1},
        {"flash-sweep.mp4", EditListFields, "video elst media time", 0.0, 0},
        {"flash-sweep.mp4", EditListFields, "sound elst segment duration", 20.0, 0.1},
        {"flash-sweep.mp4", EditListFields, "sound elst media time", 1024.0 / 44100, 1e-6},
        {"flash-sweep.mov", EditListFields, "video elst media time", 0.0, 0},
        {"flash-sweep.mov", EditListFields, "sound elst segment duration", 20.0, 0.1},
        {"flash-sweep.mov", EditListFields, "sound elst media time", 1024.0 / 44100, 1e-6},
        {"flash-sweep-silent.mov", EditListFields, "video elst segment duration", 20.0, 0.1},
        {"flash-sweep-h264.mp4", CompositionCountFields, "ctts entry count", 421, 0},
        {"flash-sweep-h264.mp4", CompositionCountFields, "first ctts entry's count", 1, 0},
        {"flash-sweep-h264-silent.mp4", CompositionCountFields, "last ctts entry's count", 1, 0},
        {"flash-sweep.avi", HeaderLengthFields, "video strh length", 20.0, 0.05},
        {"flash-sweep.avi", HeaderLengthFields, "sound strh length", 20.0, 0.1},
        {"flash-sweep-pcm.avi", HeaderLengthFields, "sound strh length", 20.0, 0.1},
        {"flash-sweep.avi", HeaderLengthFields, "avih total frames", 20.0, 0.05},
        {"flash-sweep.avi", TimeBaseFields, "video strh rate", 30, 0},

        {"flash-sweep.avi", TimeBaseFields, "avih microseconds per frame", 33333, 0},
        {"flash-sweep.avi", SampleRateFields, "sound strf nSamplesPerSec", 22050, 0},
        {"flash-sweep-pcm.avi", SampleRateFields, "sound strf nAvgBytesPerSec", 44100, 0},
        {"flash-sweep.asf", SampleRateFields, "audio stream properties' nSamplesPerSec", 22050, 0},
        {"flash-sweep.asf", SampleRateFields, "audio stream properties' nAvgBytesPerSec", 4000, 0},
        {"flash-sweep-mp3.avi", SampleRateFields, "sound strf nSamplesPerSec", 44100, 0},
        {"flash-sweep-mp3.avi", SampleRateFields, "sound strf nAvgBytesPerSec", 8000, 0},
        {"flash-sweep-mp3.avi", TimeBaseFields, "video strh scale", 1, 0},
        {"flash-sweep-mp3.avi", TimeBaseFields, "video strh rate", 30, 0},
        {"flash-sweep-pcm.mkv", SampleRateFields, "SamplingFrequency", 48000, 0},
        {"flash-sweep.mkv", SampleRateFields, "SamplingFrequency", 44100, 0},
        {"flash-sweep.webm", SampleRateFields, "SamplingFrequency", 48000, 0},
        {"flash-sweep.avi", StreamStartFields, "video strh start", 0.0, 0},
        {"flash-sweep-mp3.avi", StreamStartFields, "sound strh start", 0.0, 0},
        {"flash-sweep-silent.avi", StreamStartFields, "video strh start", 0.0, 0},
        {"flash-sweep.flv", HeaderLengthFields, "onMetaData duration", 20.0, 0.1},
        {"flash-sweep.flv", TimeBaseFields, "onMetaData framerate", 30, 0},
    };
    for (const Expected& e : expected) {
        const std::vector<uint8_t> bytes = Movie(e.movie);
        ASSERT_FALSE(bytes.empty()) << "the flash sweep's movies are not built";
        EXPECT_NEAR(value(bytes, e.fields(bytes), e.name), e.value, e.within) << e.movie << ", " << e.name;
    }
    // MP2 frames of 1,152 samples at 22,050 Hz; MP3 frames of 1,152 at 44,100 Hz.
    for (const auto& [movie, rate] :
         {std::pair{"flash-sweep.avi", 22050.0 / 1152}, std::pair{"flash-sweep-mp3.avi", 44100.0 / 1152}}) {
        const std::vector<uint8_t> avi = Movie(movie);
        const std::vector<TimeField> bases = TimeBaseFields(avi);
        EXPECT_DOUBLE_EQ(value(avi, bases, "sound strh rate") / value(avi, bases, "sound strh scale"), rate)
            << movie;
    }
    // Each ctts entry's count lies before the offset of the same entry.
    const std::vector<uint8_t> h264 = Movie("flash-sweep-h264.mp4");
    const std::vector<TimeField> offsets = CompositionOffsetFields(h264),
                                 counts = CompositionCountFields(h264);
    ASSERT_EQ(offsets.size(), 4u);
    ASSERT_EQ(counts.size(), 5u);
    for (size_t k = 0; k < offsets.size(); ++k) {
        EXPECT_EQ(counts[k].name.substr(0, counts[k].name.find(' ')),
                  offsets[k].name.substr(0, offsets[k].name.find(' ')));
        EXPECT_EQ(counts[k].offset + 4, offsets[k].offset) << counts[k].name;
    }
    // A stream's start puts its first chunk that many of its frames in, as FFmpeg reads the file:
    // 16 frames on, its stream's first packet comes 16 frames later, the other's stays.
    for (const char* movie :
         {"flash-sweep.avi", "flash-sweep-pcm.avi", "flash-sweep-mp3.avi", "flash-sweep-silent.avi"}) {
        const std::vector<uint8_t> bytes = Movie(movie);
        const std::vector<TimeField> starts = StreamStartFields(bytes);
        ASSERT_EQ(starts.size(), std::string(movie).find("silent") != std::string::npos ? 1u : 2u) << movie;
        const auto firsts = [](const std::vector<yf::test::ReadPacket>& packets) {
            std::pair<double, double> first{kNoBound, kNoBound}; // pictures, sound
            for (const yf::test::ReadPacket& p : packets)
                (p.audio ? first.second : first.first) =
                    std::min(p.audio ? first.second : first.first, p.seconds);
            return first;
        };
        const auto clean = firsts(yf::test::ReadFilePackets(yf::test::BuiltFlashMovie(movie)));
        for (const TimeField& start : starts) {
            SCOPED_TRACE(std::string(movie) + ", " + start.name);
            std::vector<uint8_t> damaged = bytes;
            yf::test::FlipTimeFieldBit(&damaged, start, 4);
            EXPECT_NEAR(yf::test::TimeFieldSeconds(damaged, start), 16 * start.unit, 1e-9);
            m_dir.Write(movie, damaged);
            const auto moved = firsts(yf::test::ReadFilePackets(m_dir.File(movie)));
            const bool video = start.streams == TimeField::Pictures;
            EXPECT_NEAR(moved.first - clean.first, video ? 16 * start.unit : 0.0, 1e-6);
            if (std::isfinite(clean.second)) {
                EXPECT_NEAR(moved.second - clean.second, video ? 0.0 : 16 * start.unit, 1e-6);
            }
        }
    }
    const std::vector<uint8_t> asf = Movie("flash-sweep.asf");
    const std::vector<TimeField> lengths = HeaderLengthFields(asf);
    EXPECT_NEAR(value(asf, lengths, "play duration") - value(asf, lengths, "preroll"), 20.0, 0.1);
    // The send times: four, in order, within the movie.
    const std::vector<TimeField> sends = SendTimeFields(asf);
    ASSERT_EQ(sends.size(), 4u);
    for (size_t k = 1; k < sends.size(); ++k)
        EXPECT_LE(value(asf, sends, sends[k - 1].name), value(asf, sends, sends[k].name));
    EXPECT_LT(value(asf, sends, "last data packet's send time"), 20.0 + value(asf, lengths, "preroll"));
    EXPECT_GT(value(asf, sends, "last data packet's send time"), 15.0);
    // Each index entry's offset, from the "movi" list's type, finds a chunk with the entry's id.
    for (const char* movie : {"flash-sweep.avi", "flash-sweep-pcm.avi"}) {
        const std::vector<uint8_t> indexed = Movie(movie);
        const std::vector<TimeField> index = IndexFields(indexed);
        ASSERT_EQ(index.size(), 8u) << movie;
        const size_t movi = static_cast<size_t>(
            std::search(indexed.begin(), indexed.end(), "movi", "movi" + 4) - indexed.begin());
        for (const TimeField& entry : index) {
            const size_t chunk = movi + yf::test::TimeFieldValue(indexed, entry);
            ASSERT_LT(chunk + 4, indexed.size());
            EXPECT_TRUE(std::equal(indexed.begin() + static_cast<std::ptrdiff_t>(entry.offset - 8),
                                   indexed.begin() + static_cast<std::ptrdiff_t>(entry.offset - 4),
                                   indexed.begin() + static_cast<std::ptrdiff_t>(chunk)))
                << movie << ", " << entry.name;
        }
    }
}

} // namespace damage_sweep
