#pragma once
#include <cstdint>

#include "world/movie/movie_soundtrack.h"

// The one clock of a playing movie, in seconds from its start, on which its pictures are due and
// its sound plays (the decoder's PCM byte 0 and a picture of time 0 are both at 0). It stands until
// the movie begins, once its first picture can be shown (Begin), so that its 0 comes with the first
// picture, with or without sound. With a soundtrack on a sound device it is the sound as heard: the
// decoder's PCM the device has played, less the device's latency; the sound begins with the movie,
// placed so that the first picture's time is heard when the frame with that picture is seen (or its
// start as soon as the device can, where that comes later). Before the first of it is heard it stands below 0
// by the silence still to play, so the first picture waits for its sound; while the device plays silence of
// its own (the decoder behind) it stands. Between the device's readings it runs on with the program's clock
// from the last one, never more than kMaxLead past it, so pictures move smoothly. Where the device has played
// nothing, or nothing of the decoder's PCM, for kStallSeconds, it goes on with the program's clock from where
// it stands, and comes back to the heard sound (forward or back) as soon as the decoder's PCM is heard moving
// again. Once the sound has been heard to its end it goes on with the program's clock. Without a soundtrack
// it is the program's clock from the first picture's time when that picture is seen. On a stepped clock (runs
// that replay exactly) it is the program's clock since Start. Main thread only.
class YFMovieClock {
public:
    enum class Source {
        Game,       // the program's clock from the first picture seen (or the start, stepped)
        Sound,      // the sound as heard
        AfterSound, // the program's clock since the sound was heard to its end
        Stalled,    // the program's clock since the device stopped playing the decoder's PCM
    };
    // How far the clock runs past the device's last reading at most.
    static constexpr double kMaxLead = 0.1;
    // A device that has played nothing this long (program's clock), or only the soundtrack's own
    // silence, is taken to have stopped.
    static constexpr double kStallSeconds = 1.0;

    // Starts now, standing until Begin; the soundtrack (null: none) must outlive the reads, or be
    // forgotten first.
    void Start(YFMovieSoundtrack* soundtrack);
    // The movie begins: its first picture, of time `first` on the clock, can be shown, in the frame
    // seen at `seenAt` (the program's clock). With a soundtrack the sound begins now, its time
    // `first` heard at `seenAt` where the device can, and the clock follows it from where the
    // device will play it; without one the clock runs from `first` at `seenAt`.
    void Begin(double first, double seenAt);
    bool HasBegun() const { return m_bBegun; }
    void ForgetSoundtrack() { m_pSoundtrack = nullptr; }
    // The clock now (-infinity before the movie has begun). `stepped`: the
    // program runs on a stepped clock.
    double Read(bool stepped);
    Source GetSource() const { return m_source; }
    // The sound no longer drives the clock (heard to its end, stalled, or none).
    bool SoundOver() const { return m_source != Source::Sound; }
    // The device's latency at the last reading (0 without a sound clock).
    double GetLatency() const { return m_dLatency; }
    // Seconds by the program's clock from the start to the last reading, and to now.
    double GetElapsed() const { return m_dNow - m_dStart; }
    double Elapsed() const { return Now() - m_dStart; }
    static const char* SourceName(Source source);

    // Seconds by the program's clock.
    static double Now();

private:
    // Leaves the sound for the program's clock, going on from the value (or the last read, if later).
    void LeaveSound(Source source, double now, double value);
    // Follows the sound as heard from this reading on.
    void FollowSound(const YFMovieSoundtrack::Heard& heard, double now);

    YFMovieSoundtrack* m_pSoundtrack = nullptr; // not owned
    Source m_source = Source::Game;
    bool m_bBegun = false;    // the movie has begun
    double m_dStart = 0.0;    // program's clock at the start
    double m_dNow = 0.0;      // program's clock at the last reading
    double m_dLast = 0.0;     // the value read last (none yet: -infinity)
    double m_dBase = 0.0;     // without the sound: the value at m_dBaseAt
    double m_dBaseAt = 0.0;   // program's clock
    double m_dAnchor = 0.0;   // the heard seconds of the latest reading that moved
    double m_dAnchorAt = 0.0; // program's clock when that reading came
    bool m_bAnchorRunning = false;
    double m_dHeardRunningAt = 0.0; // program's clock when the decoder's PCM was last heard playing
    double m_dStallHeard = 0.0;     // the heard seconds when the clock left the sound for a stall
    uint64_t m_nDeviceBytes = 0;
    double m_dDeviceMovedAt = 0.0;
    double m_dLatency = 0.0;
};
