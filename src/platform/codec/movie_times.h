#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include "platform/codec/movie_frame.h"
#include "platform/codec/picture_pace.h"

namespace yf::codec {

// How a decoded picture came by its time.
enum class StampKind {
    None,     // it has none
    Own,      // its packet's own stamp
    Inferred, // the decoder's guess from the container's decoding times
};

// The time rules of a movie, all of them. A movie has one clock, on which its pictures are due and
// its sound plays; its 0 is the earliest start among its streams. A stamp counts only where the file
// bears it out at another place: a packet's own stamp (never one a demuxer, a parser or a decoder
// counted on from another) by the own stamps of later packets, the sound's pace by its samples.
// The sound:
// - Its samples play back to back: their count is its time. Each own stamp is measured against
//   where the samples before put it. One that lies more than kSoundSlack further off than the own
//   stamp before it is a step, which stands only where the next own stamp of another packet,
//   kJudgeSpan of samples on, lies as far off (within kStampTolerance), or the next two agree on
//   where it lies: a stamp alone, or stamps that run at another pace than the samples, never move
//   them.
// - A step that stands is a gap, played as silence of its length, or an overlap, cut in full (the
//   silence put out and not yet played taken back first): the sound is back on its stamps at once.
//   A step that the picture packets make alike at the same place in the file is a shift of the
//   file's clock: the sound plays on back to back and every picture from that place on is moved
//   with it, so that both stay in step and nothing waits.
// - It starts at its first own stamp where the next goes on from it, else where the next puts it.
// The pictures, judged by their own run only:
// - Each is due at its stamp (its own, or the one the decoder infers, moved back by the decoder's
//   reordering delay as the first inferred one shows it). A stamp going back before the last own
//   stamp kept, or coming less than kMinFrame after it, is damage, as is a leap ahead that two of
//   the next own stamps do not go on from at the stream's pace before two do (the leaping picture
//   waits for them; a next stamp at or before the last one kept is damage of its own and judges
//   nothing). A picture whose stamp stands but lies before pictures that followed damage comes half
//   a frame after the one before, until the pictures are back on their times. A damaged picture
//   follows the one before by the frame duration: the median step of the recent pictures due at
//   their own stamps, 1/30 s until there are such steps, never below 1/240 s nor above 1 s.
// - The container's length judges only a last leap that no later stamp bears out.
// - In a silent movie, where nothing else witnesses the pictures' clock, a leap of the picture
//   packets' stamps that comes back to their line within kMaxDrift is damage: the stretch between
//   keeps the line (a damaged time that all the packets of a stretch share, as a cluster's).
// - Their stamps are multiplied as PicturePace decides, where two other parts of the file agree
//   they run at another scale; pictures wait for that decision.
// The bound on damage, kMaxDrift past what a second part of the file bears out:
// - A stream starts where its own stamps put it, however far after the other's start, unless that
//   lies more than kMaxDrift past the header's length and what the other stream covers: it then
//   starts at 0. The clock's 0 is
//   decided once both streams have started, or once the file is read kMaxDrift past the start of
//   the one that has.
// - A gap of pictures longer than kMaxDrift that neither the header's length nor the sound covers
//   is shown as a frame; silence never takes the sound more than kMaxDrift past the header's
//   length and the picture packets read, nor do its samples run more than that past those and its
//   own stamps.
// Times come in as file seconds; what comes out is on the movie's clock. Not thread-safe: the
// decoder's worker owns it (takeBack is called from it).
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
    // Pictures without a stamp that may wait behind a leaping one; past them the leap is judged as
    // at the end.
    static constexpr size_t kMaxHeld = 8;
    // A sound stamp this close to where the samples before put it plays there.
    static constexpr double kSoundSlack = 0.015;
    // How closely the own stamps of a clean file agree with the samples between them (the
    // rounding of a millisecond's stamps, twice over).
    static constexpr double kStampTolerance = 0.003;
    // How far after a step (in seconds of samples) a stamp must lie to judge it: far enough for a
    // pace of a few hundredths off the samples' to show beyond kStampTolerance.
    static constexpr double kJudgeSpan = 0.1;
    // Sound held for a judgement at most (seconds): past it the judgement is made on what is known.
    static constexpr double kMaxSoundHeld = 2.0;
    // Picture packets after a leap of a silent movie's stamps that may wait for its judgement.
    static constexpr int64_t kMaxLeapPackets = 4096;
    // Silence put out for one gap at most (seconds): it is PCM held until played, so a gap the
    // file's times make longer (a damaged time both streams share) plays this long.
    static constexpr double kMaxSilence = 600.0;
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    struct Setup {
        bool hasSound = false;
        // Lengths in seconds from the movie's start, as the header gives them: the container's
        // own (none where it only gathers its streams'), and the picture and sound streams'.
        double headerLength = kNone;
        double pictureLength = kNone;
        double soundLength = kNone;
        double frameDuration = kNone; // the picture period the video stream declares (seconds)
        // The picture period the container declares apart from the stream's stamps (an AVI's
        // main header, a Matroska track's frame duration).
        double containerFrameDuration = kNone;
        double pictureSpan = kNone; // the span of the pictures' stamps in the file's index
        bool sharedScale = false;   // one scale the file gives times both streams' stamps
        // The container's length is its picture period times its pictures (an AVI's main header).
        bool containerLengthFromFrame = false;
        int rate = 44100;   // of the PCM given to AddSound and put out
        int frameBytes = 4; // bytes of one sample frame of that PCM
        // Takes back up to `frames` sample frames, all silence, from the end of the stretch
        // [from, to) of the PCM (counted in sample frames from its first), where they have been
        // taken from ReadySound and not yet played; gives the number taken (what followed them
        // then plays as many earlier). None: nothing handed out can be taken back.
        std::function<int64_t(int64_t from, int64_t to, int64_t frames)> takeBack;
    };
    explicit MovieTimes(const Setup& setup);

    // Input, in the file's order. Stamps are file seconds (NaN: none); `pos` is the packet's byte
    // position in the file (-1: not known).
    // A picture packet was read with its own stamp (NaN: none) and its decoding stamp (else its
    // presentation stamp).
    void NotePicturePacket(double stamp, double decodeStamp, int64_t pos);
    // One decoded sound frame, as PCM of the output format, its own stamp and its length in
    // seconds.
    void AddSound(std::vector<uint8_t>&& pcm, double stamp, int64_t pos, double duration);
    // The picture period the pictures' codec gives, before the first picture is added.
    void NoteCodecFrameDuration(double period);
    // A decoded picture, in the order shown, with the position of the packet it came from.
    void AddPicture(MovieFrame&& frame, StampKind kind, double stamp, int64_t pos);
    void EndPictures();
    void EndSound();
    // Nothing more can be read for now: what waits for more of the file is decided on what is known.
    void Settle();

    // Output. Pictures with their clock times, in order.
    std::deque<MovieFrame>& ReadyPictures() { return m_ready; }
    // PCM on the clock: byte 0 plays at 0, silence included. Taken by swapping it out.
    std::vector<uint8_t>& ReadySound() { return m_soundOut; }

    bool OriginKnown() const { return m_originKnown; }
    // A judgement waits for more of the file: the sound's next own stamp, or the picture packets
    // after a step of the sound.
    bool WaitsForFile() const;
    // Decoded pictures not yet ready: held for a later stamp, for the clock's 0 or for a judgement.
    size_t PicturesHeldBack() const;
    // Pictures are held for a later stamp: more must be decoded to place them.
    bool NeedsMorePictures() const { return !m_pictures.held.empty(); }
    // The clock's 0 waits for the start of the sound, or of the pictures.
    bool WaitsForSoundStart() const { return !m_originKnown && !m_sound.started; }
    bool WaitsForPictureStart() const {
        return !m_originKnown && !m_pictures.started && m_pictures.held.empty() && m_waiting.empty();
    }
    bool PicturesEnded() const {
        return m_picturesEnded && m_pictures.held.empty() && m_pending.empty() && m_waiting.empty();
    }
    bool SoundEnded() const { return m_soundEnded; }
    // Seconds of PCM put out on the clock, silence included (the sound's end once it has ended).
    double SoundSeconds() const;
    double FrameDuration() const { return m_frame; }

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
        double firstPacket = 0.0; // the first picture packet's stamp
        bool inferredShiftKnown = false;
        double inferredShift = 0.0; // the decoder's reordering delay in inferred times
    };
    // A decoded picture waiting for a judgement of the sound that may move it.
    struct WaitingPicture {
        MovieFrame frame;
        StampKind kind = StampKind::None;
        double stamp = 0.0;
        int64_t pos = -1;
    };
    struct SoundFrame {
        std::vector<uint8_t> pcm;
        double stamp = 0.0; // NaN: none
        int64_t pos = -1;
        double duration = 0.0;
    };
    // The sound's run: its samples back to back, moved only by steps that stand.
    struct SoundRun {
        // A first frame, or a step and the frames after it, until own stamps of other packets
        // judge it.
        std::deque<SoundFrame> held;
        double firstJudge = kNone; // where the first of them put the held frame, if not at its stamp
        int64_t firstJudgePos = -1;
        double firstJudgeSpan = 0.0; // the seconds of samples held before it
        bool judged = false;         // the held step stands; it waits for the pictures' packets after it
        double stepTo = 0.0;         // where it stands (file seconds)
        bool started = false;
        double start = 0.0;
        double next = 0.0;      // the sound's line (file seconds) where the next frame goes
        double deviation = 0.0; // the last own stamp placed less its place on the line
        double shift = 0.0;     // the shifts of the file's clock so far
        int64_t lastPos = -1;   // the packet of the last frame placed
    };
    struct LineSound {
        std::vector<uint8_t> pcm;
        double time = 0.0; // file seconds on the sound's line
        bool step = false; // not back to back with the frame before
    };
    struct PicturePacket {
        double stamp = 0.0; // NaN: none
        int64_t pos = -1;
    };
    static constexpr int64_t kNoPos = -1;
    // The picture packets' line in a silent movie (file order): the last stamped packet on it, and a
    // leap off it waiting for the stamps after it to tell whether it stands.
    struct PacketLine {
        bool known = false;
        double last = 0.0;
        int64_t since = 0; // packets after it
        bool leaping = false;
        int64_t leapPos = 0;
        double leapBy = 0.0;
        double leapFrom = 0.0;
        int64_t leapSince = 0;
    };
    // The file's clock moved by `by` seconds at `pos` (both streams alike): later stamps are less by it.
    struct Shift {
        int64_t pos = 0;
        double by = 0.0;
    };

    // The pictures' own run.
    void TakePicture(MovieFrame&& frame, StampKind kind, double stamp);
    void HoldOrPlace(HeldPicture&& p);
    void ReleaseHeld(bool believed, const double* next);
    void PlaceNow(HeldPicture&& p, const double* judge);
    void Keep(MovieFrame&& frame, double line, bool own);
    void Follow(MovieFrame&& frame);
    bool LastLeapStands(const HeldPicture& p) const;
    // The stream declares a picture period within kMinFrame..kMaxFrame.
    bool DeclaredFrame() const;
    // Decides what the pictures' stamps are multiplied by, once PicturePace can (or nothing more
    // will come: `final`).
    void TryDecidePace(bool final);
    bool GoesBack(double stamp) const;
    void Placed(LinePicture&& p);
    void Admit(LinePicture& p);
    void Queue(MovieFrame&& frame, double clock, bool own);
    void NoteStep(double clock);
    double ShiftAt(int64_t pos) const;
    // A silent movie's picture packets, as read: a leap off their line stands where the stamps go
    // on from it for kMaxDrift; where they come back to the line first, the stretch keeps it.
    void FollowPacketLine(double stamp, int64_t pos);
    // A picture from the packet at `pos` waits for a judgement that may move it.
    bool PictureWaits(int64_t pos) const;
    void ReleaseWaiting();

    // The sound's own run.
    void TakeSound(SoundFrame&& s);
    // The held frame's judges have spoken: it stands at stepTo, or not.
    void Judged(bool stands);
    void Start(double start);
    double StartWithoutStamp() const;
    // The held step stands (or not): it is placed, and the frames after it taken again.
    void Decide(bool stands);
    bool StepPending() const;
    double HeldSeconds() const;
    // Whether the picture packets step by `by` too where the sound steps (between the last sound
    // placed and the stepping frame, at `stepPos`): the first packet that does, in *at.
    bool PicturesStepAlike(double by, int64_t stepPos, int64_t* at) const;
    // Enough picture packets after the held step have been read to tell whether they step too.
    bool WitnessKnown() const;
    void PlaceSound(SoundFrame&& s, double line, bool step);
    void EmitSound(LineSound&& s);
    int64_t TakeBackSilence(int64_t frames);
    void PutSilence(int64_t frames);
    void Append(const std::vector<uint8_t>& pcm);

    // The clock's 0, and what waited for it.
    void TrySettle(bool forced);
    // What is added to the line times of a stream that starts at `start` (file seconds), where the
    // rest of the file covers the movie up to `covered`.
    double StartShift(double start, double covered) const;
    double ReadPosition() const;
    // What the file bears out the movie runs to apart from the pictures' own stamps, and apart
    // from the sound's own stamps (file seconds; -infinity: nothing).
    double PicturesCovered() const;
    double SoundCovered() const;
    // The movie's start as far as it is known (file seconds).
    double Base() const;
    void Advance();

    Setup m_setup;
    double m_frame = kDefaultFrame;
    PicturePace m_paceJudge;
    bool m_paceKnown = false;
    double m_pace = 1.0;         // what the pictures' stamps are multiplied by
    double m_soundDecoded = 0.0; // seconds of sound frames added
    double m_soundStampsTo = -std::numeric_limits<double>::infinity(); // the latest own sound stamp
    std::deque<double> m_steps;  // recent steps between pictures due at their own stamps
    bool m_lastOwnKnown = false; // the last picture queued at its own stamp:
    double m_lastOwn = 0.0;      // its clock time
    int64_t m_sinceOwn = 0;      // pictures queued since it

    PictureRun m_pictures;
    SoundRun m_sound;
    bool m_picturesEnded = false;
    bool m_soundEnded = false;
    bool m_forceJudgement = false;
    std::deque<PicturePacket> m_packets;        // the recent picture packets, in the file's order
    double m_readAt[3] = {kNone, kNone, kNone}; // the last three picture packets' decoding stamps
    double m_picturesReadTo = -std::numeric_limits<double>::infinity(); // the latest picture packet's
    std::vector<Shift> m_shifts;
    PacketLine m_line;
    std::deque<WaitingPicture> m_waiting;
    int64_t m_lastPicturePos = -1;

    bool m_originKnown = false;
    bool m_forced = false; // decide as soon as a stream starts
    double m_origin = 0.0; // file seconds of the clock's 0
    bool m_videoShiftKnown = false;
    double m_videoShift = 0.0; // added to the pictures' line times
    bool m_soundStartKnown = false;
    double m_soundStartShift = 0.0; // added to the sound's line times
    // Placed on their line, not yet on the clock: before its 0 is known.
    std::deque<LinePicture> m_pending;
    std::deque<LineSound> m_soundPending;
    std::deque<MovieFrame> m_ready;
    bool m_queuedAny = false;
    double m_lastQueued = 0.0; // the clock time of the last picture queued
    std::vector<uint8_t> m_soundOut;
    bool m_soundBegun = false; // PCM has been put out
    int64_t m_soundFrames = 0; // sample frames put out, silence included
    // The silence put out last, for a gap or before the sound's start: its first sample frame and
    // how many of it are left.
    int64_t m_gapAt = 0;
    int64_t m_gapFrames = 0;
    int64_t m_cut = 0; // sample frames of the sound to come still to be cut
};

} // namespace yf::codec
