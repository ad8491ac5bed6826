#pragma once
#include <cstddef>
#include <limits>
#include <vector>

namespace yf::codec {

// The median step between the distinct finite stamps once sorted (NaN: fewer than two); no order
// of reading changes it.
double MedianSpacing(const std::vector<double>& stamps);

// Whether a movie's pictures run on the time scale their stamps give: one field (an AVI stream's
// rate or scale, an MP4 track's time scale or sample delta, Matroska's TimecodeScale) may scale
// every stamp alike. The stamps stand unless two other parts of the file agree that they run k
// times too slow or too fast: each such witness gives a k of its own.
// - The picture period declared apart from the stamps (an AVI's main header, a Matroska track's
//   frame duration) and the one the pictures' codec gives: k is the stamps' step over it. A
//   variable picture rate legitimately steps by whole numbers of frames, so such a witness tells
//   only a k that is not near a whole number nor its inverse.
// - The lengths given apart from the pictures' time scale (the container's own, the sound
//   stream's) against the span of the pictures' stamps in the file's index.
// - Where one scale times both streams (Matroska), the sound's stamps against its samples.
// Two witnesses agree when their k lie within kAgreement of each other; k within kAgreement of 1
// is no scaling at all.
class PicturePace {
public:
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    static constexpr double kAgreement = 0.01;

    struct Setup {
        double containerFrame = kNone; // the picture period the container declares apart
        double pictureSpan = kNone;    // the span of the pictures' stamps in the file's index
        // Lengths apart from the pictures' time scale (none where it times them too).
        double containerLength = kNone;
        double soundLength = kNone;
        bool sharedScale = false; // one scale times both streams' stamps
        // The container's length is its picture period times its pictures (an AVI's main header).
        bool containerLengthFromFrame = false;
    };
    explicit PicturePace(const Setup& setup) : m_setup(setup) {}

    void NotePictureStamp(double stamp);
    void NoteCodecFrame(double period);
    // An own stamp of the sound, with the seconds of samples decoded before its frame.
    void NoteSoundStamp(double stamp, double samples);

    // Enough is known to decide (or nothing more will come: `final`).
    bool CanDecide(bool withSound, bool final) const;
    struct Pace {
        double scale;  // what the pictures' stamps are multiplied by
        double period; // the picture period the witnesses give where they scale (NaN: none)
    };
    Pace Decide() const;
    // The stamps' own step (NaN: not known).
    double StampStep() const;

private:
    double SoundPace() const;
    // The steps between the sorted stamps lie within a quarter of `step`, but for a few.
    bool OneStep(double step) const;

    struct SoundStamp {
        double stamp;
        double samples;
    };

    Setup m_setup;
    std::vector<double> m_stamps;
    double m_codecFrame = kNone;
    std::vector<SoundStamp> m_sound; // the own stamps of the sound's first stretch
};

} // namespace yf::codec
