#include "platform/codec/picture_pace.h"

#include <algorithm>
#include <cmath>

namespace yf::codec {

namespace {

// The picture stamps the stamps' own step is measured over, and the sound its pace is measured
// over (seconds of samples).
constexpr size_t kStamps = 64;
constexpr size_t kLeastStamps = 32;
constexpr size_t kFewestStamps = 3;
constexpr double kSoundSpan = 1.0;
// Of the steps between distinct stamps, one in this many may be off the stamps' one step.
constexpr size_t kFewOffStep = 16;
// Periods outside these are no picture period.
constexpr double kShortestFrame = 1.0 / 240.0;
constexpr double kLongestFrame = 10.0;

bool Usable(double period) {
    return std::isfinite(period) && period >= kShortestFrame && period <= kLongestFrame;
}

// k lies near a whole number of two or more, or its inverse.
bool NearWhole(double k) {
    const double n = k >= 1.0 ? k : 1.0 / k;
    return n >= 1.5 && std::abs(n - std::round(n)) <= PicturePace::kAgreement * n;
}

} // namespace

double MedianSpacing(const std::vector<double>& stamps) {
    std::vector<double> sorted;
    for (const double t : stamps)
        if (std::isfinite(t))
            sorted.push_back(t);
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> steps;
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] > sorted[i - 1])
            steps.push_back(sorted[i] - sorted[i - 1]);
    if (steps.empty())
        return PicturePace::kNone;
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

void PicturePace::NotePictureStamp(double stamp) {
    if (std::isfinite(stamp) && m_stamps.size() < kStamps)
        m_stamps.push_back(stamp);
}

void PicturePace::NoteCodecFrame(double period) {
    if (Usable(period))
        m_codecFrame = period;
}

void PicturePace::NoteSoundStamp(double stamp, double samples) {
    // Measured over the first stretch of the sound only.
    if (!std::isfinite(stamp) ||
        (!m_sound.empty() && m_sound.back().samples - m_sound.front().samples > kSoundSpan))
        return;
    m_sound.push_back({stamp, samples});
}

bool PicturePace::CanDecide(bool withSound, bool final) const {
    if (final)
        return true;
    if (m_stamps.size() < kFewestStamps)
        return false;
    // Without a witness the stamps stand as they are; with one, the step is measured over more.
    const bool witness = Usable(m_setup.containerFrame) || Usable(m_codecFrame) ||
                         (std::isfinite(m_setup.pictureSpan) &&
                          (std::isfinite(m_setup.containerLength) || std::isfinite(m_setup.soundLength))) ||
                         (m_setup.sharedScale && withSound);
    if (!witness)
        return true;
    if (m_stamps.size() < kLeastStamps)
        return false;
    // The sound's pace is a witness where one scale times both streams.
    return !(m_setup.sharedScale && withSound) ||
           (!m_sound.empty() && m_sound.back().samples - m_sound.front().samples > kSoundSpan);
}

double PicturePace::StampStep() const {
    // The stamps' own step: the median step between the sorted stamps, then, over the stamps that
    // lie on that grid (within a quarter of a step of a whole number of steps from the middle
    // stamp on the grid), the span between the outermost over the steps between them, which the rounding of
    // each stamp moves far less; first over a few steps either side (where the median's rounding
    // cannot miscount them), then over all. A damaged stamp off the grid takes no part.
    double step = MedianSpacing(m_stamps);
    if (!std::isfinite(step))
        return kNone;
    std::vector<double> sorted = m_stamps;
    std::sort(sorted.begin(), sorted.end());
    // The grid's anchor: the stamp nearest the middle that lies a step from both its neighbours.
    double middle = sorted[sorted.size() / 2];
    const auto onGrid = [&](size_t i) {
        return i > 0 && i + 1 < sorted.size() && std::abs(sorted[i] - sorted[i - 1] - step) <= 0.25 * step &&
               std::abs(sorted[i + 1] - sorted[i] - step) <= 0.25 * step;
    };
    for (size_t d = 0; d < sorted.size() / 2; ++d) {
        const size_t i = sorted.size() / 2;
        if (onGrid(i - d) || onGrid(i + d)) {
            middle = sorted[onGrid(i - d) ? i - d : i + d];
            break;
        }
    }
    for (const double reach : {4.0, 1e9}) {
        double low = middle, high = middle, lowSteps = 0.0, highSteps = 0.0;
        for (double t : sorted) {
            const double n = std::round((t - middle) / step);
            if (std::abs(n) > reach || std::abs(t - middle - n * step) > 0.25 * step)
                continue;
            if (n < lowSteps) {
                lowSteps = n;
                low = t;
            } else if (n > highSteps) {
                highSteps = n;
                high = t;
            }
        }
        if (highSteps > lowSteps)
            step = (high - low) / (highSteps - lowSteps);
    }
    return step;
}

bool PicturePace::OneStep(double step) const {
    std::vector<double> sorted = m_stamps;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.size() < kLeastStamps || !(step > 0.0))
        return false;
    // A damaged stamp off the grid breaks the step on either side of it: a few such are let be.
    size_t off = 0;
    for (size_t i = 1; i < sorted.size(); ++i)
        off += sorted[i] > sorted[i - 1] && std::abs(sorted[i] - sorted[i - 1] - step) > 0.25 * step;
    return off * kFewOffStep <= sorted.size();
}

double PicturePace::SoundPace() const {
    // From the first own stamp to the last of the stretch, where the one between lies on that line
    // (a damaged one among them tells nothing).
    if (m_sound.size() < 3)
        return kNone;
    const SoundStamp& first = m_sound.front();
    const SoundStamp& last = m_sound.back();
    const SoundStamp& middle = m_sound[m_sound.size() / 2];
    if (last.samples - first.samples <= kSoundSpan)
        return kNone;
    const double pace = (last.stamp - first.stamp) / (last.samples - first.samples);
    const double expected = first.stamp + pace * (middle.samples - first.samples);
    return std::abs(middle.stamp - expected) <= std::max(0.003, kAgreement * (middle.stamp - first.stamp))
               ? pace
               : kNone;
}

PicturePace::Pace PicturePace::Decide() const {
    enum class Kind { Period, Length, Sound };
    enum class Source { Container, Codec, Sound };
    struct Witness {
        double k;
        Kind kind;
        Source source;
        double period; // the picture period it gives (NaN: none)
    };
    std::vector<Witness> witnesses;
    const double step = StampStep();
    if (std::isfinite(step) && step > 0.0) {
        if (Usable(m_setup.containerFrame))
            witnesses.push_back(
                {step / m_setup.containerFrame, Kind::Period, Source::Container, m_setup.containerFrame});
        if (Usable(m_codecFrame))
            witnesses.push_back({step / m_codecFrame, Kind::Period, Source::Codec, m_codecFrame});
        // A container's length that is its picture period times its pictures is one witness with
        // that period.
        if (std::isfinite(m_setup.pictureSpan) && m_setup.pictureSpan > 0.0) {
            const Source lengthSource = m_setup.containerLengthFromFrame ? Source::Container : Source::Sound;
            if (std::isfinite(m_setup.containerLength) && m_setup.containerLength > 0.0)
                witnesses.push_back({(m_setup.pictureSpan + step) / m_setup.containerLength, Kind::Length,
                                     lengthSource, kNone});
            if (std::isfinite(m_setup.soundLength) && m_setup.soundLength > 0.0)
                witnesses.push_back(
                    {(m_setup.pictureSpan + step) / m_setup.soundLength, Kind::Length, Source::Sound, kNone});
        }
    }
    if (m_setup.sharedScale)
        if (const double pace = SoundPace(); std::isfinite(pace) && pace > 0.0)
            witnesses.push_back({pace, Kind::Sound, Source::Sound, kNone});
    // Two witnesses from different fields that agree on a scaling, of two kinds (lengths alone do
    // not tell: a picture stream may be shorter than the movie), or two periods where the scaling
    // is no whole number.
    for (size_t i = 0; i < witnesses.size(); ++i)
        for (size_t j = i + 1; j < witnesses.size(); ++j) {
            const Witness& a = witnesses[i];
            const Witness& b = witnesses[j];
            if (a.source == b.source || std::abs(b.k / a.k - 1.0) > kAgreement ||
                std::abs(a.k - 1.0) <= kAgreement)
                continue;
            if (a.kind != b.kind || (a.kind == Kind::Period && !NearWhole(a.k)))
                return Pace{1.0 / a.k, std::isfinite(a.period)   ? a.period
                                       : std::isfinite(b.period) ? b.period
                                                                 : step / a.k};
        }
    // A container's declared period alone, where nothing else times the pictures and their
    // stamps keep one step but for a few: the stamps' scale is then the one field in doubt.
    if (witnesses.size() == 1 && witnesses[0].kind == Kind::Period &&
        witnesses[0].source == Source::Container && std::abs(witnesses[0].k - 1.0) > kAgreement &&
        OneStep(step))
        return Pace{1.0 / witnesses[0].k, witnesses[0].period};
    return Pace{1.0, kNone};
}

} // namespace yf::codec
