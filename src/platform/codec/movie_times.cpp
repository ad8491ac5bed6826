#include "platform/codec/movie_times.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace yf::codec {

namespace {

// The recent steps the frame duration is the median of, and the fewest it is taken from.
constexpr size_t kSteps = 15;
constexpr size_t kLeastSteps = 3;
// The longest reordering delay a decoder gives inferred times (16 pictures at 30 a second).
constexpr double kMaxReorderDelay = 16.0 / 30.0;
// The picture packets kept to tell whether the pictures step with the sound, and how many of them
// after a step of the sound are looked at (a decoder's reordering spans fewer).
constexpr size_t kPacketsKept = 64;
constexpr size_t kPacketsAfterStep = 4;

bool Finite(double t) {
    return std::isfinite(t);
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

namespace {

PicturePace::Setup PaceSetup(const MovieTimes::Setup& setup) {
    PicturePace::Setup pace;
    pace.containerFrame = setup.containerFrameDuration;
    pace.pictureSpan = setup.pictureSpan;
    pace.sharedScale = setup.sharedScale;
    pace.containerLengthFromFrame = setup.containerLengthFromFrame;
    // Lengths given in the scale that times the pictures too tell nothing of it.
    if (!setup.sharedScale) {
        pace.containerLength = setup.headerLength;
        pace.soundLength = setup.soundLength;
    }
    return pace;
}

} // namespace

MovieTimes::MovieTimes(const Setup& setup) : m_setup(setup), m_paceJudge(PaceSetup(setup)) {
    if (!(m_setup.headerLength > 0.0) || !Finite(m_setup.headerLength))
        m_setup.headerLength = kNone;
    if (DeclaredFrame())
        m_frame = m_setup.frameDuration;
    m_setup.rate = std::max(m_setup.rate, 1);
    m_setup.frameBytes = std::max(m_setup.frameBytes, 1);
    m_pictures.last = -std::numeric_limits<double>::infinity();
}

// --- The pictures' packets, as read ---

void MovieTimes::NotePicturePacket(double stamp, double decodeStamp, int64_t pos) {
    m_paceJudge.NotePictureStamp(stamp);
    TryDecidePace(false);
    stamp *= m_pace;
    decodeStamp *= m_pace;
    if (Finite(decodeStamp)) {
        if (!m_pictures.firstPacketKnown) {
            m_pictures.firstPacketKnown = true;
            m_pictures.firstPacket = decodeStamp;
        }
        m_readAt[0] = m_readAt[1];
        m_readAt[1] = m_readAt[2];
        m_readAt[2] = decodeStamp;
    }
    const double stepStamp = Finite(decodeStamp) ? decodeStamp : stamp;
    m_packets.push_back(PicturePacket{stepStamp, pos});
    if (m_packets.size() > kPacketsKept)
        m_packets.pop_front();
    // How far the picture packets have been read: one damaged stamp does not move it.
    m_picturesReadTo = std::max(m_picturesReadTo, ReadPosition());
    if (!m_setup.hasSound && m_paceKnown)
        FollowPacketLine(stepStamp, pos);
    if (m_sound.judged && WitnessKnown())
        Decide(true);
    TrySettle(false);
    Advance();
}

void MovieTimes::FollowPacketLine(double stamp, int64_t pos) {
    PacketLine& l = m_line;
    if (!Finite(stamp)) {
        ++l.since;
        if (l.leaping)
            ++l.leapSince;
        return;
    }
    // The packets' own step (the frame duration where they have none yet); a reordering decoder's
    // stamps lie a few pictures either side of the line.
    const double own = m_paceJudge.StampStep() * m_pace;
    const double frame = own >= kMinFrame && own <= kMaxFrame ? own : m_frame;
    const double tolerance = std::max(4.0 * frame, 0.1);
    if (!l.known) {
        l.known = true;
    } else if (!l.leaping) {
        const double expected = l.last + frame * static_cast<double>(l.since + 1);
        if (stamp - expected > tolerance) {
            // A leap: the stamps after it tell whether it stands.
            l.leaping = true;
            l.leapPos = pos;
            l.leapBy = stamp - expected;
            l.leapFrom = stamp;
            l.leapSince = 0;
            l.since += 1;
            return;
        }
    } else {
        l.since += 1;
        l.leapSince += 1;
        const double onLine = l.last + frame * static_cast<double>(l.since);
        if (std::abs(stamp - onLine) <= tolerance) {
            // Back on the line from before the leap: the stretch between was moved by damage, and
            // keeps the line.
            m_shifts.push_back(Shift{l.leapPos, l.leapBy});
            m_shifts.push_back(Shift{pos, -l.leapBy});
            l.leaping = false;
        } else if (stamp - l.leapFrom > kMaxDrift || l.leapSince > kMaxLeapPackets) {
            l.leaping = false; // it stands
        } else {
            return;
        }
        ReleaseWaiting();
    }
    l.last = stamp;
    l.since = 0;
}

bool MovieTimes::PictureWaits(int64_t pos) const {
    return (StepPending() && pos > m_sound.lastPos) || (m_line.leaping && pos >= m_line.leapPos);
}

// --- The pictures' own run ---

void MovieTimes::AddPicture(MovieFrame&& frame, StampKind kind, double stamp, int64_t pos) {
    if (kind != StampKind::None && !Finite(stamp))
        kind = StampKind::None;
    if (pos >= 0)
        m_lastPicturePos = pos;
    else
        pos = m_lastPicturePos;
    // A picture waits for the pictures' pace to be known, and one from beyond a step of the sound
    // still to be judged, which may move it.
    if (!m_paceKnown || !m_waiting.empty() || PictureWaits(pos)) {
        m_waiting.push_back(WaitingPicture{std::move(frame), kind, stamp, pos});
        TryDecidePace(false);
        return;
    }
    TakePicture(std::move(frame), kind, stamp * m_pace - ShiftAt(pos));
    Advance();
}

void MovieTimes::NoteCodecFrameDuration(double period) {
    m_paceJudge.NoteCodecFrame(period);
}

void MovieTimes::TryDecidePace(bool final) {
    if (m_paceKnown || m_waiting.empty() || !m_paceJudge.CanDecide(m_setup.hasSound, final))
        return;
    m_paceKnown = true;
    const PicturePace::Pace pace = m_paceJudge.Decide();
    m_pace = pace.scale;
    // Where the stamps are scaled, the period the witnesses give is the frame duration until the
    // pictures give theirs.
    if (pace.period >= kMinFrame && pace.period <= kMaxFrame)
        m_frame = pace.period;
    // What was noted of the picture packets before takes the pace too.
    for (PicturePacket& p : m_packets)
        p.stamp *= m_pace;
    for (double& t : m_readAt)
        t *= m_pace;
    m_picturesReadTo *= m_pace;
    m_pictures.firstPacket *= m_pace;
    ReleaseWaiting();
}

void MovieTimes::ReleaseWaiting() {
    if (!m_paceKnown)
        return;
    while (!m_waiting.empty() && !PictureWaits(m_waiting.front().pos)) {
        WaitingPicture w = std::move(m_waiting.front());
        m_waiting.pop_front();
        TakePicture(std::move(w.frame), w.kind, w.stamp * m_pace - ShiftAt(w.pos));
    }
}

double MovieTimes::ShiftAt(int64_t pos) const {
    double by = 0.0;
    for (const Shift& s : m_shifts)
        if (pos >= s.pos)
            by += s.by;
    return by;
}

void MovieTimes::TakePicture(MovieFrame&& frame, StampKind kind, double stamp) {
    PictureRun& r = m_pictures;
    if (!r.inferredShiftKnown) {
        // Inferred times follow the decoding stamps of the packets fed, so they lag by the
        // decoder's reordering delay; the first picture shows it against the first packet's.
        r.inferredShiftKnown = true;
        if (kind == StampKind::Inferred && r.firstPacketKnown)
            r.inferredShift = std::clamp(stamp - r.firstPacket, 0.0, kMaxReorderDelay);
    }
    if (kind == StampKind::Inferred)
        stamp -= r.inferredShift;
    HoldOrPlace(HeldPicture{std::move(frame), kind, stamp});
}

void MovieTimes::HoldOrPlace(HeldPicture&& p) {
    PictureRun& r = m_pictures;
    if (!r.held.empty()) {
        if (p.kind != StampKind::Own) {
            r.held.push_back(std::move(p));
            if (r.held.size() > kMaxHeld)
                ReleaseHeld(LastLeapStands(r.held.front()), nullptr);
            return;
        }
        // One going back to or before the last own stamp kept is damage of its own and cannot
        // judge the held picture: it waits behind it, to follow it.
        if (GoesBack(p.stamp)) {
            p.kind = StampKind::None;
            r.held.push_back(std::move(p));
            if (r.held.size() > kMaxHeld)
                ReleaseHeld(LastLeapStands(r.held.front()), nullptr);
            return;
        }
        // The held picture is judged by the next own stamps: one goes on from it where it comes at
        // least the frames after it that the pictures between make, less half a frame. It stands
        // once two go on from it, and is damage once two do not (one field may damage two
        // pictures' stamps alike, and one of three may be damaged itself).
        const double next = p.stamp;
        const bool goesOn =
            next >= r.held.front().stamp + m_frame * (static_cast<double>(r.held.size()) - 0.5);
        ++(goesOn ? r.bearing : r.contradicting);
        if (r.bearing < 2 && r.contradicting < 2) {
            r.held.push_back(std::move(p));
            if (r.held.size() > kMaxHeld)
                ReleaseHeld(LastLeapStands(r.held.front()), nullptr);
            return;
        }
        ReleaseHeld(r.bearing >= 2, &next);
    }
    // The first picture waits for the next with a stamp of its own, as does one that leaps.
    const bool leaps =
        p.kind != StampKind::None && !GoesBack(p.stamp) && p.stamp > r.last + kLeapFrames * m_frame;
    if (!r.started || leaps) {
        r.held.push_back(std::move(p));
        return;
    }
    PlaceNow(std::move(p), nullptr);
}

bool MovieTimes::GoesBack(double stamp) const {
    // Less than the shortest frame after the last own stamp kept is going back as well: no
    // picture stream runs that fast.
    return m_pictures.hasReference && stamp < m_pictures.reference + kMinFrame;
}

bool MovieTimes::DeclaredFrame() const {
    return Finite(m_setup.frameDuration) && m_setup.frameDuration >= kMinFrame &&
           m_setup.frameDuration <= kMaxFrame;
}

bool MovieTimes::LastLeapStands(const HeldPicture& p) const {
    // Nothing after it bears the leap out: a leap past the container's length is damage.
    return !Finite(m_setup.headerLength) || p.stamp <= Base() + m_setup.headerLength + m_frame;
}

void MovieTimes::ReleaseHeld(bool believed, const double* next) {
    PictureRun& r = m_pictures;
    if (r.held.empty())
        return;
    HeldPicture h = std::move(r.held.front());
    r.held.pop_front();
    r.bearing = r.contradicting = 0;
    believed = believed && h.kind != StampKind::None;
    if (!r.started) {
        // The stream's start: the first stamp where the next bears it out, else where the next
        // puts it (a frame before for each picture between), else the first packet's.
        double first = 0.0;
        if (believed)
            first = h.stamp;
        else if (next)
            first = *next - m_frame * static_cast<double>(r.held.size() + 1);
        else if (r.firstPacketKnown)
            first = r.firstPacket;
        r.started = true;
        r.start = first;
        Keep(std::move(h.frame), first, believed && h.kind == StampKind::Own);
    } else if (believed) {
        PlaceNow(std::move(h), nullptr);
    } else {
        Follow(std::move(h.frame));
    }
    for (HeldPicture& after : r.held)
        PlaceNow(std::move(after), next);
    r.held.clear();
}

void MovieTimes::PlaceNow(HeldPicture&& p, const double* judge) {
    PictureRun& r = m_pictures;
    if (p.kind == StampKind::None || GoesBack(p.stamp) || (judge && p.stamp > *judge)) {
        Follow(std::move(p.frame));
    } else if (p.stamp < r.last) {
        // A stamp that stands but lies before pictures that followed damage: half a frame after
        // the one before, so that the pictures catch up with their times and none is passed over.
        if (p.kind == StampKind::Own)
            r.reference = p.stamp;
        r.last += 0.5 * m_frame;
        Placed(LinePicture{std::move(p.frame), r.last, false});
    } else {
        Keep(std::move(p.frame), p.stamp, p.kind == StampKind::Own);
    }
}

void MovieTimes::Keep(MovieFrame&& frame, double line, bool own) {
    PictureRun& r = m_pictures;
    const double time = std::max(line, r.last);
    if (own) {
        r.hasReference = true;
        r.reference = line;
    }
    r.last = time;
    Placed(LinePicture{std::move(frame), time, own && time == line});
}

void MovieTimes::Follow(MovieFrame&& frame) {
    PictureRun& r = m_pictures;
    r.last += m_frame;
    Placed(LinePicture{std::move(frame), r.last, false});
}

// --- Pictures toward the clock ---

void MovieTimes::Placed(LinePicture&& p) {
    m_pending.push_back(std::move(p));
    TrySettle(false);
    Advance();
}

size_t MovieTimes::PicturesHeldBack() const {
    return m_pictures.held.size() + m_pending.size() + m_waiting.size();
}

void MovieTimes::Advance() {
    if (!m_originKnown)
        return;
    if (m_pictures.started && !m_videoShiftKnown) {
        m_videoShiftKnown = true;
        m_videoShift = StartShift(m_pictures.start, PicturesCovered());
    }
    if (m_sound.started && !m_soundStartKnown) {
        m_soundStartKnown = true;
        m_soundStartShift = StartShift(m_sound.start, SoundCovered());
    }
    if (m_soundStartKnown)
        while (!m_soundPending.empty()) {
            EmitSound(std::move(m_soundPending.front()));
            m_soundPending.pop_front();
        }
    if (!m_videoShiftKnown)
        return;
    while (!m_pending.empty()) {
        Admit(m_pending.front());
        m_pending.pop_front();
    }
}

double MovieTimes::PicturesCovered() const {
    // What the file bears out the movie runs to apart from the pictures' own stamps: the
    // container's length, the sound stream's, and the sound placed so far.
    double until = -std::numeric_limits<double>::infinity();
    for (double length : {m_setup.headerLength, m_setup.soundLength})
        if (Finite(length))
            until = std::max(until, Base() + length);
    if (m_sound.started)
        until = std::max(until, m_sound.next + m_sound.shift);
    return until;
}

double MovieTimes::SoundCovered() const {
    // And apart from the sound's own stamps: the container's length, the picture stream's, and the
    // picture packets read so far.
    double until = m_picturesReadTo;
    for (double length : {m_setup.headerLength, m_setup.pictureLength})
        if (Finite(length))
            until = std::max(until, Base() + length);
    return until;
}

void MovieTimes::Admit(LinePicture& p) {
    double clock = std::max(p.time + m_videoShift - m_origin, 0.0);
    bool own = p.own;
    // A gap longer than the bound that nothing else bears out: the picture goes a frame after the
    // one before, and the pictures after it go on from it.
    if (m_queuedAny && clock > m_lastQueued + kMaxDrift &&
        !(p.time + m_videoShift <= PicturesCovered() + m_frame)) {
        const double to = m_lastQueued + m_frame;
        m_videoShift -= clock - to;
        clock = to;
        own = false;
    }
    Queue(std::move(p.frame), clock, own);
}

void MovieTimes::Queue(MovieFrame&& frame, double clock, bool own) {
    if (m_queuedAny)
        clock = std::max(clock, m_lastQueued);
    frame.time = clock;
    if (own)
        NoteStep(clock);
    else
        ++m_sinceOwn;
    m_lastQueued = clock;
    m_queuedAny = true;
    m_ready.push_back(std::move(frame));
}

void MovieTimes::NoteStep(double clock) {
    if (m_lastOwnKnown && clock > m_lastOwn) {
        m_steps.push_back((clock - m_lastOwn) / static_cast<double>(m_sinceOwn + 1));
        if (m_steps.size() > kSteps)
            m_steps.pop_front();
        // One step alone may span a damaged stamp: the period the stream declares holds until
        // there are three.
        if (m_steps.size() >= kLeastSteps || !DeclaredFrame())
            m_frame = std::clamp(Median({m_steps.begin(), m_steps.end()}), kMinFrame, kMaxFrame);
    }
    m_lastOwnKnown = true;
    m_lastOwn = clock;
    m_sinceOwn = 0;
}

// --- The sound's own run ---

void MovieTimes::AddSound(std::vector<uint8_t>&& pcm, double stamp, int64_t pos, double duration) {
    if (!Finite(stamp))
        stamp = kNone;
    const double frames = static_cast<double>(pcm.size() / static_cast<size_t>(m_setup.frameBytes));
    if (!(duration > 0.0) || !Finite(duration))
        duration = frames / m_setup.rate;
    m_paceJudge.NoteSoundStamp(stamp, m_soundDecoded);
    m_soundDecoded += duration;
    if (Finite(stamp))
        m_soundStampsTo = std::max(m_soundStampsTo, stamp);
    TakeSound(SoundFrame{std::move(pcm), stamp, pos, duration});
    TryDecidePace(false);
    ReleaseWaiting();
    TrySettle(false);
    Advance();
}

bool MovieTimes::StepPending() const {
    return m_sound.started && !m_sound.held.empty();
}

double MovieTimes::HeldSeconds() const {
    double seconds = 0.0;
    for (const SoundFrame& s : m_sound.held)
        seconds += s.duration;
    return seconds;
}

void MovieTimes::TakeSound(SoundFrame&& s) {
    SoundRun& r = m_sound;
    if (r.judged) {
        r.held.push_back(std::move(s));
        if (WitnessKnown())
            Decide(true);
        return;
    }
    if (!r.held.empty()) {
        // Only an own stamp of another packet judges the held frame (the frames of one packet are
        // stamped from one field), and only one at least kJudgeSpan of samples after it (or after
        // the judge before), so that stamps of another pace than the samples show as such.
        const int64_t judgedPos = Finite(r.firstJudge) ? r.firstJudgePos : r.held.front().pos;
        const double after = HeldSeconds() - (Finite(r.firstJudge) ? r.firstJudgeSpan : 0.0);
        if (!Finite(s.stamp) || (s.pos >= 0 && s.pos == judgedPos) || after < kJudgeSpan) {
            r.held.push_back(std::move(s));
            if (HeldSeconds() > kMaxSoundHeld)
                Judged(false);
            return;
        }
        // Where this stamp puts the held frame, and whether it agrees with the held frame's own
        // stamp, with the line the samples run on, or with the judge before it.
        const SoundFrame& h = r.held.front();
        const double at = s.stamp - HeldSeconds();
        const double tolerance = r.started ? kStampTolerance : kSoundSlack;
        if (Finite(h.stamp) && std::abs(at - h.stamp) <= tolerance) {
            r.stepTo = h.stamp;
            Judged(true);
        } else if (r.started && std::abs(at - r.next - r.deviation) <= kStampTolerance) {
            Judged(false);
        } else if (!Finite(r.firstJudge)) {
            // Neither: a second judge tells whether the stamps after the held frame agree among
            // themselves on where it lies.
            r.firstJudge = at;
            r.firstJudgePos = s.pos;
            r.firstJudgeSpan = HeldSeconds();
            r.held.push_back(std::move(s));
            return;
        } else if (std::abs(at - r.firstJudge) <= kStampTolerance) {
            r.stepTo = r.firstJudge;
            Judged(true);
        } else {
            Judged(false);
        }
        // The held frames have been taken again as judged (some may be held once more); this
        // frame follows them.
        TakeSound(std::move(s));
        return;
    }
    if (!r.started) {
        r.held.push_back(std::move(s));
        return;
    }
    if (Finite(s.stamp)) {
        const double deviation = s.stamp - r.next;
        if (std::abs(deviation - r.deviation) > kSoundSlack) {
            // A step: the next own stamps of other packets judge it.
            r.held.push_back(std::move(s));
            return;
        }
        r.deviation = deviation;
    }
    PlaceSound(std::move(s), r.next, false);
}

void MovieTimes::Judged(bool stands) {
    SoundRun& r = m_sound;
    r.firstJudge = kNone;
    if (!r.started) {
        // The sound's start: its first stamp where the next goes on from it, else where the next
        // two agree it lies, else its first stamp (stamps of another pace than the samples).
        const SoundFrame& h = r.held.front();
        Start(stands ? r.stepTo : (Finite(h.stamp) ? h.stamp : StartWithoutStamp()));
        return;
    }
    if (stands)
        r.judged = true;
    else
        Decide(false);
}

double MovieTimes::StartWithoutStamp() const {
    return m_pictures.started ? m_pictures.start
                              : (m_pictures.firstPacketKnown ? m_pictures.firstPacket : 0.0);
}

void MovieTimes::Start(double start) {
    SoundRun& r = m_sound;
    r.started = true;
    r.start = start;
    r.next = start;
    r.deviation = 0.0;
    std::deque<SoundFrame> held = std::move(r.held);
    r.held.clear();
    const bool first = true;
    PlaceSound(std::move(held.front()), r.next, first);
    held.pop_front();
    for (SoundFrame& s : held)
        TakeSound(std::move(s));
}

bool MovieTimes::WitnessKnown() const {
    if (m_picturesEnded || m_forceJudgement || m_sound.held.empty() || HeldSeconds() > kMaxSoundHeld)
        return true;
    // A picture packet with a stamp after the step.
    const int64_t from = m_sound.held.front().pos;
    return std::any_of(m_packets.begin(), m_packets.end(), [from](const PicturePacket& p) {
        return p.pos != kNoPos && p.pos > from && Finite(p.stamp);
    });
}

double MovieTimes::Base() const {
    // The movie's start as far as it is known, in file seconds.
    if (m_originKnown)
        return m_origin;
    if (m_pictures.started)
        return m_pictures.start;
    if (m_sound.started)
        return m_sound.start;
    return m_pictures.firstPacketKnown ? m_pictures.firstPacket : 0.0;
}

bool MovieTimes::PicturesStepAlike(double by, int64_t stepPos, int64_t* at) const {
    // Across the place where the sound steps (between the last sound placed and the step), the
    // picture packets' stamps are measured against two guesses: that they step by as much, and
    // that they run on, each picture packet a frame after the one before. They step alike where
    // the first guess is the nearer, by less than a quarter of the step (and two frames, as a
    // reordering decoder shuffles its stamps by as much).
    const double frame = m_frame;
    const int64_t lastPos = m_sound.lastPos;
    int beforeIndex = -1; // the last stamped picture packet before the place
    double before = 0.0;
    int index = 0;
    for (const PicturePacket& p : m_packets) {
        if (p.pos != kNoPos && p.pos > lastPos)
            break;
        if (Finite(p.stamp)) {
            beforeIndex = index;
            before = p.stamp;
        }
        ++index;
    }
    if (beforeIndex < 0)
        return false;
    index = 0;
    for (const PicturePacket& p : m_packets) {
        const bool past = index > beforeIndex && Finite(p.stamp) && p.pos != kNoPos && p.pos > lastPos;
        if (past) {
            const double runOn = before + frame * (index - beforeIndex);
            const double stepped = std::abs(p.stamp - runOn - by);
            if (stepped < std::abs(p.stamp - runOn) &&
                stepped <= std::max(2.0 * frame, 0.25 * std::abs(by))) {
                *at = p.pos;
                return true;
            }
            // Only the first stamped packet past the step judges; those between judge too.
            if (p.pos > stepPos)
                return false;
        }
        ++index;
    }
    return false;
}

void MovieTimes::Decide(bool stands) {
    SoundRun& r = m_sound;
    r.judged = false;
    r.firstJudge = kNone;
    if (r.held.empty())
        return;
    SoundFrame h = std::move(r.held.front());
    r.held.pop_front();
    std::deque<SoundFrame> rest = std::move(r.held);
    r.held.clear();
    int64_t at = 0;
    const double deviation = r.stepTo - r.next;
    const double by = deviation - r.deviation;
    if (stands && PicturesStepAlike(by, h.pos, &at)) {
        // The file's clock moved at one place for both streams: the sound plays on, and the
        // pictures from there on are moved back by as much.
        m_shifts.push_back(Shift{at, by});
        r.shift += by;
        r.deviation = deviation;
        PlaceSound(std::move(h), r.next, false);
    } else if (stands && r.stepTo - r.shift <= SoundCovered() + kMaxDrift) {
        // A gap or an overlap: the sound goes back to its stamps.
        r.deviation = r.shift;
        PlaceSound(std::move(h), r.stepTo - r.shift, true);
    } else {
        PlaceSound(std::move(h), r.next, false);
    }
    for (SoundFrame& s : rest)
        TakeSound(std::move(s));
    ReleaseWaiting();
}

void MovieTimes::PlaceSound(SoundFrame&& s, double line, bool step) {
    SoundRun& r = m_sound;
    r.next = line + s.duration;
    if (s.pos >= 0)
        r.lastPos = s.pos;
    m_soundPending.push_back(LineSound{std::move(s.pcm), line, step});
}

void MovieTimes::EmitSound(LineSound&& s) {
    if (s.step || !m_soundBegun) {
        m_soundBegun = true;
        // A gap plays as silence of its length; an overlap is cut in full, the silence put out and
        // not yet played taken back first.
        const double clock = s.time + m_soundStartShift - m_origin;
        const auto target = static_cast<int64_t>(std::llround(std::max(clock, 0.0) * m_setup.rate));
        if (target > m_soundFrames) {
            PutSilence(std::min(target - m_soundFrames, static_cast<int64_t>(kMaxSilence * m_setup.rate)));
        } else if (target < m_soundFrames) {
            const int64_t overlap = m_soundFrames - target;
            m_cut += overlap - TakeBackSilence(overlap);
        }
    }
    Append(s.pcm);
}

int64_t MovieTimes::TakeBackSilence(int64_t frames) {
    // From the silence put out last, where it has not been played: first what has not been handed
    // out, then what the owner still holds.
    const auto frameBytes = static_cast<int64_t>(m_setup.frameBytes);
    frames = std::min(frames, m_gapFrames);
    const int64_t handedOut = m_soundFrames - static_cast<int64_t>(m_soundOut.size()) / frameBytes;
    const int64_t end = m_gapAt + m_gapFrames;
    const int64_t here = std::min(frames, std::max<int64_t>(end - std::max(m_gapAt, handedOut), 0));
    m_soundOut.erase(m_soundOut.begin() + static_cast<std::ptrdiff_t>((end - here - handedOut) * frameBytes),
                     m_soundOut.begin() + static_cast<std::ptrdiff_t>((end - handedOut) * frameBytes));
    int64_t taken = here;
    if (frames > here && m_gapAt < handedOut && m_setup.takeBack)
        taken += std::clamp<int64_t>(
            m_setup.takeBack(m_gapAt, std::min(end - here, handedOut), frames - here), 0, frames - here);
    m_gapFrames -= taken;
    m_soundFrames -= taken;
    return taken;
}

void MovieTimes::PutSilence(int64_t frames) {
    m_soundOut.resize(
        m_soundOut.size() + static_cast<size_t>(frames) * static_cast<size_t>(m_setup.frameBytes), 0);
    m_gapAt = m_soundFrames;
    m_gapFrames = frames;
    m_soundFrames += frames;
}

void MovieTimes::Append(const std::vector<uint8_t>& pcm) {
    const auto frameBytes = static_cast<size_t>(m_setup.frameBytes);
    // Samples never run more than the bound past what the sound's own stamps and the rest of the
    // file bear out (a damaged sample rate that makes more of them), or past the start where
    // nothing bears out any time yet.
    double borne = std::max(m_soundStampsTo, SoundCovered());
    if (!Finite(borne))
        borne = m_origin - m_soundStartShift;
    const double limit = (borne - m_origin + m_soundStartShift + kMaxDrift) * m_setup.rate;
    const int64_t most = limit >= 9.0e18 ? int64_t{9'000'000'000'000'000'000}
                         : limit > 0.0   ? static_cast<int64_t>(limit)
                                         : 0;
    const auto room = static_cast<size_t>(std::max<int64_t>(most - m_soundFrames, 0));
    const size_t frames = std::min(pcm.size() / frameBytes, room);
    const auto cut = static_cast<size_t>(std::min<int64_t>(m_cut, static_cast<int64_t>(frames)));
    m_cut -= static_cast<int64_t>(cut);
    if (frames <= cut)
        return;
    m_soundOut.insert(m_soundOut.end(), pcm.begin() + static_cast<std::ptrdiff_t>(cut * frameBytes),
                      pcm.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes));
    m_soundFrames += static_cast<int64_t>(frames - cut);
}

double MovieTimes::SoundSeconds() const {
    return static_cast<double>(m_soundFrames) / m_setup.rate;
}

// --- Ends and the clock's 0 ---

bool MovieTimes::WaitsForFile() const {
    return (!m_sound.held.empty() && !m_soundEnded) ||
           (!m_picturesEnded && ((!m_paceKnown && !m_waiting.empty()) || m_line.leaping));
}

void MovieTimes::EndPictures() {
    m_picturesEnded = true;
    m_line.leaping = false; // a leap nothing came back from stands
    ReleaseWaiting();
    TryDecidePace(true);
    // A leap no later stamp bore out stands where more of the stamps after it went on from it than
    // back, within the container's length.
    if (!m_pictures.held.empty())
        ReleaseHeld(LastLeapStands(m_pictures.held.front()) && m_pictures.bearing >= m_pictures.contradicting,
                    nullptr);
    if (m_sound.judged)
        Decide(true);
    TrySettle(false);
    Advance();
}

void MovieTimes::EndSound() {
    m_soundEnded = true;
    TryDecidePace(m_picturesEnded);
    // What no later stamp judged: a step plays back to back; a first frame starts at its stamp.
    while (!m_sound.held.empty()) {
        if (!m_sound.started) {
            const SoundFrame& h = m_sound.held.front();
            Start(Finite(h.stamp) ? h.stamp : (m_pictures.firstPacketKnown ? m_pictures.firstPacket : 0.0));
        } else {
            Decide(m_sound.judged);
        }
    }
    ReleaseWaiting();
    TrySettle(false);
    Advance();
}

void MovieTimes::Settle() {
    // What waits for more of the file is decided on what is known: the pictures' pace, the
    // sound's start or its held step (each call places at least one held frame).
    m_forceJudgement = true;
    TryDecidePace(true);
    m_line.leaping = false;
    if (!m_sound.held.empty()) {
        if (!m_sound.started) {
            const SoundFrame& h = m_sound.held.front();
            Start(Finite(h.stamp) ? h.stamp : StartWithoutStamp());
        } else {
            Decide(m_sound.judged);
        }
    }
    m_forceJudgement = false;
    ReleaseWaiting();
    // A first picture still waiting for the stamps after it starts the pictures on what is known.
    if (!m_pictures.started && !m_pictures.held.empty())
        ReleaseHeld(m_pictures.bearing >= m_pictures.contradicting, nullptr);
    TrySettle(true);
    Advance();
}

double MovieTimes::ReadPosition() const {
    // The middle of the last three picture packets' stamps: one damaged stamp does not move it.
    std::vector<double> seen;
    for (double t : m_readAt)
        if (Finite(t))
            seen.push_back(t);
    if (seen.size() < 3)
        return -std::numeric_limits<double>::infinity();
    std::sort(seen.begin(), seen.end());
    return seen[1];
}

void MovieTimes::TrySettle(bool forced) {
    if (m_originKnown)
        return;
    // A first picture still waiting for the stamps after it to judge it stands once the sound has
    // run the bound past its start (or the movie's end has come): the pictures that would judge it
    // lie too far on.
    if (!m_pictures.started && !m_pictures.held.empty() && m_sound.started &&
        (m_sound.next > m_sound.start + kMaxDrift || m_soundEnded)) {
        ReleaseHeld(m_pictures.bearing >= m_pictures.contradicting, nullptr);
        if (m_originKnown)
            return;
    }
    forced = forced || m_forced;
    const bool video = m_pictures.started;
    const bool sound = m_setup.hasSound && m_sound.started;
    const bool noVideo = m_picturesEnded && m_pictures.held.empty() && m_waiting.empty() && !video;
    const bool noSound = !m_setup.hasSound || (m_soundEnded && !sound);
    bool decide = false;
    if (video && sound)
        decide = true;
    else if (video) // no sound has started by the time the file is read the bound past the pictures'
        decide = noSound || forced || m_soundEnded || ReadPosition() > m_pictures.start + kMaxDrift;
    else if (sound) // nor pictures (none read within the bound, none decoded and waiting)
        decide = noVideo || forced || m_picturesEnded ||
                 (m_waiting.empty() && m_pictures.held.empty() &&
                  (m_pictures.firstPacketKnown ? m_pictures.firstPacket > m_sound.start + kMaxDrift
                                               : m_sound.next > m_sound.start + kMaxDrift));
    else
        decide = noVideo && noSound;
    if (!decide) {
        m_forced = forced;
        return;
    }
    m_originKnown = true;
    if (video && sound)
        m_origin = std::min(m_pictures.start, m_sound.start);
    else if (video)
        m_origin = m_pictures.start;
    else if (sound)
        m_origin = m_sound.start;
}

double MovieTimes::StartShift(double start, double covered) const {
    // A stream starts where its own stamps put it, however far after the other's start, within
    // the movie: one that starts more than the bound past what the rest of the file covers starts
    // at 0. Where nothing else covers any of it yet, the movie's start is what is covered.
    const double to = Finite(covered) ? std::max(covered, m_origin) : m_origin;
    return start <= to + kMaxDrift ? 0.0 : m_origin - start;
}

} // namespace yf::codec
