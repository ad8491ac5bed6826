#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "platform/codec/movie_frame.h"

namespace yf::codec {

// How a decoded frame came by its time.
enum class StampKind {
    None,     // it has none
    Own,      // its packet's own stamp
    Inferred, // the decoder's guess from the container's decoding times
};

// The time rules of a movie, all of them. A movie has one clock, on which its pictures are due and
// its sound plays; its 0 is the earliest start among its streams. Each stream's times are judged by
// that stream's own run of stamps, never by one header field or one stamp alone:
// - A stamp stands where the stamps after it go on from it. A stream's start is its first stamp,
//   or where the stamps after it put it when they contradict it.
// - The streams keep the distance the file gives their starts, up to kMaxDrift; one that starts
//   further from the other starts with it. The decoder reads on (keeping pictures compressed) to
//   find the second stream's start within kMaxDrift of the first's.
// - Pictures: each is due at its stamp (its own, or the one the decoder infers, moved back by the
//   decoder's reordering delay as the first inferred one shows it). A stamp going back before the
//   last own stamp kept, or coming less than kMinFrame after it, is damage, as is a leap ahead that two of
//   the next own stamps do not go on from at the stream's pace before two do (the leaping picture waits for
//   them; a next stamp at or before the last one kept is damage of its own and judges nothing). A picture
//   whose stamp stands but lies before pictures that followed damage comes half a frame after the one before,
//   until the pictures are back on their times. A damaged picture follows the one before by the frame
//   duration: the median step of the recent pictures due at their own stamps, 1/30 s until there are such
//   steps, never below 1/240 s nor above 1 s.
// - Sound: each decoded frame plays where its stamp puts it: a gap plays as silence of its length,
//   an overlap is cut. A stamp more than kSoundSlack off the end of the frame before counts only
//   where the next stamped frame goes on from it; otherwise (the last frame's too) the frame plays
//   back to back.
// - Against the sound, where its stamps bear themselves out (two frames or more placed where their
//   own stamps put them): a picture more
//   than kMaxDrift past the sound's end is damage, and follows the one before, never past the
//   sound's end. One more than kMaxDrift past the sound placed so far waits until the sound
//   reaches it or ends; the decoder keeps reading the sound meanwhile.
// - A gap of more than kMaxDrift that the later stamps bear out, but nothing else does (a sound
//   that reaches within kMaxDrift of its end, or a silent movie's header length that covers it),
//   is not kept: the stream goes on from where it was, a frame later (the pictures) or back to
//   back (the sound).
// - A silent movie's header length judges only a last leap that no later stamp bears out.
// So whatever one stamp, rate, scale or length says, no picture is first shown more than kMaxDrift
// past the later of the picture before it and BorneOutEnd() (WithinBound).
// Times come in as file seconds; what comes out is on the movie's clock. Not thread-safe: the
// decoder's worker owns it.
class MovieTimes {
public:
    // The bound on what damage may do to the movie's time, in seconds.
    static constexpr double kMaxDrift = 10.0;
    // The frame duration before the pictures' own stamps give one, and its limits.
    static constexpr double kDefaultFrame = 1.0 / 30.0;
    static constexpr double kMinFrame = 1.0 / 240.0;
    static constexpr double kMaxFrame = 1.0;
    // A picture more than this many frame durations past the one before leaps.
    static constexpr double kLeapFrames = 1.5;
    // Pictures without a stamp that may wait behind a leaping one, and sound frames behind a
    // jumping one; past them the jump is judged as at the end.
    static constexpr size_t kMaxHeld = 8;
    // Sound stamps this close to the end of the frame before play back to back.
    static constexpr double kSoundSlack = 0.015;
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    struct Setup {
        bool hasSound = false;
        double headerEnd = kNone; // the file's end as its header gives it (file seconds)
        int rate = 44100;         // of the PCM given to AddSound and put out
        int frameBytes = 4;       // bytes of one sample frame of that PCM
    };
    explicit MovieTimes(const Setup& setup);

    // Input, in the file's order. Stamps are file seconds (NaN: none).
    // A picture packet was read; `time` is its decoding stamp (else its presentation stamp).
    void NoteVideoPacket(double time);
    void AddPicture(MovieFrame&& frame, StampKind kind, double stamp);
    // One decoded sound frame, as PCM of the output format, and its length in seconds.
    void AddSound(std::vector<uint8_t>&& pcm, StampKind kind, double stamp, double duration);
    void EndPictures();
    void EndSound();
    // Nothing more can be read for now: the clock's 0 is decided on what is known (the stream that
    // starts first decides it where nothing has started yet).
    void Settle();
    // Nothing more can be read while a picture waits for the sound: it is judged by the sound
    // placed so far.
    void StopWaiting();

    // Output. Pictures with their clock times, in order.
    std::deque<MovieFrame>& ReadyPictures() { return m_ready; }
    // PCM on the clock: byte 0 plays at 0, silence included. Taken by swapping it out.
    std::vector<uint8_t>& ReadySound() { return m_soundOut; }

    bool OriginKnown() const { return m_originKnown; }
    // A picture waits for the sound to reach it: no more pictures are wanted until then.
    bool PictureWaitsForSound() const { return m_waitingForSound; }
    // Decoded pictures not yet ready: held for a later stamp, for the clock's 0 or for the sound.
    size_t PicturesHeldBack() const;
    // Pictures are held for a later stamp: more must be decoded to place them.
    bool NeedsMorePictures() const { return !m_pictures.held.empty(); }
    // The clock's 0 waits for the start of the sound, or of the pictures.
    bool WaitsForSoundStart() const { return !m_originKnown && !m_sound.started; }
    bool WaitsForPictureStart() const { return !m_originKnown && !m_pictures.started; }
    bool PicturesEnded() const { return m_picturesEnded && m_pictures.held.empty() && m_pending.empty(); }
    bool SoundEnded() const { return m_soundEnded; }
    // Seconds of PCM put out on the clock, silence included (the sound's end once it has ended).
    double SoundSeconds() const;
    double FrameDuration() const { return m_frame; }
    // Where the file bears out that the movie runs to, on the clock: the sound's end where its
    // stamps bear themselves out, else a silent movie's header length (0 without either).
    double BorneOutEnd() const;
    // The bound on a picture first shown at `shown`: the picture before it came at `before`.
    static bool WithinBound(double shown, double before, double borneOutEnd);

private:
    struct HeldPicture {
        MovieFrame frame;
        StampKind kind = StampKind::None;
        double stamp = 0.0; // file seconds
    };
    // A picture placed on the pictures' own line (file seconds).
    struct LinePicture {
        MovieFrame frame;
        double time = 0.0;
        bool own = false; // at its own stamp
    };
    // The pictures' run of stamps.
    struct PictureRun {
        // A first or leaping picture, and those after it until two own stamps agree on it.
        std::deque<HeldPicture> held;
        int bearing = 0;       // own stamps after it that went on from it
        int contradicting = 0; // and that went back from it
        bool started = false;
        double start = 0.0;
        double last = 0.0; // the time of the last picture placed
        bool hasReference = false;
        double reference = 0.0; // the last own stamp kept
        bool firstPacketKnown = false;
        double firstPacket = 0.0; // the first picture packet's decoding stamp
        bool inferredShiftKnown = false;
        double inferredShift = 0.0; // the decoder's reordering delay in inferred times
    };
    struct HeldSound {
        std::vector<uint8_t> pcm;
        StampKind kind = StampKind::None;
        double stamp = 0.0;
        double duration = 0.0;
    };
    // The sound's run of stamps.
    struct SoundRun {
        std::deque<HeldSound> held; // a first or jumping frame, and those without a stamp after it
        bool started = false;
        double start = 0.0;
        double next = 0.0;   // the line time where the last frame placed ends
        double offset = 0.0; // raw stamp less line time, after a gap taken back to back
        int64_t borne = 0;   // frames placed where their own stamps, borne out, put them
    };
    struct LineSound {
        std::vector<uint8_t> pcm;
        double time = 0.0;
        bool jump = false; // not back to back with the frame before
    };

    // The pictures' own run.
    void HoldOrPlace(HeldPicture&& p);
    void ReleaseHeld(bool believed, const double* next);
    void PlaceNow(HeldPicture&& p, const double* judge);
    void Keep(MovieFrame&& frame, double line, bool own);
    void Follow(MovieFrame&& frame);
    bool LastLeapStands(const HeldPicture& p) const;
    // The stamp goes back: to before the last own stamp kept, or less than kMinFrame after it.
    bool GoesBack(double stamp) const;
    // Pictures placed on their line go on toward the clock: judged against the sound (or the
    // bound, where nothing bears them out) and queued. False: the picture waits for the sound.
    void Placed(LinePicture&& p);
    bool Admit(LinePicture& p);
    void Queue(MovieFrame&& frame, double clock, bool own);
    void NoteStep(double clock);

    // The sound's own run.
    // `borne`: the frame's own stamp put it there, and the stamps after it bore that out.
    void PlaceSound(HeldSound&& s, double line, bool jump, bool borne);
    void ReleaseSound(bool believed, const double* implied);
    void EmitSound(LineSound&& s);

    // The clock's 0, and what waited for it.
    void TrySettle(bool forced);
    double Shifted(double start) const;
    double ReadPosition() const;
    void Advance();
    bool SoundBearsOut() const { return m_sound.borne >= 2; }

    Setup m_setup;
    double m_frame = kDefaultFrame;
    std::deque<double> m_steps;  // recent steps between pictures due at their own stamps
    bool m_lastOwnKnown = false; // the last picture queued at its own stamp:
    double m_lastOwn = 0.0;      // its clock time
    int64_t m_sinceOwn = 0;      // pictures queued since it

    PictureRun m_pictures;
    SoundRun m_sound;
    bool m_picturesEnded = false;
    bool m_soundEnded = false;
    double m_readAt[3] = {kNone, kNone, kNone}; // the last three picture packets' stamps

    bool m_originKnown = false;
    bool m_forced = false; // decide as soon as a stream starts
    double m_origin = 0.0; // file seconds of the clock's 0
    bool m_videoShiftKnown = false;
    double m_videoShift = 0.0; // added to the pictures' line times
    bool m_soundShiftKnown = false;
    double m_soundShift = 0.0; // added to the sound's line times
    // Placed on their line, not yet on the clock: before its 0 is known, or waiting for the sound.
    std::deque<LinePicture> m_pending;
    std::deque<LineSound> m_soundPending;
    bool m_waitingForSound = false;
    bool m_judgeNow = false;
    std::deque<MovieFrame> m_ready;
    bool m_queuedAny = false;
    double m_lastQueued = 0.0; // the clock time of the last picture queued
    std::vector<uint8_t> m_soundOut;
    int64_t m_soundFrames = 0; // sample frames put out
};

} // namespace yf::codec
