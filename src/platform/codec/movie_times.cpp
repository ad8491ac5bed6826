#include "platform/codec/movie_times.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace yf::codec {

namespace {

constexpr double kNone = MoviePacket::kNone;
// No picture stream runs faster: a step this short is no step.
constexpr double kMinFrame = 1.0 / 240.0;
constexpr double kMaxFrame = 1.0;
// Sound stamps this close to the samples' line keep to it (the rounding of millisecond stamps and
// of a muxer's own times, several times over).
constexpr double kSoundSlack = 0.015;
// A run of the sound's stamps that no picture lies among must span this much sound to stand.
constexpr double kLeastRun = 0.1;
// The sound around a picture judges it only where no gap of more than this lies between.
constexpr double kMostJoin = 0.25;
// The most pictures a decoder holds back to reorder them.
constexpr double kMaxReorder = 16.0;
// How far two witnesses of a pace may differ and still agree, and the least span of sound a pace
// is measured over.
constexpr double kPaceAgreement = 0.01;
constexpr double kLeastPaceSpan = 1.0;
// How far off the sound they lie among a stream's pictures may lie as a whole where the container
// lays its streams out by time (a decoder's delay, a muxer's rounding).
constexpr double kPlacedSlack = 0.01;
constexpr double kBound = MovieTimes::kMaxDrift;
// Two stamps of neighbouring pictures this close confirm each other.
constexpr double kConfirming = 1.0;

bool Finite(double t) {
    return std::isfinite(t);
}

double Median(std::vector<double> values) {
    if (values.empty())
        return kNone;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The value below which the fraction q of the values lies.
double Quantile(std::vector<double> values, double q) {
    if (values.empty())
        return kNone;
    const auto at = static_cast<size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// The packets of a survey laid out for judging: each stream's packets in the order read, the
// byte order of all, and the sound's samples as a line.
struct Layout {
    std::vector<size_t> pictures, sounds; // packet indices, in the order read
    // For each picture (by its place in `pictures`): the sound packet (by its place in `sounds`)
    // lying last before it in the file and first after it; -1: none.
    std::vector<int64_t> soundBefore, soundAfter;
    // For each sound packet: the seconds of samples before it, and its own.
    std::vector<double> cum, length;
    // For each picture: the stamp its own run and the byte order judge (NaN: a stamp FFmpeg filled
    // in, which follows the one it was counted on from), and the stamp as FFmpeg reads it.
    std::vector<double> key, read;
    double frame = 1.0 / 30.0; // the pictures' own step
    // For each picture: pictures an edit leaves out lie between it and the one before (the edit
    // may restart the stamps there).
    std::vector<bool> afterEdit;
};

Layout Lay(const MovieSurvey& survey) {
    Layout l;
    const std::vector<MoviePacket>& packets = survey.packets;
    // Pictures an edit leaves out are not judged: the decoder decides on their times (rule 7).
    bool leftOut = false;
    for (size_t i = 0; i < packets.size(); ++i)
        if (!packets[i].sound && !packets[i].discard) {
            l.pictures.push_back(i);
            l.afterEdit.push_back(leftOut && l.pictures.size() > 1);
            leftOut = false;
        } else if (packets[i].sound && survey.hasSound) {
            l.sounds.push_back(i);
        } else if (!packets[i].sound) {
            leftOut = true;
        }
    double cum = 0.0;
    for (const size_t i : l.sounds) {
        l.cum.push_back(cum);
        l.length.push_back(std::max(packets[i].seconds, 0.0));
        cum += l.length.back();
    }
    // Where the container gives decoding stamps, a picture's own decoding stamp, else its own
    // presentation stamp (in an MPEG stream a decoding stamp is given only where the two differ);
    // where it gives none, its own presentation stamp, unless the decoder reorders the pictures:
    // then the decoding stamps FFmpeg counts from them are the only ones in decoding order.
    bool decodingStamps = false;
    for (const size_t i : l.pictures)
        decodingStamps = decodingStamps || packets[i].ownDts;
    for (const size_t i : l.pictures) {
        const MoviePacket& p = packets[i];
        l.read.push_back(Finite(p.dts) ? p.dts : p.pts);
        if (decodingStamps || !survey.picturesReordered)
            l.key.push_back(p.ownDts && Finite(p.dts) ? p.dts : p.ownPts ? p.pts : kNone);
        else
            l.key.push_back(p.dts);
    }
    // The byte order: a packet whose place is not known lies just after the one read before it.
    std::vector<int64_t> place(packets.size());
    int64_t last = -1;
    for (size_t i = 0; i < packets.size(); ++i) {
        if (packets[i].pos >= 0)
            last = packets[i].pos;
        place[i] = last;
    }
    std::vector<size_t> order(packets.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return place[a] < place[b]; });
    std::vector<int64_t> soundIndex(packets.size(), -1), pictureIndex(packets.size(), -1);
    for (size_t k = 0; k < l.sounds.size(); ++k)
        soundIndex[l.sounds[k]] = static_cast<int64_t>(k);
    for (size_t k = 0; k < l.pictures.size(); ++k)
        pictureIndex[l.pictures[k]] = static_cast<int64_t>(k);
    l.soundBefore.assign(l.pictures.size(), -1);
    l.soundAfter.assign(l.pictures.size(), -1);
    int64_t seen = -1;
    for (const size_t i : order) {
        if (soundIndex[i] >= 0)
            seen = soundIndex[i];
        else if (pictureIndex[i] >= 0)
            l.soundBefore[static_cast<size_t>(pictureIndex[i])] = seen;
    }
    seen = -1;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (soundIndex[*it] >= 0)
            seen = soundIndex[*it];
        else if (pictureIndex[*it] >= 0)
            l.soundAfter[static_cast<size_t>(pictureIndex[*it])] = seen;
    }
    // The pictures' own step: the median of their stamps' steps forward, over the pictures between
    // two with stamps of their own.
    std::vector<double> steps;
    size_t stamped = l.key.size(); // the last picture with a stamp of its own
    for (size_t k = 0; k < l.key.size(); ++k) {
        if (!Finite(l.key[k]))
            continue;
        if (stamped < k)
            if (const double step = (l.key[k] - l.key[stamped]) / static_cast<double>(k - stamped);
                step > kMinFrame)
                steps.push_back(step);
        stamped = k;
    }
    if (const double step = Median(steps); Finite(step))
        l.frame = std::clamp(step, kMinFrame, kMaxFrame);
    else if (Finite(survey.declaredFrame))
        l.frame = std::clamp(survey.declaredFrame, kMinFrame, kMaxFrame);
    return l;
}

// The pace of the sound's own stamps against its samples (1: the same): the median over stretches
// of a second of samples or more between own stamps, in which a gap among them takes part in few.
double StampPace(const MovieSurvey& survey, const Layout& l) {
    std::vector<size_t> stamped;
    for (size_t k = 0; k < l.sounds.size(); ++k)
        if (Finite(survey.packets[l.sounds[k]].pts) && survey.packets[l.sounds[k]].Own())
            stamped.push_back(k);
    std::vector<double> paces;
    size_t j = 0;
    for (size_t i = 0; i < stamped.size(); ++i) {
        const size_t a = stamped[i];
        while (j < stamped.size() && l.cum[stamped[j]] - l.cum[a] < 1.0)
            ++j;
        if (j >= stamped.size())
            break;
        const size_t b = stamped[j];
        paces.push_back((survey.packets[l.sounds[b]].pts - survey.packets[l.sounds[a]].pts) /
                        (l.cum[b] - l.cum[a]));
    }
    const double pace = Median(paces);
    return Finite(pace) && pace > 0.0 ? pace : 1.0;
}

// The same where the decoder gives next to no samples (all but refuses the packets): infinity
// where the own stamps span more than two seconds (from their tenth to their ninetieth part) and the
// samples less than half a second.
double StampPaceOrNone(const MovieSurvey& survey, const Layout& l) {
    std::vector<double> stamps;
    for (size_t k = 0; k < l.sounds.size(); ++k)
        if (const MoviePacket& p = survey.packets[l.sounds[k]]; Finite(p.pts) && p.Own())
            stamps.push_back(p.pts);
    const double heard = l.cum.empty() ? 0.0 : l.cum.back() + l.length.back();
    if (stamps.size() >= 20 && Quantile(stamps, 0.9) - Quantile(stamps, 0.1) > 2.0 && heard < 0.5)
        return std::numeric_limits<double>::infinity();
    return StampPace(survey, l);
}

// --- Rule 2: the sound's line ---

// The pictures' own run in the order read: where it breaks (a step back, standing still, or ahead
// by more than one and a half steps).
bool Breaks(double step, double frame) {
    return !Finite(step) || step < kMinFrame || step > 1.5 * frame + kMinFrame;
}

// A run of the sound's own stamps that keep to one place against its samples.
struct Run {
    size_t first = 0, last = 0; // sound packets (places in Layout::sounds), the stamped ones
    double level = 0.0;         // stamp less samples before: where the run puts the samples' start
    double seconds = 0.0;       // of sound from its first packet to its last
    bool stands = false;
};

std::vector<Run> SoundRuns(const MovieSurvey& survey, const Layout& l) {
    std::vector<Run> runs;
    std::vector<double> deviations;
    double lastDeviation = 0.0;
    const auto close = [&] {
        if (runs.empty())
            return;
        runs.back().level = Median(deviations);
        runs.back().seconds = l.cum[runs.back().last] + l.length[runs.back().last] - l.cum[runs.back().first];
        deviations.clear();
    };
    for (size_t k = 0; k < l.sounds.size(); ++k) {
        const MoviePacket& packet = survey.packets[l.sounds[k]];
        const double stamp = packet.heard;
        if (!Finite(stamp) || !packet.Own())
            continue;
        const double deviation = stamp - l.cum[k];
        if (runs.empty() || std::abs(deviation - lastDeviation) > kSoundSlack) {
            close();
            runs.push_back(Run{k, k});
        }
        runs.back().last = k;
        deviations.push_back(deviation);
        lastDeviation = deviation;
    }
    close();
    return runs;
}

// Where the pictures lying among a run's sound put the run: the median of their stamps less the
// end of the sound before each, with the samples placed at `level`. None with fewer than two.
double PicturesAgainst(const Layout& l, const Run& run, double level) {
    std::vector<double> offsets;
    for (size_t p = 0; p < l.pictures.size(); ++p) {
        const int64_t before = l.soundBefore[p], after = l.soundAfter[p];
        if (before < static_cast<int64_t>(run.first) || after > static_cast<int64_t>(run.last) ||
            before < 0 || after < 0 || !Finite(l.key[p]))
            continue;
        const auto b = static_cast<size_t>(before);
        offsets.push_back(l.key[p] - (level + l.cum[b] + l.length[b]));
    }
    return offsets.size() >= 2 ? Median(offsets) : kNone;
}

// Whether the pictures' own stamps step by about `by` where the sound steps from run `earlier` to
// run `later`: between two pictures one after the other in the file, from the last lying among
// the earlier run's sound to the first lying after the later run's first packet.
bool PicturesStepAlike(const Layout& l, const Run& earlier, const Run& later, double by) {
    int64_t before = -1;
    for (size_t p = 0; p < l.pictures.size(); ++p) {
        const int64_t sound = l.soundBefore[p];
        if (!Finite(l.key[p]) || sound < static_cast<int64_t>(earlier.first))
            continue;
        if (before >= 0 && sound >= static_cast<int64_t>(earlier.last)) {
            const double step = l.key[p] - l.key[static_cast<size_t>(before)];
            if (Breaks(step, l.frame) &&
                std::abs(step - l.frame - by) <= std::max(l.frame, 0.25 * std::abs(by)))
                return true;
        }
        if (sound >= static_cast<int64_t>(later.first))
            break;
        before = static_cast<int64_t>(p);
    }
    return false;
}

// The sound's line: where each sound packet's first sample plays (file seconds).
std::vector<double> SoundLine(const MovieSurvey& survey, const Layout& l) {
    std::vector<double> line(l.sounds.size(), 0.0);
    if (l.sounds.empty())
        return line;
    std::vector<Run> runs = SoundRuns(survey, l);
    // Stamps that run at another pace than the samples (a damaged time scale) tell where the sound
    // starts, and no step.
    if (const double pace = StampPace(survey, l); std::abs(pace - 1.0) > kPaceAgreement && !runs.empty()) {
        std::vector<double> starts;
        for (size_t k = 0; k < l.sounds.size() && starts.size() < 16; ++k)
            if (const MoviePacket& p = survey.packets[l.sounds[k]]; Finite(p.heard) && p.Own())
                starts.push_back(p.heard - pace * l.cum[k]);
        const double start = Median(starts);
        for (size_t k = 0; k < line.size(); ++k)
            line[k] = start + l.cum[k];
        return line;
    }
    if (runs.empty()) {
        // No stamp at all: the samples from the file's 0.
        for (size_t k = 0; k < line.size(); ++k)
            line[k] = l.cum[k];
        return line;
    }
    // The run with the most sound anchors the line; the pictures among it give the offset at which
    // they lie from the sound, and its spread.
    size_t base = 0;
    for (size_t r = 1; r < runs.size(); ++r)
        if (runs[r].seconds > runs[base].seconds)
            base = r;
    runs[base].stands = true;
    const double reference = PicturesAgainst(l, runs[base], runs[base].level);
    double spread = 0.0;
    if (Finite(reference)) {
        std::vector<double> offsets;
        for (size_t p = 0; p < l.pictures.size(); ++p)
            if (l.soundBefore[p] >= static_cast<int64_t>(runs[base].first) &&
                l.soundAfter[p] <= static_cast<int64_t>(runs[base].last) && l.soundAfter[p] >= 0 &&
                Finite(l.key[p])) {
                const auto b = static_cast<size_t>(l.soundBefore[p]);
                offsets.push_back(l.key[p] - (runs[base].level + l.cum[b] + l.length[b]));
            }
        spread = Quantile(offsets, 0.9) - Quantile(offsets, 0.1);
    }
    double longest = 0.0;
    for (const double s : l.length)
        longest = std::max(longest, s);
    spread = std::max(spread, longest) + l.frame;
    // The other runs, outward from it: each is judged against the nearest run that stands toward it.
    const auto judge = [&](size_t r, size_t toward) {
        Run& run = runs[r];
        const Run& near = runs[toward];
        const Run& earlier = r > toward ? near : run;
        const Run& later = r > toward ? run : near;
        const double by = later.level - earlier.level;
        if (std::abs(by) <= kSoundSlack) {
            run.stands = true;
            return;
        }
        // A step the pictures' own stamps make alike there is a shift of the file's clock.
        if (PicturesStepAlike(l, earlier, later, by)) {
            run.stands = false;
            return;
        }
        // The pictures among it bear its level out.
        const double among = PicturesAgainst(l, run, run.level);
        if (Finite(among) && Finite(reference)) {
            run.stands = std::abs(among - reference) <= spread;
            return;
        }
        // No picture lies among it: a gap stands where it is long enough and the stamps after it
        // keep to it rather than coming back.
        const bool comesBack =
            r > toward && r + 1 < runs.size() && std::abs(runs[r + 1].level - near.level) <= kSoundSlack;
        run.stands = by > 0.0 && run.seconds >= kLeastRun && !comesBack;
    };
    size_t standing = base;
    for (size_t r = base + 1; r < runs.size(); ++r) {
        judge(r, standing);
        if (runs[r].stands)
            standing = r;
    }
    standing = base;
    for (size_t r = base; r-- > 0;) {
        judge(r, standing);
        if (runs[r].stands)
            standing = r;
    }
    // Each sound packet on its run's level where it stands, else back to back with the sound
    // before (after, before the first that stands).
    std::vector<int64_t> runOf(l.sounds.size(), -1);
    for (size_t r = 0; r < runs.size(); ++r)
        for (size_t k = runs[r].first; k <= runs[r].last; ++k)
            runOf[k] = static_cast<int64_t>(r);
    // Unstamped packets belong to the run before them.
    for (size_t k = 1; k < runOf.size(); ++k)
        if (runOf[k] < 0)
            runOf[k] = runOf[k - 1];
    size_t firstStanding = base;
    for (size_t r = 0; r < runs.size(); ++r)
        if (runs[r].stands) {
            firstStanding = r;
            break;
        }
    double level = runs[firstStanding].level;
    for (size_t k = 0; k < line.size(); ++k) {
        if (runOf[k] >= 0 && runs[static_cast<size_t>(runOf[k])].stands &&
            static_cast<size_t>(runOf[k]) >= firstStanding)
            level = runs[static_cast<size_t>(runOf[k])].level;
        line[k] = level + l.cum[k];
    }
    return line;
}

// --- Rules 3 to 6: the pictures ---

struct Bracket {
    bool judged = false;
    double soundEnd = 0.0; // where the sound before the picture in the file ends
    double packet = 0.0;   // that sound packet's length
};

std::vector<Bracket> Brackets(const Layout& l, const std::vector<double>& line) {
    std::vector<Bracket> brackets(l.pictures.size());
    for (size_t p = 0; p < l.pictures.size(); ++p) {
        const int64_t before = l.soundBefore[p], after = l.soundAfter[p];
        if (before < 0 || after < 0 || !Finite(l.key[p]))
            continue;
        const auto b = static_cast<size_t>(before), a = static_cast<size_t>(after);
        const double end = line[b] + l.length[b];
        if (!Finite(end) || !(line[a] - end <= kMostJoin))
            continue;
        brackets[p] = Bracket{true, end, l.length[b]};
    }
    return brackets;
}

// Rule 3 with sound: the pictures' pace against the sound they lie among (1: the same within what
// the spread lets tell; NaN: too few pictures lie among the sound, or over too short a span).
double PaceAgainstSound(const Layout& l, const std::vector<Bracket>& brackets,
                        const std::vector<double>& key) {
    std::vector<std::pair<double, double>> points; // (sound, stamp)
    for (size_t p = 0; p < brackets.size(); ++p)
        if (brackets[p].judged && Finite(key[p]))
            points.emplace_back(brackets[p].soundEnd, key[p]);
    if (points.size() < 12)
        return kNone;
    // A line through the points by least squares, fitted again without those lying far off it (a
    // damaged stamp, a displaced stretch).
    double pace = kNone, offset = 0.0, spread = 0.0, low = 0.0, high = 0.0;
    std::vector<bool> used(points.size(), true);
    for (int fit = 0; fit < 2; ++fit) {
        double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        low = std::numeric_limits<double>::infinity();
        high = -low;
        for (size_t i = 0; i < points.size(); ++i)
            if (used[i]) {
                const auto [x, y] = points[i];
                n += 1.0;
                sx += x;
                sy += y;
                sxx += x * x;
                sxy += x * y;
                low = std::min(low, x);
                high = std::max(high, x);
            }
        const double det = n * sxx - sx * sx;
        if (n < 12.0 || !(det > 0.0))
            return kNone;
        pace = (n * sxy - sx * sy) / det;
        offset = (sy - pace * sx) / n;
        std::vector<double> off;
        for (size_t i = 0; i < points.size(); ++i)
            if (used[i])
                off.push_back(std::abs(points[i].second - offset - pace * points[i].first));
        spread = Quantile(off, 0.9);
        const double far = 3.0 * Median(off) + 1e-6;
        for (size_t i = 0; i < points.size(); ++i)
            used[i] = std::abs(points[i].second - offset - pace * points[i].first) <= far;
    }
    (void)l;
    const double span = high - low;
    if (!(span >= kLeastPaceSpan) || !(pace > 0.0))
        return kNone;
    return std::abs(pace - 1.0) > std::max(kPaceAgreement, 4.0 * spread / span) ? pace : 1.0;
}

// Rule 4: where the pictures lie among sound of another time than their stamps say, as a whole:
// the offset, or 0. In a file whose streams lie by time, a picture's decoding stamp lies between
// the start of the sound packet before it and the end of that packet.
double StreamOffset(const std::vector<Bracket>& brackets, const std::vector<double>& key) {
    std::vector<double> late, early;
    for (size_t p = 0; p < brackets.size(); ++p)
        if (brackets[p].judged && Finite(key[p])) {
            late.push_back(key[p] - brackets[p].soundEnd);
            early.push_back(key[p] - brackets[p].soundEnd + brackets[p].packet);
        }
    if (late.size() < 12)
        return 0.0;
    const double a = Quantile(late, 0.95), b = Quantile(early, 0.05);
    const double low = std::min(a, b), high = std::max(a, b);
    if (low - kPlacedSlack <= 0.0 && 0.0 <= high + kPlacedSlack)
        return 0.0;
    return 0.5 * (low + high);
}

// Rule 6: the pictures' own run. `covered`: the latest time the rest of the file bears out
// (the sound's end, the header's length), which bears out a leap up to it.
void FollowOwnRun(const std::vector<bool>& afterEdit, double frame, double covered,
                  std::vector<double>* keys) {
    std::vector<double>& key = *keys;
    const size_t n = key.size();
    size_t start = 0; // the first picture with a stamp
    while (start < n && !Finite(key[start]))
        ++start;
    if (start >= n)
        return;
    // Pictures without a stamp follow the one before.
    for (size_t p = start + 1; p < n; ++p)
        if (!Finite(key[p]))
            key[p] = key[p - 1] + frame;
    const double tolerance = 2.0 * frame;
    // The first step from `p` on that comes back from a leap of `by` (ahead: by > 0), within the
    // bound; n where none does.
    const auto comesBack = [&](size_t p, double by) {
        for (size_t q = p + 1; q < n && std::abs(key[q - 1] - key[p]) <= kBound; ++q)
            if (const double step = key[q] - key[q - 1];
                Breaks(step, frame) &&
                std::abs(step - frame + by) <= std::max(tolerance, 0.25 * std::abs(by)))
                return q;
        return n;
    };
    size_t since = start; // the first picture after the last break
    for (size_t p = start + 1; p < n; ++p) {
        const double step = key[p] - key[p - 1];
        // Where an edit leaves pictures out, the stamps may restart: that is no break.
        if (afterEdit[p])
            since = p;
        if (!Breaks(step, frame) || afterEdit[p])
            continue;
        const double by = step - frame;
        if (step < kMinFrame) {
            // Going back: the shorter side moves, the stretch before it to meet the pictures after
            // it, or these on, until the stamps come back.
            const size_t until = comesBack(p, by);
            if (p - since < until - p)
                for (size_t q = since; q < p; ++q)
                    key[q] += by;
            else
                for (size_t q = p; q < until; ++q)
                    key[q] -= by;
            since = p;
            continue;
        }
        // Ahead: it stands unless it is a last leap (too few pictures after it bear it out) past
        // what the rest of the file covers (past the bound, where nothing else gives a time). A
        // leap the stamps come back from is left to the pictures' order (rule 7) and the sound
        // around them (rule 5).
        if (n - p < 3 && comesBack(p, by) == n && (Finite(covered) ? key[p] > covered + frame : by > kBound))
            for (size_t q = p; q < n; ++q)
                key[q] -= by;
        since = p;
    }
}

// Rule 5: stretches of pictures their own run leaves apart (between breaks of their stamps' run as
// judged) lying off the sound among them by more than the spread move to it: on from the stretch
// before, or on to the one after, where that lies within the spread of the sound's place.
void MoveOffSound(const std::vector<Bracket>& brackets, double frame, std::vector<double>* keys) {
    std::vector<double>& key = *keys;
    std::vector<double> offsets;
    double longest = 0.0;
    for (size_t p = 0; p < brackets.size(); ++p)
        if (brackets[p].judged && Finite(key[p])) {
            offsets.push_back(key[p] - brackets[p].soundEnd);
            longest = std::max(longest, brackets[p].packet);
        }
    if (offsets.size() < 4)
        return;
    const double reference = Median(offsets);
    const double spread = 1.5 * (Quantile(offsets, 0.8) - Quantile(offsets, 0.2)) + 0.5 * longest + frame;
    std::vector<std::pair<size_t, size_t>> stretches;
    size_t from = 0;
    for (size_t p = 1; p <= key.size(); ++p)
        if (p == key.size() || Breaks(key[p] - key[p - 1], frame)) {
            stretches.emplace_back(from, p);
            from = p;
        }
    for (size_t s = 0; s < stretches.size(); ++s) {
        const auto [a, b] = stretches[s];
        std::vector<double> own;
        for (size_t p = a; p < b; ++p)
            if (brackets[p].judged && Finite(key[p]))
                own.push_back(key[p] - brackets[p].soundEnd);
        const double off = Median(own) - reference;
        if (!Finite(off) || std::abs(off) <= spread)
            continue;
        double by = -off;
        if (a > 0 && std::abs(key[a - 1] + frame - key[a] - by) <= spread)
            by = key[a - 1] + frame - key[a];
        else if (b < key.size() && std::abs(key[b] - frame - key[b - 1] - by) <= spread)
            by = key[b] - frame - key[b - 1];
        for (size_t p = a; p < b; ++p)
            key[p] += by;
    }
}

// Rule 8 in the judged times: where neither stream plays for more than the bound (no picture
// shows, no sound plays) and the header's length does not reach over the gap, it closes to a frame:
// the side with fewer packets moves to meet the other. `length`: the header's length, counted
// from the first of either stream as judged (NaN: none).
void CloseUncoveredGaps(const Layout& l, double length, double frame, std::vector<double>* line,
                        std::vector<double>* key) {
    struct Event {
        double time, end;
        bool sound;
        size_t index;
    };
    std::vector<Event> events;
    for (size_t p = 0; p < key->size(); ++p)
        if (Finite((*key)[p]))
            events.push_back({(*key)[p], (*key)[p], false, p});
    for (size_t k = 0; k < line->size(); ++k)
        if (Finite((*line)[k]))
            events.push_back({(*line)[k], (*line)[k] + l.length[k], true, k});
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    const double lengthEnd = Finite(length) && length > 0.0 && !events.empty()
                                 ? events.front().time + length
                                 : -std::numeric_limits<double>::infinity();
    // Each gap: where it lies among the events, and how far the events after it move back
    // (negative: those before it move on).
    std::vector<double> shift(events.size(), 0.0);
    double reached = -std::numeric_limits<double>::infinity();
    for (size_t e = 0; e < events.size(); ++e) {
        const double gap = events[e].time - reached;
        if (e > 0 && gap > kBound && !(events[e].time <= lengthEnd)) {
            const double by = gap - frame;
            if (e < events.size() - e)
                for (size_t f = 0; f < e; ++f)
                    shift[f] -= by;
            else
                for (size_t f = e; f < events.size(); ++f)
                    shift[f] += by;
        }
        reached = std::max(reached, events[e].end);
    }
    for (size_t e = 0; e < events.size(); ++e)
        (events[e].sound ? (*line)[events[e].index] : (*key)[events[e].index]) -= shift[e];
}

double StampsCovered(const Layout& l, const std::vector<double>& line, const MovieSurvey& survey) {
    double covered = -std::numeric_limits<double>::infinity();
    if (!line.empty())
        covered = line.back() + l.length.back();
    const double first = l.key.empty() ? 0.0 : l.key.front();
    for (const double length : {survey.headerLength, survey.pace.soundLength})
        if (Finite(length) && Finite(first))
            covered = std::max(covered, first + length);
    return covered;
}

} // namespace

std::optional<double> SoundPace(const MovieSurvey& survey) {
    if (!survey.hasSound || survey.soundRate <= 0)
        return std::nullopt;
    const Layout l = Lay(survey);
    const double stampPace = StampPaceOrNone(survey, l);
    if (std::abs(stampPace - 1.0) <= kPaceAgreement)
        return std::nullopt;
    // The pictures against the sound's own stamps, by where they lie among its packets.
    std::vector<double> stamps(l.sounds.size(), kNone);
    std::vector<double> lengths(l.sounds.size(), 0.0);
    for (size_t k = 0; k < l.sounds.size(); ++k)
        if (const MoviePacket& p = survey.packets[l.sounds[k]]; p.Own())
            stamps[k] = p.pts;
    Layout byStamps = l;
    byStamps.length = lengths;
    if (PaceAgainstSound(byStamps, Brackets(byStamps, stamps), l.key) != 1.0)
        return std::nullopt;
    return Finite(stampPace) ? static_cast<double>(survey.soundRate) / stampPace : kNone;
}

MovieTimeline JudgeTimes(const MovieSurvey& survey) {
    MovieTimeline out;
    const std::vector<MoviePacket>& packets = survey.packets;
    out.pts.resize(packets.size());
    out.dts.resize(packets.size());
    for (size_t i = 0; i < packets.size(); ++i) {
        out.pts[i] = packets[i].pts;
        out.dts[i] = packets[i].dts;
    }
    const Layout l = Lay(survey);
    out.frame = l.frame;
    std::vector<double> line = SoundLine(survey, l);
    for (size_t k = 0; k < l.sounds.size(); ++k)
        out.pts[l.sounds[k]] = out.dts[l.sounds[k]] = line[k];
    if (!line.empty())
        out.soundStart = line.front();

    std::vector<double> key = l.key;
    const std::vector<Bracket> brackets = Brackets(l, line);
    // Rule 3: the pace, against the sound, else against the other witnesses of the file.
    double pace = PaceAgainstSound(l, brackets, key);
    if (!Finite(pace))
        pace = 1.0;
    if (pace == 1.0 && !survey.hasSound) {
        PicturePace judge(survey.pace);
        for (const double k : key)
            judge.NotePictureStamp(k);
        judge.NoteCodecFrame(survey.codecFrame);
        pace = 1.0 / judge.Decide().scale;
    }
    double firstKey = kNone;
    for (const double k : key)
        if (Finite(k)) {
            firstKey = k;
            break;
        }
    // A stamp of the file at the judged pace.
    const auto atPace = [&](double t) { return pace == 1.0 ? t : firstKey + (t - firstKey) / pace; };
    if (pace != 1.0) {
        for (double& k : key)
            k = atPace(k);
        std::vector<double> steps;
        for (size_t p = 1; p < key.size(); ++p)
            if (const double step = key[p] - key[p - 1]; Finite(step) && step > kMinFrame)
                steps.push_back(step);
        if (const double step = Median(steps); Finite(step))
            out.frame = std::clamp(step, kMinFrame, kMaxFrame);
    }
    // Rule 4.
    if (survey.streamsPlaced)
        if (const double offset = StreamOffset(brackets, key); offset != 0.0)
            for (double& k : key)
                k -= offset;
    // Rules 6 and 5.
    FollowOwnRun(l.afterEdit, out.frame, StampsCovered(l, line, survey), &key);
    MoveOffSound(brackets, out.frame, &key);
    // Rule 8.
    CloseUncoveredGaps(l, survey.headerLength, out.frame, &line, &key);
    for (size_t k = 0; k < l.sounds.size(); ++k)
        out.pts[l.sounds[k]] = out.dts[l.sounds[k]] = line[k];
    if (!line.empty())
        out.soundStart = line.front();

    // The decoding stamps as judged; each presentation stamp keeps its distance from the decoding
    // stamp it agrees with (a decoder's reordering: the range the file's pictures show), else takes
    // the distance most of the pictures with both stamps of their own keep (rule 6). A presentation
    // stamp before its decoding stamp, or more pictures after it than a decoder reorders, is damaged.
    std::vector<double> offsets, ownOffsets;
    for (const size_t i : l.pictures)
        if (Finite(packets[i].pts) && Finite(packets[i].dts)) {
            offsets.push_back((packets[i].pts - packets[i].dts) / pace);
            if (packets[i].ownPts && packets[i].ownDts)
                ownOffsets.push_back(offsets.back());
        }
    const double usual = Median(ownOffsets.empty() ? offsets : ownOffsets);
    const auto reorderable = [&](size_t p, double offset) {
        // The judged step to the next picture with a stamp of its own, per picture (the last
        // one's may be held up to the bound): a damaged decoding stamp widens no reordering.
        double most = kBound;
        for (size_t q = p + 1; q < key.size(); ++q)
            if (Finite(l.key[q]) && Finite(key[q])) {
                most = kMaxReorder * std::max(out.frame, (key[q] - key[p]) / static_cast<double>(q - p));
                break;
            }
        return offset > -kMinFrame && offset <= most;
    };
    const double low = Quantile(offsets, 0.05) - out.frame, high = Quantile(offsets, 0.95) + out.frame;
    // A presentation stamp before its decoding stamp is never a usual distance, however few the
    // pictures whose distances tell what is usual.
    const auto usualOffset = [&](double offset) {
        return offset > -kMinFrame && offset >= low && offset <= high;
    };
    int64_t witness = -1; // the last picture with a stamp of its own
    for (size_t p = 0; p < l.pictures.size(); ++p) {
        const size_t i = l.pictures[p];
        const double pts = packets[i].pts, dts = packets[i].dts;
        if (!Finite(l.key[p])) {
            // Stamps FFmpeg counted on from the last own one (from its decoding stamp or its
            // presentation stamp) move with that stamp as judged: by whichever of the two puts
            // them nearer their place in the pictures' own run.
            if (witness < 0)
                continue;
            const size_t w = l.pictures[static_cast<size_t>(witness)];
            double best = std::numeric_limits<double>::infinity();
            for (const std::pair<double, double>& stamp :
                 {std::pair{packets[w].dts, out.dts[w]}, std::pair{packets[w].pts, out.pts[w]}}) {
                const double raw = stamp.first, judged = stamp.second;
                if (!Finite(raw) || !Finite(judged))
                    continue;
                const auto moved = [&](double v) { return judged + (v - raw) / pace; };
                const double off = std::abs(moved(Finite(dts) ? dts : pts) - key[p]);
                if (off < best) {
                    best = off;
                    if (Finite(dts))
                        out.dts[i] = moved(dts);
                    if (Finite(pts))
                        out.pts[i] = moved(pts);
                }
            }
            continue;
        }
        witness = static_cast<int64_t>(p);
        if (!Finite(key[p]))
            continue;
        if (!Finite(dts)) {
            out.pts[i] = key[p];
            continue;
        }
        out.dts[i] = key[p];
        if (!Finite(pts))
            continue;
        const double scaled = (pts - dts) / pace;
        if (key[p] != atPace(dts) && usualOffset(scaled))
            out.pts[i] = key[p] + scaled; // it moves with its decoding stamp
        else
            out.pts[i] = reorderable(p, scaled) ? atPace(pts) : key[p] + usual;
    }
    // The end the judged times bear out. A picture is shown at its presentation stamp, else at its
    // decoding stamp.
    const auto shown = [&](size_t i) { return Finite(out.pts[i]) ? out.pts[i] : out.dts[i]; };
    double end = -std::numeric_limits<double>::infinity();
    for (const size_t i : l.pictures)
        if (Finite(shown(i)))
            end = std::max(end, shown(i) + out.frame);
    if (!line.empty())
        end = std::max(end, line.back() + l.length.back());
    // The guard above the rules: where both streams lie in the file, its order bears out no end
    // later than each stream's start (the other's time before its first packet: the sound decoded,
    // the pictures counted at their step) plus its own length; no picture is held, and no silence
    // plays, more than kMaxDrift past that.
    double picturesStart = std::numeric_limits<double>::infinity();
    for (const size_t i : l.pictures)
        if (Finite(shown(i)))
            picturesStart = std::min(picturesStart, shown(i));
    // The pictures at the shortest of their stamps' own step, the judged one and the usual spacing
    // of their stamps as read (the median between neighbours once sorted, which no order of
    // reading changes): a rescaling the sound around them called for counts for no more than the
    // stamps bear out.
    double step = std::min(l.frame, out.frame);
    if (const double usual = MedianSpacing(l.read); Finite(usual))
        step = std::min(step, std::max(usual, kMinFrame));
    if (!l.sounds.empty() && !l.pictures.empty()) {
        const double start = line.empty() ? picturesStart : std::min(picturesStart, line.front());
        const double heard = l.cum.back() + l.length.back();
        size_t picturesBefore = 0; // before the first sound packet
        while (picturesBefore < l.pictures.size() && l.pictures[picturesBefore] < l.sounds.front())
            ++picturesBefore;
        const int64_t after = l.soundAfter.front(); // the first sound packet after the first picture
        const double heardBefore = after < 0 ? heard : l.cum[static_cast<size_t>(after)];
        const double orderEnd = std::max(static_cast<double>(picturesBefore) * step + heard,
                                         heardBefore + static_cast<double>(l.pictures.size()) * step);
        if (Finite(start) && Finite(end))
            end = std::min(end, start + orderEnd);
    }
    // A silent movie has no other stream to bear out its end. Where it disagrees with itself, its
    // stamps as read going back by more than a decoder reorders, spanning more than its header's
    // length and the bound, or, not rescaled, stepping at no whole number of its declared picture
    // period nor its inverse (a time scale damaged with the header's length alike), its pictures'
    // own order does: the pictures counted at their step, or the span of their own stamps that
    // neighbouring pictures confirm (a stamp within a second of one of the two read before or
    // after it), the longer, from the first picture shown.
    const double periods = l.frame / survey.declaredFrame;
    const double whole = periods >= 1.0 ? periods : 1.0 / periods;
    bool disagrees =
        pace == 1.0 && Finite(periods) && std::abs(whole - std::round(whole)) > kPaceAgreement * whole;
    double readFirst = std::numeric_limits<double>::infinity(), readLast = -readFirst;
    for (size_t k = 0; k < l.read.size(); ++k) {
        disagrees = disagrees || (k > 0 && l.read[k] < l.read[k - 1] - kConfirming);
        if (Finite(l.read[k])) {
            readFirst = std::min(readFirst, l.read[k]);
            readLast = std::max(readLast, l.read[k]);
        }
    }
    disagrees = disagrees || readLast - readFirst > survey.headerLength + kBound;
    if (l.sounds.empty() && disagrees) {
        const size_t n = l.read.size();
        double first = std::numeric_limits<double>::infinity(), last = -first;
        for (size_t k = 0; k < n; ++k) {
            bool confirmed = false;
            for (size_t j = k > 2 ? k - 2 : 0; j < std::min(n, k + 3) && !confirmed; ++j)
                confirmed = j != k && Finite(l.read[j]) && std::abs(l.read[j] - l.read[k]) <= kConfirming;
            if (confirmed && Finite(l.read[k])) {
                first = std::min(first, l.read[k]);
                last = std::max(last, l.read[k]);
            }
        }
        const double orderEnd =
            std::max(static_cast<double>(n) * step, last >= first ? last - first + out.frame : 0.0);
        if (Finite(picturesStart) && Finite(end))
            end = std::min(end, picturesStart + orderEnd);
    }
    out.end = Finite(end) ? end : 0.0;
    return out;
}

// --- Placing on the clock ---

MovieTimes::MovieTimes(const Setup& setup) : m_setup(setup) {
    m_setup.rate = std::max(m_setup.rate, 1);
    m_setup.frameBytes = std::max(m_setup.frameBytes, 1);
    if (!(m_setup.frame >= kMinFrame && m_setup.frame <= kMaxFrame))
        m_setup.frame = 1.0 / 30.0;
}

void MovieTimes::AddPicture(MovieFrame&& frame, double time, bool leftOut, double slot) {
    if (!Finite(time))
        time = kNone;
    // The best-effort time, as FFmpeg's decoder infers it, counted over the pictures an edit keeps.
    if (!leftOut) {
        if (Finite(time)) {
            m_stampsBack += time <= m_lastStamp;
            m_lastStamp = time;
        }
        if (Finite(slot)) {
            m_slotsBack += slot <= m_lastSlot;
            m_lastSlot = slot;
        }
    }
    if (Finite(slot) && (!Finite(time) || m_stampsBack > m_slotsBack))
        time = slot;
    if (leftOut) {
        // Held until the next picture kept tells whether there is room for it.
        if (m_keptAny && ++m_leftOutCount <= kMaxLeftOut)
            m_leftOut.push_back(Held{std::move(frame), time});
        return;
    }
    if (!m_leftOut.empty()) {
        const double room = Finite(time) && Finite(m_lastKept) ? (time - m_lastKept) / m_setup.frame : 0.0;
        if (m_leftOutCount <= kMaxLeftOut && room >= static_cast<double>(m_leftOutCount) + 0.5)
            for (Held& h : m_leftOut)
                Hold(std::move(h));
        m_leftOut.clear();
    }
    m_leftOutCount = 0;
    m_keptAny = true;
    m_lastKept = time;
    Hold(Held{std::move(frame), time});
}

void MovieTimes::Hold(Held&& h) {
    m_held.push_back(std::move(h));
    // Each picture is placed once the two after it are known.
    if (m_held.size() > 2) {
        Held p = std::move(m_held.front());
        m_held.pop_front();
        Place(std::move(p), &m_held[0], &m_held[1]);
    }
}

void MovieTimes::EndPictures() {
    m_picturesEnded = true;
    while (!m_held.empty()) {
        Held p = std::move(m_held.front());
        m_held.pop_front();
        Place(std::move(p), m_held.empty() ? nullptr : &m_held[0], m_held.size() < 2 ? nullptr : &m_held[1]);
    }
    TrySettle();
}

void MovieTimes::Place(Held&& p, const Held* next, const Held* after) {
    // Rule 7: a picture whose time does not lie after the one before follows it; of one and the
    // next out of order, the one further off the step the pictures around them keep does.
    const double frame = m_setup.frame;
    bool moved = !Finite(p.time) || (m_placedAny && p.time <= m_lastPlaced);
    if (!moved && next && Finite(next->time) && p.time >= next->time) {
        const bool afterKnown = after && Finite(after->time);
        const double expected = m_placedAny  ? m_lastPlaced + frame
                                : afterKnown ? after->time - 2.0 * frame
                                             : p.time;
        const double expectedNext = afterKnown    ? after->time - frame
                                    : m_placedAny ? m_lastPlaced + 2.0 * frame
                                                  : next->time;
        moved = std::abs(p.time - expected) > std::abs(next->time - expectedNext);
    }
    if (moved) {
        if (m_placedAny) {
            double time = m_lastPlaced + m_setup.frame;
            if (next && Finite(next->time) && next->time > m_lastPlaced)
                time = std::min(time, 0.5 * (m_lastPlaced + next->time));
            p.time = time;
        } else if (next && Finite(next->time)) {
            p.time = next->time - m_setup.frame;
        } else if (!Finite(p.time)) {
            p.time = Finite(m_setup.soundStart) ? m_setup.soundStart : 0.0;
        }
    }
    m_placedAny = true;
    m_lastPlaced = p.time;
    m_pending.push_back(std::move(p));
    TrySettle();
}

void MovieTimes::TrySettle() {
    if (!m_originKnown) {
        // The clock's 0 comes with the first picture (or the pictures' end without one) and the
        // sound's start.
        if (!m_placedAny && !m_picturesEnded)
            return;
        double origin = m_placedAny ? m_pending.front().time : kNone;
        if (m_setup.hasSound && Finite(m_setup.soundStart))
            origin = Finite(origin) ? std::min(origin, m_setup.soundStart) : m_setup.soundStart;
        m_origin = Finite(origin) ? origin : 0.0;
        m_originKnown = true;
        m_soundNext = Finite(m_setup.soundStart) ? m_setup.soundStart : m_origin;
    }
    while (!m_pending.empty()) {
        Queue(std::move(m_pending.front().frame), m_pending.front().time);
        m_pending.pop_front();
    }
    while (!m_soundPending.empty()) {
        auto [pcm, time] = std::move(m_soundPending.front());
        m_soundPending.pop_front();
        AddSound(std::move(pcm), time);
    }
}

double MovieTimes::End() const {
    if (!m_originKnown || !Finite(m_setup.end))
        return kNone;
    return std::clamp(m_setup.end - m_origin, 0.0, Latest());
}

double MovieTimes::Latest() const {
    // Rule 8.
    return std::max(m_setup.end - m_origin, 0.0) + kMaxDrift;
}

void MovieTimes::Queue(MovieFrame&& frame, double time) {
    double clock = std::clamp(time - m_origin, 0.0, Latest());
    if (m_queuedAny)
        clock = std::max(clock, m_lastQueued);
    frame.time = clock;
    m_lastQueued = clock;
    m_queuedAny = true;
    m_ready.push_back(std::move(frame));
}

void MovieTimes::AddSound(std::vector<uint8_t>&& pcm, double time) {
    if (!m_originKnown) {
        m_soundPending.emplace_back(std::move(pcm), time);
        return;
    }
    const double rate = m_setup.rate;
    const auto frames = static_cast<int64_t>(pcm.size() / static_cast<size_t>(m_setup.frameBytes));
    size_t from = 0;
    if (Finite(time) && (!m_soundBegun || std::abs(time - m_soundNext) > kSoundSlack)) {
        // Where the judged times put it: silence before it, or the overlap cut.
        const double clock = std::min(time - m_origin, Latest());
        const auto target = static_cast<int64_t>(std::llround(std::max(clock, 0.0) * rate));
        if (target > m_soundFrames) {
            m_soundOut.push_back(SoundPiece{target - m_soundFrames, {}, 0});
            m_soundWaiting +=
                static_cast<uint64_t>(target - m_soundFrames) * static_cast<uint64_t>(m_setup.frameBytes);
            m_soundFrames = target;
            m_cut = 0;
        } else {
            m_cut = m_soundFrames - target;
        }
    }
    m_soundBegun = true;
    const int64_t cut = std::min(m_cut, frames);
    m_cut -= cut;
    from = static_cast<size_t>(cut);
    Append(pcm, from);
    m_soundNext = (Finite(time) ? time : m_soundNext) + static_cast<double>(frames) / rate;
}

void MovieTimes::Append(const std::vector<uint8_t>& pcm, size_t from) {
    const auto frameBytes = static_cast<size_t>(m_setup.frameBytes);
    const auto most = static_cast<int64_t>(Latest() * m_setup.rate);
    const size_t frames = pcm.size() / frameBytes;
    const size_t room = static_cast<size_t>(std::max<int64_t>(most - m_soundFrames, 0));
    const size_t to = std::min(frames, from + room);
    if (to <= from)
        return;
    SoundPiece piece;
    piece.pcm.assign(pcm.begin() + static_cast<std::ptrdiff_t>(from * frameBytes),
                     pcm.begin() + static_cast<std::ptrdiff_t>(to * frameBytes));
    m_soundWaiting += piece.pcm.size();
    m_soundOut.push_back(std::move(piece));
    m_soundFrames += static_cast<int64_t>(to - from);
}

size_t MovieTimes::TakeSound(std::vector<uint8_t>* out, size_t bytes) {
    const auto frameBytes = static_cast<size_t>(m_setup.frameBytes);
    bytes -= bytes % frameBytes;
    size_t moved = 0;
    while (moved < bytes && !m_soundOut.empty()) {
        SoundPiece& piece = m_soundOut.front();
        if (piece.silence > 0) {
            const auto frames =
                std::min<int64_t>(piece.silence, static_cast<int64_t>((bytes - moved) / frameBytes));
            out->resize(out->size() + static_cast<size_t>(frames) * frameBytes, 0);
            piece.silence -= frames;
            moved += static_cast<size_t>(frames) * frameBytes;
            if (piece.silence > 0)
                break;
        } else {
            const size_t n = std::min(piece.pcm.size() - piece.taken, bytes - moved);
            out->insert(out->end(), piece.pcm.begin() + static_cast<std::ptrdiff_t>(piece.taken),
                        piece.pcm.begin() + static_cast<std::ptrdiff_t>(piece.taken + n));
            piece.taken += n;
            moved += n;
            if (piece.taken < piece.pcm.size())
                break;
        }
        m_soundOut.pop_front();
    }
    m_soundWaiting -= moved;
    return moved;
}

void MovieTimes::EndSound() {
    m_soundEnded = true;
    TrySettle();
}

double MovieTimes::SoundSeconds() const {
    return static_cast<double>(m_soundFrames) / m_setup.rate;
}

} // namespace yf::codec
