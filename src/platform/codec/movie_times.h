#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#include "platform/codec/movie_frame.h"
#include "platform/codec/picture_pace.h"

namespace yf::codec {

// The time rules of a movie. The whole file is read once before it plays (PlanMovie, in
// movie_survey.cpp); its packets and the sound's samples are judged here (JudgeTimes, MovieTimes),
// and the movie then plays as FFmpeg decodes it with the stamps judged. Rules 1 and 4 are partly
// the survey's (the rates it tries, the edits it judges) and rule 3 partly PicturePace's.
//
// A legitimate file plays as FFmpeg reads it: its edits and discard flags applied, its pictures at
// their best-effort times, its sound's samples back to back from its first stamp, gaps in the
// sound's stamps as silence. No rule changes a file whose witnesses agree. The witnesses of a time:
// - the stamps themselves, and each stream's own run of them;
// - the sound's samples: their count is the sound's time;
// - the file's byte order: muxers lay the streams out interleaved by time, so the sound whose
//   packets lie before a picture's packet in the file tells that picture's time, within the spread
//   the file's own agreeing pictures show.
// The rules, each where the witnesses disagree:
// 1. The sound's rate: where the samples at the header's rate disagree with the sound's stamps and
//    with the pictures alike, the rate is damaged, and the sound plays at the pace those two agree
//    on (SoundPace; the survey opens the decoder at it), or as silence where no rate decodes it.
// 2. The sound's samples play back to back. A step in its stamps (a gap, played as silence; an
//    overlap, cut) stands where the pictures lying among its packets bear it out, and their own
//    run does not step alike there (that is a shift of the file's clock, which moves neither);
//    where no picture lies among them, where the stamps after it keep to it.
// 3. The pictures' pace: where their stamps run at another pace than the sound they lie among, or,
//    without sound, than two other parts of the file agree on (PicturePace), they are rescaled.
// 4. A whole stream's place, in a container that moves whole streams by a header field (an AVI
//    stream's start, an MP4 edit): where the pictures lie among the sound of another time than
//    their stamps say, beyond the spread, they are moved to the sound's. An MP4 or MOV edit list
//    that leaves out, at one cut, more packets among the kept ones than a trim does (a decoder's
//    reordering of pictures, a priming packet of sound), or, silent, whose kept pictures disagree
//    with the header's length, is damaged: the file is read without its edits (the survey).
// 5. A stretch of pictures whose stamps lie off the sound they lie among by more than the spread is
//    moved to it.
// 6. The pictures' own run: stamps going back (or standing still) move the pictures after them
//    on, until they come back (a first stretch followed by stamps going back is moved to meet
//    them); a last leap ahead past what the rest of the file covers is moved back.
// 7. A picture whose time does not lie between those of the pictures shown before and after it
//    follows the one before (MovieTimes).
// 8. The bound, above the rules: nothing plays, no picture is held and no silence runs more than
//    kMaxDrift past the end the judged times bear out, nor, with both streams, past the end the
//    byte order bears out (each stream's start, the other's time before its first packet, plus
//    its length: the sound's samples, the pictures counted at their step, the shortest their own
//    run, the judged pace and the usual spacing of their stamps give), nor, silent with stamps
//    going back by more than a decoder reorders, spanning more than the header's length and the
//    bound or, not rescaled, stepping at no whole number of the declared picture period, past the
//    pictures counted at their step or the span of their stamps that neighbouring pictures
//    confirm, from the first picture shown. A gap in both streams longer than the bound that the
//    header's length, counted from the first of either, does not reach over closes to a frame.
// Without sound, a container's declared picture period alone rescales stamps that keep one step
// (but for a few) against it (PicturePace). A sound header rate the decoder refuses is tried against
// the rates its stamps tell before the soundtrack plays as silence.
//
// What no witness tells (the damage sweep's leftovers, tests/platform/codec/damage_sweep_test.cpp):
// an MP4 or MOV movie header's time scale (it scales the length and every edit alike, and FFmpeg
// leaves out what lies past them); a composition offset or a picture stamp moved within a
// decoder's reordering or MPEG-PS's own spread of picture against sound (up to 0.9 s); a WMA
// sample rate moved to another class (22050 and 44100 Hz decode to the same times) or a damaged
// WMA byte rate (the decoder refuses the packets).

// A packet of a movie, in the order the file is read.
struct MoviePacket {
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    bool sound = false;
    bool discard = false; // marked by the container to be decoded but not shown (an edit's)
    // The container gives the stamp itself (FFmpeg filled in none): of a packet's presentation
    // and decoding stamps; a sound packet's own is either.
    bool ownPts = true;
    bool ownDts = true;
    bool Own() const { return ownPts || ownDts; }
    double pts = kNone; // file seconds; NaN: none
    double dts = kNone;
    int64_t pos = -1;     // byte position in the file; -1: not known (it follows the packet before)
    double seconds = 0.0; // sound: the length of the samples its decoding gave
    double heard = kNone; // sound: the stamp FFmpeg gives the first of them (NaN: none)
};

// What a reading of the whole file tells of a movie's times.
struct MovieSurvey {
    std::vector<MoviePacket> packets;
    bool hasSound = false;
    // The container's own length where it gives one apart from its streams' (seconds; NaN: none).
    double headerLength = MoviePacket::kNone;
    int soundRate = 0; // the rate the sound was decoded at
    // The container can move a whole stream by a field of its header (an AVI stream's start, an
    // MP4 edit): its muxers lay the streams out by time without a decoder's buffering ahead.
    bool streamsPlaced = false;
    // The picture decoder reorders pictures (B-frames): their presentation stamps do not run in
    // the order of decoding.
    bool picturesReordered = false;
    PicturePace::Setup pace;                   // the pictures' pace witnesses apart from the sound
    double codecFrame = PicturePace::kNone;    // the picture period the codec gives
    double declaredFrame = PicturePace::kNone; // the one the video stream declares
};

// The times a movie plays at.
struct MovieTimeline {
    // For each packet of the survey, the stamps it is decoded with (file seconds; NaN: none).
    std::vector<double> pts, dts;
    double frame = 1.0 / 30.0;              // the pictures' period
    double soundStart = MoviePacket::kNone; // where the sound's first sample plays (file seconds)
    double end = 0.0;                       // the latest time the judged times bear out (file seconds)
};

// Rule 1: whether the sound's samples, at the rate the survey decoded them at, disagree with its
// own stamps while the pictures agree with those stamps: then the pace (sample frames a second) the
// stamps give, NaN where too few samples were decoded to tell; none where that rate stands.
std::optional<double> SoundPace(const MovieSurvey& survey);
// Rules 2 to 6.
MovieTimeline JudgeTimes(const MovieSurvey& survey);

// Places the decoded pictures and sound on the movie's clock, in the order decoded: the clock's 0
// is the earlier of the first picture's time and the sound's start. Times come in as file
// seconds. Not thread-safe: the decoder's worker owns it.
class MovieTimes {
public:
    // The bound on what damage may do to the movie's time, in seconds.
    static constexpr double kMaxDrift = 10.0;
    static constexpr double kNone = MoviePacket::kNone;
    // A sound frame this close to where the samples before end plays on from them.
    static constexpr double kSoundSlack = 0.002;

    struct Setup {
        bool hasSound = false;
        int rate = 44100;   // of the PCM given to AddSound and put out
        int frameBytes = 4; // bytes of one sample frame of that PCM
        double frame = 1.0 / 30.0;
        double soundStart = kNone; // file seconds
        double end = 0.0;          // file seconds
    };
    explicit MovieTimes(const Setup& setup);

    // A decoded picture, in the order shown, at its time (NaN: none). `leftOut`: the container's
    // edit leaves it out. Such pictures put out between two the edit keeps are shown where the
    // kept ones' times leave room for them (a frame for each): their own stamps, which placed them
    // out of the edit, are damaged; else they are left out as the edit says.
    // `slot`: the decoding stamp the decoder put it out with (NaN: none). A picture's time is its
    // own stamp, or that slot where the stamps of the pictures shown have gone back more often than
    // the slots (as FFmpeg's decoder infers a best-effort time).
    void AddPicture(MovieFrame&& frame, double time, bool leftOut = false, double slot = kNone);
    // Pictures an edit leaves out held at most between two it keeps.
    static constexpr size_t kMaxLeftOut = 8;
    void EndPictures();
    // Decoded sound, as PCM of the output format, whose first sample plays at `time` (NaN: on
    // from the sound before).
    void AddSound(std::vector<uint8_t>&& pcm, double time);
    void EndSound();

    // Output. Pictures with their clock times, in order.
    std::deque<MovieFrame>& ReadyPictures() { return m_ready; }
    // PCM on the clock (byte 0 plays at 0, silence included): up to `bytes` bytes of what is put
    // out and not yet taken are moved onto the end of *out; the number moved. Silence is made as
    // it is taken, however long a gap it fills.
    size_t TakeSound(std::vector<uint8_t>* out, size_t bytes);
    // Bytes of PCM put out and not yet taken.
    uint64_t SoundWaiting() const { return m_soundWaiting; }

    bool OriginKnown() const { return m_originKnown; }
    // The judged end on the clock (NaN: the origin not known yet, or no end judged).
    double End() const;
    // Decoded pictures placed and not yet ready (waiting for the clock's 0); beside them, the last
    // two decoded wait for the pictures after them (rule 7).
    size_t PicturesHeldBack() const { return m_pending.size(); }
    bool PicturesEnded() const { return m_picturesEnded && m_held.empty() && m_pending.empty(); }
    bool SoundEnded() const { return m_soundEnded; }
    // Seconds of PCM put out on the clock, silence included.
    double SoundSeconds() const;

private:
    struct Held {
        MovieFrame frame;
        double time;
    };
    void Hold(Held&& h);
    void Place(Held&& p, const Held* next, const Held* after);
    void TrySettle();
    void Queue(MovieFrame&& frame, double time);
    double Latest() const; // the latest clock time anything plays at
    void Append(const std::vector<uint8_t>& pcm, size_t from);

    Setup m_setup;
    std::deque<Held> m_held; // the last two pictures decoded, waiting for the two after them
    // Of the pictures shown: how often their stamps and their slots went back, and the last of each.
    int m_stampsBack = 0, m_slotsBack = 0;
    double m_lastStamp = -std::numeric_limits<double>::infinity();
    double m_lastSlot = -std::numeric_limits<double>::infinity();
    std::deque<Held> m_leftOut; // pictures an edit leaves out since the last it keeps
    size_t m_leftOutCount = 0;  // of them, counting those past kMaxLeftOut
    bool m_keptAny = false;
    double m_lastKept = 0.0; // the time of the last picture the edit keeps
    bool m_placedAny = false;
    double m_lastPlaced = 0.0; // file seconds
    bool m_picturesEnded = false;
    bool m_soundEnded = false;

    bool m_originKnown = false;
    double m_origin = 0.0;      // file seconds of the clock's 0
    std::deque<Held> m_pending; // placed before the clock's 0 is known
    std::deque<std::pair<std::vector<uint8_t>, double>> m_soundPending;
    std::deque<MovieFrame> m_ready;
    double m_lastQueued = 0.0;
    bool m_queuedAny = false;

    // What is put out and not yet taken: runs of silence (sample frames) and PCM, in order.
    struct SoundPiece {
        int64_t silence = 0;
        std::vector<uint8_t> pcm;
        size_t taken = 0; // bytes of pcm taken
    };
    std::deque<SoundPiece> m_soundOut;
    uint64_t m_soundWaiting = 0;
    bool m_soundBegun = false;
    int64_t m_soundFrames = 0; // sample frames put out, silence included
    double m_soundNext = 0.0;  // file seconds where the next sample plays
    int64_t m_cut = 0;         // sample frames of the sound to come still to be cut
};

} // namespace yf::codec
