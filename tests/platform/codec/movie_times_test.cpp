// The movie's time rules on made-up readings of a file: a clean movie keeps every stamp; the
// sound's samples play back to back, stepping only where the pictures lying among its packets bear
// the step out; the pictures' pace, place and stretches judged by the sound they lie among and by
// their own run; a gap nothing covers closed; and on the clock, pictures out of order with their
// neighbours, silence for gaps made as it is taken, nothing past the bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/codec/movie_times.h"

// Named, as the suite's files build as one unit.
namespace movie_times {

using yf::codec::JudgeTimes;
using yf::codec::MovieFrame;
using yf::codec::MoviePacket;
using yf::codec::MovieSurvey;
using yf::codec::MovieTimeline;
using yf::codec::MovieTimes;
using yf::codec::SoundPace;

constexpr double kPicture = 1.0 / 30.0;
constexpr double kSoundPacket = 0.1; // each sound packet's samples
constexpr double kNone = MoviePacket::kNone;

// A file as a muxer lays it out: 30 pictures a second and sound packets of 0.1 s, each at the
// place in the file its clean time gives (pictures first at a tie), for `seconds`. `soundFrom`,
// `soundTo`: where the sound starts and ends; `gapFrom`, `gapTo`: a stretch its stamps leave out.
struct Layout {
    double seconds = 20.0;
    double soundFrom = 0.0;
    double soundTo = 20.0;
    bool sound = true;
    double gapFrom = 0.0, gapTo = 0.0;
};

struct Made {
    MovieSurvey survey;
    std::vector<size_t> pictures, sounds; // indices of each stream's packets, in order
};

Made Make(const Layout& layout) {
    struct At {
        double time;
        bool sound;
    };
    std::vector<At> order;
    for (int i = 0; i < static_cast<int>(std::lround(layout.seconds * 30.0)); ++i)
        order.push_back({i * kPicture, false});
    if (layout.sound)
        for (double t = layout.soundFrom; t < layout.soundTo - 1e-9; t += kSoundPacket)
            if (!(t >= layout.gapFrom - 1e-9 && t < layout.gapTo - 1e-9))
                order.push_back({t, true});
    std::stable_sort(order.begin(), order.end(), [](const At& a, const At& b) {
        return a.time < b.time - 1e-9 || (std::abs(a.time - b.time) <= 1e-9 && !a.sound && b.sound);
    });
    Made made;
    made.survey.hasSound = layout.sound;
    made.survey.soundRate = 44100;
    made.survey.declaredFrame = kPicture;
    for (const At& at : order) {
        MoviePacket p;
        p.sound = at.sound;
        p.pts = p.dts = at.time;
        p.pos = static_cast<int64_t>(made.survey.packets.size()) * 100;
        if (at.sound) {
            p.seconds = kSoundPacket;
            p.heard = at.time;
        }
        (at.sound ? made.sounds : made.pictures).push_back(made.survey.packets.size());
        made.survey.packets.push_back(p);
    }
    return made;
}

// Moves the stamps of a stream's packets [from, to) by `by` (both stamps; the sound's heard one too).
void Move(Made* made, bool sound, size_t from, size_t to, double by) {
    const std::vector<size_t>& which = sound ? made->sounds : made->pictures;
    for (size_t k = from; k < to && k < which.size(); ++k) {
        MoviePacket& p = made->survey.packets[which[k]];
        p.pts += by;
        p.dts += by;
        if (sound)
            p.heard += by;
    }
}

// The largest distance of a stream's judged stamps from what they are in `clean`, moved by `by`.
double Off(const MovieTimeline& judged, const Made& clean, bool sound, double by = 0.0) {
    double off = 0.0;
    for (const size_t i : sound ? clean.sounds : clean.pictures)
        off = std::max(off, std::abs(judged.pts[i] - clean.survey.packets[i].pts - by));
    return off;
}

TEST(JudgeTimes, ACleanMovieKeepsEveryStamp) {
    for (const Layout& layout : {Layout{}, Layout{20.0, 3.0, 20.0, true}, Layout{20.0, 0.0, 20.0, false}}) {
        const Made clean = Make(layout);
        const MovieTimeline judged = JudgeTimes(clean.survey);
        EXPECT_LT(Off(judged, clean, false), 1e-9);
        if (layout.sound) {
            EXPECT_LT(Off(judged, clean, true), 1e-9);
            EXPECT_NEAR(judged.soundStart, layout.soundFrom, 1e-9);
        }
        EXPECT_NEAR(judged.frame, kPicture, 1e-9);
        EXPECT_NEAR(judged.end, layout.seconds, 1e-9);
    }
}

// Damage to the stamps of one stream or both, and where the judged times put them: back where the
// clean file has them, unless said.
struct Damage {
    const char* name;
    Layout layout;
    std::function<void(Made*)> damage;
    bool placedStreams = false; // the container moves whole streams by a header field
    double movedBy = 0.0;       // the whole movie moves by this on the file's clock (both streams alike)
};

void PrintTo(const Damage& d, std::ostream* out) {
    *out << d.name;
}

class DamagedStamps : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStamps, AreJudgedBackToTheCleanTimes) {
    const Damage& d = GetParam();
    const Made clean = Make(d.layout);
    Made damaged = clean;
    damaged.survey.streamsPlaced = d.placedStreams;
    d.damage(&damaged);
    const MovieTimeline judged = JudgeTimes(damaged.survey);
    // Within a frame (a stretch moved to the sound keeps to a frame of it).
    EXPECT_LT(Off(judged, clean, false, d.movedBy), kPicture + 1e-9);
    if (d.layout.sound) {
        EXPECT_LT(Off(judged, clean, true, d.movedBy), 1e-9);
    }
    EXPECT_NEAR(judged.end, d.layout.seconds + d.movedBy, kPicture);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DamagedStamps,
    ::testing::Values(
        // Rule 2: the sound plays back to back through stamps that nothing bears out.
        Damage{"OneSoundStampAhead", {}, [](Made* m) { Move(m, true, 50, 51, 5.0); }},
        Damage{"OneSoundStampBack", {}, [](Made* m) { Move(m, true, 50, 51, -0.7); }},
        Damage{"FirstSoundStampAhead", {}, [](Made* m) { Move(m, true, 0, 1, 46.6); }},
        Damage{"SoundStretchAhead", {}, [](Made* m) { Move(m, true, 50, 60, 3.0); }},
        // A shift both streams make at one place (a cluster's time) moves neither.
        Damage{"BothStreamsShiftedTwoSeconds",
               {},
               [](Made* m) {
                   Move(m, true, 50, 70, 4.0);
                   Move(m, false, 150, 210, 4.0);
               }},
        Damage{"BothStreamsShiftedFromTheStart",
               {},
               [](Made* m) {
                   Move(m, true, 0, 20, 3.0);
                   Move(m, false, 0, 60, 3.0);
               }},
        // Rule 6: the pictures' own run.
        Damage{"OnePictureAhead", {}, [](Made* m) { Move(m, false, 100, 101, 5.0); }},
        Damage{"OnePictureBack", {}, [](Made* m) { Move(m, false, 100, 101, -2.0); }},
        Damage{"PictureStretchAhead", {}, [](Made* m) { Move(m, false, 100, 150, 3.0); }},
        Damage{"FirstPicturesAhead", {}, [](Made* m) { Move(m, false, 0, 20, 2.0); }},
        Damage{"SilentPictureStretchBack",
               {20.0, 0.0, 20.0, false},
               [](Made* m) { Move(m, false, 100, 150, -1.5); }},
        // Rule 5: a stretch that comes back past the bound, off the sound it lies among.
        Damage{
            "PicturesAheadPastTheBound", {60.0, 0.0, 60.0}, [](Made* m) { Move(m, false, 300, 700, 30.0); }},
        // Rule 3: the pictures at another pace than the sound they lie among.
        Damage{"PicturesAtAnotherPace",
               {},
               [](Made* m) {
                   for (const size_t i : m->pictures) {
                       m->survey.packets[i].pts *= 1.5;
                       m->survey.packets[i].dts *= 1.5;
                   }
               }},
        // Rule 4: a whole stream placed off the sound it lies among, where the container places
        // whole streams by a header field.
        Damage{"PicturesStartTwoSecondsLate", {}, [](Made* m) { Move(m, false, 0, 600, 2.0); }, true},
        Damage{"SoundStartsThreeSecondsLate", {}, [](Made* m) { Move(m, true, 0, 200, 3.0); }, true, 3.0}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Rule 2: a gap in the sound that the pictures lying among it bear out (the muxer lays the sound
// after it among the pictures of its time, and the pictures run on) plays as silence, however long.
TEST(JudgeTimes, AGapThePicturesBearOutStands) {
    for (const double to : {6.0, 17.0}) {
        const Made gap = Make(Layout{20.0, 0.0, 20.0, true, 5.0, to});
        const MovieTimeline judged = JudgeTimes(gap.survey);
        EXPECT_LT(Off(judged, gap, true), 1e-9) << to;
        EXPECT_LT(Off(judged, gap, false), 1e-9) << to;
    }
}

// Rule 2: stamps that run at another pace than the samples (a damaged time scale) tell where the
// sound starts, and the samples play back to back from there.
TEST(JudgeTimes, SoundStampsOfAnotherPaceStartTheSoundOnly) {
    const Made clean = Make(Layout{});
    Made damaged = clean;
    for (const size_t i : damaged.sounds) {
        MoviePacket& p = damaged.survey.packets[i];
        p.pts = p.dts = p.heard = p.pts * 1.25;
    }
    const MovieTimeline judged = JudgeTimes(damaged.survey);
    EXPECT_LT(Off(judged, clean, true), 1e-9);
}

// A presentation stamp hours off its decoding stamp takes the distance the others keep.
TEST(JudgeTimes, APresentationStampFarOffItsDecodingStampTakesTheUsualDistance) {
    Made made = Make(Layout{});
    for (const size_t i : made.pictures)
        made.survey.packets[i].pts += kPicture;
    const size_t damaged = made.pictures[300];
    made.survey.packets[damaged].pts += 3600.0;
    // Both stamps of another picture damaged, its decoding stamp an hour back: the step from it
    // to the next picture's stamp is the damage's, not the pictures', and grants no reordering.
    const size_t bothDamaged = made.pictures[400];
    const double clean = made.survey.packets[bothDamaged].dts;
    made.survey.packets[bothDamaged].dts -= 3600.0;
    made.survey.packets[bothDamaged].pts += 3600.0;
    const MovieTimeline judged = JudgeTimes(made.survey);
    EXPECT_NEAR(judged.pts[damaged], made.survey.packets[damaged].dts + kPicture, 1e-9);
    EXPECT_NEAR(judged.pts[bothDamaged], clean + kPicture, 1e-6);
    EXPECT_NEAR(judged.end, 20.0 + kPicture, 1e-9);

    // Among a dozen pictures, one whose decoding stamp is damaged 100 s back (its run brings it
    // back) and whose presentation stamp lies 46 s before that: the one distance unlike the others
    // is not the usual one however few tell it.
    Made few = Make(Layout{0.4, 0.0, 0.0, false});
    const size_t back = few.pictures[6];
    few.survey.packets[back].dts -= 100.0;
    few.survey.packets[back].pts -= 146.0;
    const MovieTimeline fewJudged = JudgeTimes(few.survey);
    EXPECT_NEAR(fewJudged.pts[back], 6.0 * kPicture, 1e-6);
    EXPECT_NEAR(fewJudged.end, 12.0 * kPicture, 1e-6);
}

// Rule 8: pictures an hour after a sound of 0.2 s, with nothing else to cover the hour, come a
// frame after it; a header's length that covers them keeps them where they are.
TEST(JudgeTimes, AGapNothingCoversCloses) {
    const Made far = [] {
        Made m = Make(Layout{0.3, 0.0, 0.2, true});
        Move(&m, false, 0, m.pictures.size(), 3600.0);
        return m;
    }();
    const MovieTimeline closed = JudgeTimes(far.survey);
    // One side moves to meet the other: the pictures come a frame after the sound.
    EXPECT_NEAR(closed.pts[far.pictures.front()] - closed.pts[far.sounds.back()], 0.1 + kPicture, 1e-6);
    // The header's length counts from the first of either stream, not from the pictures' first
    // stamp: 40 s of it do not reach over the hour between the sound and the pictures.
    Made measured = far;
    measured.survey.headerLength = 40.0;
    const MovieTimeline measuredClosed = JudgeTimes(measured.survey);
    EXPECT_NEAR(measuredClosed.pts[far.pictures.front()] - measuredClosed.pts[far.sounds.back()],
                0.1 + kPicture, 1e-6);

    Made covered = Make(Layout{20.0, 0.0, 20.0, false});
    Move(&covered, false, 300, 600, 15.0);
    covered.survey.headerLength = 40.0;
    const MovieTimeline kept = JudgeTimes(covered.survey);
    EXPECT_NEAR(kept.pts[covered.pictures[300]], 25.0, 1e-9);
    covered.survey.headerLength = kNone;
    const MovieTimeline uncovered = JudgeTimes(covered.survey);
    EXPECT_NEAR(uncovered.pts[covered.pictures[300]], 10.0, 1e-6);
}

// Rule 1: the samples disagree with the sound's stamps and the pictures agree with them: the
// rate is damaged, and the stamps' pace is the rate to decode at; where the pictures disagree
// with the sound's stamps too (its stamps are damaged), the rate stands.
TEST(SoundPace, TellsADamagedRateFromDamagedStamps) {
    Made rate = Make(Layout{});
    for (const size_t i : rate.sounds)
        rate.survey.packets[i].seconds = kSoundPacket * 2.0; // decoded at half the rate it should be
    const std::optional<double> pace = SoundPace(rate.survey);
    ASSERT_TRUE(pace.has_value());
    EXPECT_NEAR(*pace, 88200.0, 10.0);

    Made stamps = Make(Layout{});
    for (const size_t i : stamps.sounds)
        stamps.survey.packets[i].pts = stamps.survey.packets[i].dts = stamps.survey.packets[i].pts * 2.0;
    EXPECT_FALSE(SoundPace(stamps.survey).has_value());
    EXPECT_FALSE(SoundPace(Make(Layout{}).survey).has_value());
}

// --- On the clock ---

MovieTimes::Setup ClockSetup(double soundStart, double end) {
    MovieTimes::Setup setup;
    setup.hasSound = std::isfinite(soundStart);
    setup.rate = 1000;
    setup.frameBytes = 2;
    setup.frame = 0.1;
    setup.soundStart = soundStart;
    setup.end = end;
    return setup;
}

std::vector<double> Clock(MovieTimes& times) {
    std::vector<double> clock;
    for (const MovieFrame& f : times.ReadyPictures())
        clock.push_back(std::round(f.time * 1000.0) / 1000.0);
    return clock;
}

// Rule 7: a picture out of order with the one before follows it; of one and the next out of order,
// the one further off the step around them.
TEST(MovieTimesClock, APictureOutOfOrderFollowsTheOneBefore) {
    struct Case {
        std::vector<double> times;
        std::vector<double> clock;
    };
    for (const Case& c :
         {Case{{0.0, 0.1, 0.2, 0.3}, {0.0, 0.1, 0.2, 0.3}},
          Case{{0.0, 0.1, 5.0, 0.3, 0.4}, {0.0, 0.1, 0.2, 0.3, 0.4}},
          Case{{0.0, 0.1, 0.145, 0.2, 0.3}, {0.0, 0.1, 0.145, 0.2, 0.3}},
          Case{{0.0, 0.1, 0.245, 0.2, 0.3}, {0.0, 0.1, 0.15, 0.2, 0.3}},
          Case{{5.0, 0.1, 0.2, 0.3}, {0.0, 0.1, 0.2, 0.3}}, Case{{0.0, -3.0, 0.2, 0.3}, {0.0, 0.1, 0.2, 0.3}},
          Case{{0.0, kNone, 0.2}, {0.0, 0.1, 0.2}}}) {
        MovieTimes times(ClockSetup(kNone, 10.0));
        for (const double t : c.times)
            times.AddPicture(MovieFrame{}, t);
        times.EndPictures();
        EXPECT_EQ(Clock(times), c.clock);
    }
}

// A picture the container's edit leaves out between two it keeps is shown where they leave room
// for it: its stamp, not the edit, is damaged. Those before the first kept, after the last, and
// more than the room between two (a second edit's stretch) are left out.
TEST(MovieTimesClock, PicturesTheEditLeavesOutAreShownWhereTheKeptOnesLeaveRoom) {
    MovieTimes times(ClockSetup(kNone, 10.0));
    times.AddPicture(MovieFrame{}, -0.2, true);
    times.AddPicture(MovieFrame{}, -0.1, true);
    times.AddPicture(MovieFrame{}, 0.0);
    times.AddPicture(MovieFrame{}, 0.1);
    times.AddPicture(MovieFrame{}, 0.4, true); // damaged past the edit's end
    times.AddPicture(MovieFrame{}, 0.3);
    times.AddPicture(MovieFrame{}, 0.4);
    times.AddPicture(MovieFrame{}, 0.5, true); // a second edit: no room between 0.4 and 0.5
    times.AddPicture(MovieFrame{}, 0.6, true);
    times.AddPicture(MovieFrame{}, 0.5);
    times.AddPicture(MovieFrame{}, 0.8, true);
    times.EndPictures();
    EXPECT_EQ(Clock(times), (std::vector<double>{0.0, 0.1, 0.2, 0.3, 0.4, 0.5}));
}

std::string Runs(const std::vector<uint8_t>& pcm) {
    std::string out;
    size_t i = 0;
    while (i + 1 < pcm.size()) {
        const uint8_t v = pcm[i];
        size_t n = 0;
        while (i + 1 < pcm.size() && pcm[i] == v) {
            ++n;
            i += 2;
        }
        out += (out.empty() ? "" : " ") + std::to_string(v) + "x" + std::to_string(n);
    }
    return out;
}

std::vector<uint8_t> Pcm(int value, int samples) {
    std::vector<uint8_t> pcm;
    for (int i = 0; i < samples; ++i) {
        pcm.push_back(static_cast<uint8_t>(value));
        pcm.push_back(0);
    }
    return pcm;
}

// The sound on the clock: silence before a late start and in a gap, an overlap cut, back to back
// within the slack; nothing past the bound, and a long gap's silence made as it is taken.
TEST(MovieTimesClock, SoundPlaysWhereItsTimesPutIt) {
    struct Case {
        double start, end;
        std::vector<double> times; // of frames 1, 2, ... of 100 samples (0.1 s)
        const char* heard;
    };
    for (const Case& c : {Case{0.0, 10.0, {0.0, 0.1, 0.2}, "1x100 2x100 3x100"},
                          Case{0.5, 10.0, {0.5, 0.6}, "0x500 1x100 2x100"},
                          Case{0.0, 10.0, {0.0, 1.1, 1.2}, "1x100 0x1000 2x100 3x100"},
                          Case{0.0, 10.0, {0.0, 0.1, 0.15, 0.25}, "1x100 2x100 3x50 4x100"},
                          Case{0.0, 10.0, {0.0, kNone, 0.2001}, "1x100 2x100 3x100"},
                          Case{0.0, 1.0, {0.0, 30.0}, "1x100 0x10900"}}) {
        MovieTimes times(ClockSetup(c.start, c.end));
        times.AddPicture(MovieFrame{}, 0.0);
        times.EndPictures();
        int n = 0;
        for (const double t : c.times)
            times.AddSound(Pcm(++n, 100), t);
        times.EndSound();
        std::vector<uint8_t> pcm;
        while (times.TakeSound(&pcm, 2000) > 0) {
        }
        EXPECT_EQ(Runs(pcm), c.heard);
    }
    // An hour of silence is taken a piece at a time.
    MovieTimes times(ClockSetup(0.0, 4000.0));
    times.AddPicture(MovieFrame{}, 0.0);
    times.EndPictures();
    times.AddSound(Pcm(1, 100), 0.0);
    times.AddSound(Pcm(2, 100), 3600.0);
    std::vector<uint8_t> piece;
    EXPECT_EQ(times.TakeSound(&piece, 4000), 4000u);
    EXPECT_EQ(piece.size(), 4000u);
    EXPECT_EQ(times.SoundWaiting(), (3600u * 1000u + 100u) * 2u - 4000u);
}

// Without sound, the container's declared picture period alone rescales stamps that keep one step
// nine times its length (a damaged time scale), though a few stamps leap off that step: from
// picture 40 on 16 s ahead, the last picture 95 s further.
TEST(JudgeTimes, ASilentMovieOfOneStepPlaysAtTheDeclaredPeriodThoughAFewStampsLeap) {
    Made slow = Make(Layout{10.0, 0.0, 0.0, false});
    slow.survey.pace.containerFrame = kPicture;
    for (size_t k = 0; k < slow.pictures.size(); ++k) {
        MoviePacket& p = slow.survey.packets[slow.pictures[k]];
        p.pts = p.dts = p.pts * 9.0 + (k >= 40 ? 16.0 : 0.0) + (k + 1 == slow.pictures.size() ? 95.0 : 0.0);
    }
    const MovieTimeline judged = JudgeTimes(slow.survey);
    EXPECT_NEAR(judged.frame, kPicture, 1e-6);
    EXPECT_NEAR(judged.pts[slow.pictures[1]] - judged.pts[slow.pictures[0]], kPicture, 1e-6);
    EXPECT_LT(judged.end, 10.0 + (16.0 + 95.0) / 9.0 + 1.0);
}

// A silent movie whose stamps step 9.4 times its declared picture period (no whole number of it,
// as a variable rate steps), too few to tell that one step, and whose last picture leaps 100 s
// ahead within a header's length scaled alike: it disagrees with itself, so its end is what its
// own stamps confirm. At nine times the period it agrees, and the leap stands.
TEST(JudgeTimes, ASilentMovieSteppingAtNoWholeNumberOfItsPeriodEndsWhereItsStampsConfirm) {
    for (const double slower : {9.4, 9.0}) {
        Made slow = Make(Layout{0.4, 0.0, 0.0, false});
        for (size_t k = 0; k < slow.pictures.size(); ++k) {
            MoviePacket& p = slow.survey.packets[slow.pictures[k]];
            p.pts = p.dts = p.pts * slower + (k + 1 == slow.pictures.size() ? 100.0 : 0.0);
        }
        slow.survey.headerLength = 110.0;
        const MovieTimeline judged = JudgeTimes(slow.survey);
        if (slower == 9.0)
            EXPECT_GT(judged.end, 100.0);
        else
            EXPECT_LT(judged.end, 11.0 * slower * kPicture + 1.0);
    }
}

// A silent movie rescaled to its declared period (stamps of 30 a second, 25 declared) whose one
// picture's decoding stamp is damaged back to the start, its presentation stamp whole: that
// presentation stamp keeps its place at the judged pace, not 23 s past the end.
TEST(JudgeTimes, ARescaledPictureWithADamagedDecodingStampKeepsItsPresentationStamp) {
    Made slides = Make(Layout{20.0, 0.0, 0.0, false});
    slides.survey.pace.containerFrame = 1.0 / 25.0;
    const size_t damaged = slides.pictures[590];
    slides.survey.packets[damaged].dts = 0.04;
    const MovieTimeline judged = JudgeTimes(slides.survey);
    EXPECT_NEAR(judged.frame, 1.0 / 25.0, 1e-6);
    EXPECT_NEAR(judged.pts[damaged], 590.0 / 25.0, 1.0 / 25.0);
    EXPECT_LT(judged.end, 600.0 / 25.0 + 1.0);
}

// A silent slideshow whose last picture comes after a still of 57 s, its stamps never going back,
// keeps its end: what bounds a silent movie whose stamps go back and forth (the media fuzz seeds
// regress-silent-webm-stamps-back-and-forth-*) leaves a file that agrees with itself alone.
TEST(JudgeTimes, ASilentSlideshowWithALongStillKeepsItsEnd) {
    Made slides = Make(Layout{3.0, 0.0, 3.0, false});
    MoviePacket last = slides.survey.packets.back();
    last.pts = last.dts = 60.0;
    last.pos += 100;
    slides.pictures.push_back(slides.survey.packets.size());
    slides.survey.packets.push_back(last);
    slides.survey.headerLength = 60.0 + kPicture;
    const MovieTimeline kept = JudgeTimes(slides.survey);
    EXPECT_NEAR(kept.pts[slides.pictures.back()], 60.0, 1e-9);
    EXPECT_NEAR(kept.end, 60.0 + kept.frame, 1e-9);
}

// A silent movie of six pictures whose decoding stamps (the first two have no other) read 5, 20,
// 20.03, 25, 30 and 35 s where its header's length gives 15 s disagrees with itself: it ends where
// its pictures' order bears out, counted at their step, from the first picture shown. With a
// header's length that covers its stamps it keeps them.
TEST(JudgeTimes, ASilentMovieWhoseStampsOutrunItsHeaderLengthEndsWhereItsOrderBearsOut) {
    Made slides = Make(Layout{0.2, 0.0, 0.0, false});
    const double stamps[] = {5.0, 20.0, 20.0 + kPicture, 25.0, 30.0, 35.0};
    for (size_t k = 0; k < slides.pictures.size(); ++k) {
        MoviePacket& p = slides.survey.packets[slides.pictures[k]];
        p.dts = stamps[k];
        p.pts = k < 2 ? kNone : stamps[k];
        p.ownPts = k >= 2;
    }
    slides.survey.headerLength = 15.0;
    const MovieTimeline outrun = JudgeTimes(slides.survey);
    EXPECT_LE(outrun.end, 5.0 + 6.0 * outrun.frame + 1e-9);
    slides.survey.headerLength = 35.0;
    EXPECT_GT(JudgeTimes(slides.survey).end, 35.0);
}

} // namespace movie_times
