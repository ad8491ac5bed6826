#include "platform/codec/movie_times.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace yf::codec {

namespace {

// The recent steps the frame duration is the median of.
constexpr size_t kSteps = 15;
// The longest reordering delay a decoder gives inferred times (16 pictures at 30 a second).
constexpr double kMaxReorderDelay = 16.0 / 30.0;

bool Finite(double t) {
    return std::isfinite(t);
}

} // namespace

MovieTimes::MovieTimes(const Setup& setup) : m_setup(setup) {
    if (!Finite(m_setup.headerEnd))
        m_setup.headerEnd = kNone;
    m_setup.rate = std::max(m_setup.rate, 1);
    m_setup.frameBytes = std::max(m_setup.frameBytes, 1);
    m_pictures.last = -std::numeric_limits<double>::infinity();
}

// --- The pictures' own run ---

void MovieTimes::NoteVideoPacket(double time) {
    if (!Finite(time))
        return;
    if (!m_pictures.firstPacketKnown) {
        m_pictures.firstPacketKnown = true;
        m_pictures.firstPacket = time;
    }
    m_readAt[0] = m_readAt[1];
    m_readAt[1] = m_readAt[2];
    m_readAt[2] = time;
    TrySettle(false);
    Advance();
}

void MovieTimes::AddPicture(MovieFrame&& frame, StampKind kind, double stamp) {
    if (kind != StampKind::None && !Finite(stamp))
        kind = StampKind::None;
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
    Advance();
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

bool MovieTimes::LastLeapStands(const HeldPicture& p) const {
    // Nothing after it bears the leap out: in a silent movie whose header gives its length, a
    // leap past that length is damage.
    return m_setup.hasSound || !Finite(m_setup.headerEnd) || p.stamp <= m_setup.headerEnd + m_frame;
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
    return m_pictures.held.size() + m_pending.size();
}

void MovieTimes::Advance() {
    if (!m_originKnown)
        return;
    if (m_pictures.started && !m_videoShiftKnown) {
        m_videoShiftKnown = true;
        m_videoShift = Shifted(m_pictures.start);
    }
    if (m_sound.started && !m_soundShiftKnown) {
        m_soundShiftKnown = true;
        m_soundShift = Shifted(m_sound.start);
    }
    if (m_soundShiftKnown)
        while (!m_soundPending.empty()) {
            EmitSound(std::move(m_soundPending.front()));
            m_soundPending.pop_front();
        }
    m_waitingForSound = false;
    if (!m_videoShiftKnown)
        return;
    while (!m_pending.empty()) {
        if (!Admit(m_pending.front())) {
            m_waitingForSound = true;
            return;
        }
        m_pending.pop_front();
    }
}

bool MovieTimes::Admit(LinePicture& p) {
    double clock = std::max(p.time + m_videoShift - m_origin, 0.0);
    bool own = p.own;
    // Whether the sound goes that far is not known yet: the picture waits, unless it can wait no
    // longer (it is then judged by the sound placed so far).
    const bool judgeNow = std::exchange(m_judgeNow, false);
    if (m_setup.hasSound && !m_soundEnded && clock > SoundSeconds() + kMaxDrift && !judgeNow)
        return false;
    if (m_setup.hasSound && (SoundBearsOut() || judgeNow)) {
        if ((m_soundEnded || judgeNow) && clock > SoundSeconds() + kMaxDrift) {
            // Damage: a frame after the picture before, never past the sound's end.
            const double before = m_queuedAny ? m_lastQueued : 0.0;
            const double next = m_queuedAny ? before + m_frame : 0.0;
            Queue(std::move(p.frame), std::min(next, std::max(SoundSeconds(), before)), false);
            return true;
        }
    } else if (!m_setup.hasSound || m_soundEnded) {
        // Nothing bears out a gap longer than the bound but a silent movie's header length: the
        // picture goes a frame after the one before, and the pictures after it go on from it.
        const bool covered = Finite(m_setup.headerEnd) && clock <= m_setup.headerEnd - m_origin + m_frame;
        if (m_queuedAny && clock > m_lastQueued + kMaxDrift && !covered) {
            const double to = m_lastQueued + m_frame;
            m_videoShift -= clock - to;
            clock = to;
            own = false;
        }
    }
    Queue(std::move(p.frame), clock, own);
    return true;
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
        std::vector<double> sorted(m_steps.begin(), m_steps.end());
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                         sorted.end());
        m_frame = std::clamp(sorted[sorted.size() / 2], kMinFrame, kMaxFrame);
    }
    m_lastOwnKnown = true;
    m_lastOwn = clock;
    m_sinceOwn = 0;
}

// --- The sound's own run ---

void MovieTimes::AddSound(std::vector<uint8_t>&& pcm, StampKind kind, double stamp, double duration) {
    if (kind != StampKind::None && !Finite(stamp))
        kind = StampKind::None;
    const double frames = static_cast<double>(pcm.size() / static_cast<size_t>(m_setup.frameBytes));
    if (!(duration > 0.0) || !Finite(duration))
        duration = frames / m_setup.rate;
    HeldSound s{std::move(pcm), kind, stamp, duration};
    SoundRun& r = m_sound;
    if (!r.held.empty()) {
        if (s.kind == StampKind::None) {
            r.held.push_back(std::move(s));
            if (r.held.size() > kMaxHeld)
                ReleaseSound(false, nullptr);
            Advance();
            return;
        }
        // The held frame stands where this one goes on from it.
        double span = 0.0;
        for (const HeldSound& h : r.held)
            span += h.duration;
        const double implied = s.stamp - span;
        ReleaseSound(std::abs(implied - r.held.front().stamp) <= kSoundSlack, &implied);
    }
    if (!r.started || (s.kind != StampKind::None && std::abs(s.stamp - r.offset - r.next) > kSoundSlack))
        r.held.push_back(std::move(s));
    else {
        const bool stamped = s.kind != StampKind::None;
        PlaceSound(std::move(s), r.next, false, stamped);
    }
    Advance();
}

void MovieTimes::ReleaseSound(bool believed, const double* implied) {
    SoundRun& r = m_sound;
    if (r.held.empty())
        return;
    HeldSound h = std::move(r.held.front());
    r.held.pop_front();
    const bool stamped = h.kind != StampKind::None;
    if (!r.started) {
        // The sound's start: its first stamp where the next bears it out (or none follows), else
        // where the next puts it.
        double start = 0.0;
        if (stamped && (believed || !implied))
            start = h.stamp;
        else if (implied)
            start = *implied;
        r.started = true;
        r.start = start;
        PlaceSound(std::move(h), start, true, stamped && believed && implied);
    } else if (stamped && believed) {
        const double line = h.stamp - r.offset;
        if (std::abs(line - r.next) <= kMaxDrift) {
            PlaceSound(std::move(h), line, true, implied != nullptr);
        } else {
            // A gap or overlap longer than the bound: back to back, the later stamps going on
            // from here.
            r.offset = h.stamp - r.next;
            PlaceSound(std::move(h), r.next, false, false);
        }
    } else {
        PlaceSound(std::move(h), r.next, false, false);
    }
    for (HeldSound& after : r.held)
        PlaceSound(std::move(after), r.next, false, false);
    r.held.clear();
}

void MovieTimes::PlaceSound(HeldSound&& s, double line, bool jump, bool borne) {
    SoundRun& r = m_sound;
    r.next = line + s.duration;
    if (borne)
        ++r.borne;
    m_soundPending.push_back(LineSound{std::move(s.pcm), line, jump});
    TrySettle(false);
    Advance();
}

void MovieTimes::EmitSound(LineSound&& s) {
    const auto frameBytes = static_cast<size_t>(m_setup.frameBytes);
    size_t skip = 0;
    if (s.jump || m_soundFrames == 0) {
        // A gap plays as silence of its length, an overlap is cut from this frame.
        const double clock = s.time + m_soundShift - m_origin;
        const double limit = SoundSeconds() + kMaxDrift;
        const auto target = static_cast<int64_t>(std::llround(std::clamp(clock, 0.0, limit) * m_setup.rate));
        if (target > m_soundFrames) {
            m_soundOut.resize(m_soundOut.size() + static_cast<size_t>(target - m_soundFrames) * frameBytes,
                              0);
            m_soundFrames = target;
        } else {
            skip =
                std::min(static_cast<size_t>(m_soundFrames - target), s.pcm.size() / frameBytes) * frameBytes;
        }
    }
    const size_t bytes = (s.pcm.size() / frameBytes) * frameBytes;
    if (bytes > skip) {
        m_soundOut.insert(m_soundOut.end(), s.pcm.begin() + static_cast<std::ptrdiff_t>(skip),
                          s.pcm.begin() + static_cast<std::ptrdiff_t>(bytes));
        m_soundFrames += static_cast<int64_t>((bytes - skip) / frameBytes);
    }
}

double MovieTimes::SoundSeconds() const {
    return static_cast<double>(m_soundFrames) / m_setup.rate;
}

// --- Ends and the clock's 0 ---

void MovieTimes::EndPictures() {
    if (!m_pictures.held.empty())
        ReleaseHeld(LastLeapStands(m_pictures.held.front()), nullptr);
    m_picturesEnded = true;
    TrySettle(false);
    Advance();
}

void MovieTimes::EndSound() {
    if (!m_sound.held.empty())
        ReleaseSound(false, nullptr);
    m_soundEnded = true;
    TrySettle(false);
    Advance();
}

void MovieTimes::Settle() {
    TrySettle(true);
    Advance();
}

void MovieTimes::StopWaiting() {
    if (!m_waitingForSound)
        return;
    m_judgeNow = true;
    Advance();
    m_judgeNow = false;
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
    const bool noVideo = m_picturesEnded && m_pictures.held.empty() && !video;
    const bool noSound = !m_setup.hasSound || (m_soundEnded && !sound);
    bool decide = false;
    if (video && sound)
        decide = true;
    else if (video) // the sound does not start within the bound of the pictures' start
        decide = noSound || forced || m_soundEnded || ReadPosition() > m_pictures.start + kMaxDrift;
    else if (sound) // nor the pictures within the bound of the sound's
        decide = noVideo || forced || m_picturesEnded || m_sound.next > m_sound.start + kMaxDrift;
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

double MovieTimes::Shifted(double start) const {
    // A stream that starts further than the bound from the clock's 0 starts at it.
    return start >= m_origin && start <= m_origin + kMaxDrift ? 0.0 : m_origin - start;
}

double MovieTimes::BorneOutEnd() const {
    if (m_setup.hasSound && SoundBearsOut())
        return SoundSeconds();
    if (Finite(m_setup.headerEnd) && m_originKnown)
        return std::max(m_setup.headerEnd - m_origin, 0.0);
    return 0.0;
}

bool MovieTimes::WithinBound(double shown, double before, double borneOutEnd) {
    return shown <= std::max(before, borneOutEnd) + kMaxDrift + 1e-6;
}

} // namespace yf::codec
