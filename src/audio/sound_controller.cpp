/*
 * Turns audio requests into timed commands and runs them, in passes, against one sound manager. A
 * request is stamped with a due time, queued under m_postLock, then moved by RunPass to the
 * timeline, which advances under m_stateLock. Passes come from the command thread or, with a
 * manual-clock device, from Post and AdvanceWithFrame on the caller's thread. Queries and volume
 * adjustments skip the queue and take m_stateLock directly. Where both locks are held, m_stateLock
 * comes first, because a running command may post.
 */
#include "audio/sound_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

#include "audio/sound_command.h"
#include "audio/sound_device.h"
#include "audio/sound_manager.h"

namespace {

// The command thread keeps real time whatever clock the frame loop runs on.
class SteadyTimeSource : public yf::TimeSource {
public:
    // The cast keeps the low 32 bits, so the value wraps to 0 about every 49.7 days.
    uint32_t Milliseconds() override {
        using namespace std::chrono;
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    double Seconds() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

SteadyTimeSource g_steadyTime;

} // namespace

YFSoundController& YFSoundController::Instance() {
    static YFSoundController controller;
    return controller;
}

// m_clock is built from m_pThreadTime, so that field must stay declared before it: members are
// initialised in declaration order, not in the order of this list. A manager or time source passed
// in is not owned and must outlive its use here.
YFSoundController::YFSoundController(YFSoundManager* manager, yf::TimeSource* time)
    : m_pManager(manager ? manager : &YFSoundManager::Instance()), m_pThreadTime(time ? time : &g_steadyTime),
      m_clock(m_pThreadTime) {}

void YFSoundController::StartClock() {
    std::lock_guard<std::mutex> state(m_stateLock);
    m_clock.Start();
    // Commands created before the first RunPass thus count their delay from 0.
    m_dClockNow = 0.0;
}

YFSoundController::~YFSoundController() {
    // The thread is joined before anything is torn down, because its passes use the timeline, the
    // locks and the manager.
    StopThread();
    std::lock_guard<std::mutex> state(m_stateLock);
    // Commands still waiting are deleted without running.
    m_timeline.RemoveItemsOf(this);
}

void YFSoundController::StartThread() {
    if (m_bStarted) {
        // Joined before the state lock is taken: the thread's pass needs that lock, so joining
        // while holding it could wait forever.
        StopThread();
        std::lock_guard<std::mutex> state(m_stateLock);
        // Old due times mean nothing on a restarted clock, so the waiting items go and the
        // timeline returns to 0.
        m_timeline.RemoveItemsOf(this);
        m_timeline.SetNow(0.0);
        m_timeline.m_dLast = 0.0;
        m_bStarted = false;
    }
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        // Rebuilt on the thread's time source, because Start may have left the stopwatch on
        // m_frameTime.
        m_clock = YFStopwatch(m_pThreadTime);
        m_clock.Start();
        m_dClockNow = 0.0;
    }
    {
        std::lock_guard<std::mutex> post(m_postLock);
        // StopThread leaves this set; without the reset the new thread would return on its first
        // loop.
        m_bQuit = false;
    }
    m_thread = std::thread([this] { ThreadMain(); });
    m_bStarted = true;
}

void YFSoundController::Start() {
    bool manual = false;
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        const YFSoundDevice* device = m_pManager->GetDevice();
        // A missing device counts as not manual and gets the thread.
        manual = device && device->HasManualClock();
    }
    if (!manual) {
        StartThread();
        return;
    }
    StopThread();
    std::lock_guard<std::mutex> state(m_stateLock);
    m_timeline.RemoveItemsOf(this);
    m_timeline.SetNow(0.0);
    m_timeline.m_dLast = 0.0;
    // The frame counters return to 0 before the stopwatch starts on them, so elapsed time, device
    // steps and due times share one origin.
    m_frameTime.m_nMs = 0;
    m_dFrameSeconds = 0.0;
    m_nFrameMs = 0;
    m_clock = YFStopwatch(&m_frameTime);
    m_clock.Start();
    m_dClockNow = 0.0;
    m_bFrameDriven = true;
    m_bStarted = true;
}

void YFSoundController::AdvanceWithFrame(double seconds) {
    if (!m_bFrameDriven)
        return;
    // Both passes stand outside the locked block, because RunPass takes m_stateLock itself and a
    // std::mutex cannot be locked twice. This one still uses the old time, so commands already due
    // run before the device moves.
    RunPass();
    if (seconds > 0.0) { // NaN is not
        std::lock_guard<std::mutex> state(m_stateLock);
        // A step beyond the longest (a clock gone wrong) is cut, so the device's advance stays short.
        m_dFrameSeconds += std::min(seconds, kLongestFrameStep);
        // The total is rounded, not the step, so rounding errors do not add up. With steps of 1/60
        // s the totals are 17, 33 and 50 ms, and the device moves by 17, 16 and 17 ms.
        const auto total = static_cast<uint64_t>(std::llround(m_dFrameSeconds * 1000.0));
        const auto step = static_cast<uint32_t>(total - m_nFrameMs);
        m_nFrameMs = total;
        m_frameTime.m_nMs = total;
        if (YFSoundDevice* device = m_pManager->GetDevice())
            if (yf::sound::Device* output = device->GetDevice())
                output->Advance(step);
    }
    RunPass();
}

// Leaves m_bStarted and the timeline as they are; a later StartThread sees the flag and clears the
// timeline. Must not be called from the command thread, which cannot join itself.
void YFSoundController::StopThread() {
    m_bFrameDriven = false;
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> post(m_postLock);
            m_bQuit = true;
            // The wait's predicate tests this flag alone, so setting m_bQuit without it would
            // leave the thread asleep until its timeout.
            m_bWakeSignalled = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    std::lock_guard<std::mutex> post(m_postLock);
    for (YFSoundCommand* command : m_posted)
        delete command;
    m_posted.clear();
}

// The caller owns the result until it is handed to Post.
YFSoundCommand* YFSoundController::NewCommand(double time, int32_t channel, int32_t operation) {
    return new (std::nothrow) YFSoundCommand(this, time, channel, operation);
}

// Needs only m_postLock to queue, so a command can post others while its pass holds m_stateLock.
// m_bInPass keeps such a post from starting a nested pass, which would lock m_stateLock a second
// time.
void YFSoundController::Post(YFSoundCommand* command) {
    if (!command)
        return;
    {
        std::lock_guard<std::mutex> post(m_postLock);
        m_posted.push_back(command);
        m_bWakeSignalled = true;
    }
    m_wake.notify_all();
    // Frame-driven: what is due runs at once, as a waiting thread would run it, so that the
    // caller's next query sees it. A command's own posts wait for the next pass.
    if (m_bFrameDriven && !m_bInPass)
        RunPass();
}

void YFSoundController::ThreadMain() {
    int32_t waitMs = 1000;
    for (;;) {
        {
            std::unique_lock<std::mutex> post(m_postLock);
            // Sleeps only when nothing is posted; a post or a quit request wakes it early.
            if (m_posted.empty() && !m_bQuit) {
                // The predicate makes a signal sent before the wait count and puts spurious
                // wake-ups back to sleep. A timeout leads to a pass as well, which is how commands
                // already on the timeline get run.
                m_wake.wait_for(post, std::chrono::milliseconds(waitMs), [this] { return m_bWakeSignalled; });
            }
            m_bWakeSignalled = false; // auto-reset
            if (m_bQuit)
                return;
        }
        // m_postLock is released by now, so callers can post while commands run.
        waitMs = RunPass();
    }
}

int32_t YFSoundController::RunPass() {
    std::deque<YFSoundCommand*> arrived;
    {
        std::lock_guard<std::mutex> post(m_postLock);
        // Swapping holds m_postLock only briefly and frees it before m_stateLock is taken, which
        // keeps the lock order.
        arrived.swap(m_posted);
    }
    std::lock_guard<std::mutex> state(m_stateLock);
    for (YFSoundCommand* command : arrived)
        if (command)
            m_timeline.Add(command);
    m_clock.Update();
    const double now = m_clock.Elapsed();
    // Published before the commands run, so a command that reads ClockNow gets this pass's time.
    m_dClockNow = now;
    m_timeline.SetNow(now);
    m_bInPass = true;
    // Clears the flag on each way out, exceptions included. Declared after the state lock, it is
    // destroyed first, so the flag falls while the lock is still held.
    struct PassEnd {
        std::atomic<bool>& flag;
        ~PassEnd() { flag = false; }
    } passEnd{m_bInPass};
    m_timeline.Advance();
    const YFTimelineItem* next = m_timeline.Front();
    if (!next)
        return 200;
    // The next wait follows the front item's distance: 0.01 s gives 30 ms, 0.125 s gives 127 ms
    // and 0.5 s gives 200 ms. A post made meanwhile ends the wait early.
    const double d = next->m_dTime - now;
    if (d <= 0.0 || d >= 0.2)
        return 200;
    if (d < 0.03)
        return 30;
    // The cast drops the fraction; the 2 ms added let the wait end after the item is due, not just
    // before.
    return static_cast<int32_t>(d * 1000.0) + 2;
}

// The base is the last pass's reading, not the present moment: with a reading of 5.0 s, a delay of
// 0.5 is due at 5.5 even when posted at 5.1.
YFSoundCommand* YFSoundController::NewPostingCommand(float delay, int32_t channel, int32_t operation) {
    return NewCommand(ClockNow() + static_cast<double>(delay), channel, operation);
}

void YFSoundController::PlayBGM(float delay, const std::string& folder, const std::string& fileName,
                                int32_t mode) {
    // As in the other posting methods, the fields are filled before Post. After it the command may
    // already have run and been deleted, so it must not be touched.
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelBGM, kSoundOpPlay)) {
        c->m_strFolder = folder;
        c->m_strFileName = fileName;
        c->m_nInteger = mode;
        Post(c);
    }
}

void YFSoundController::SetBGMVolume(float delay, float volume) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelBGM, kSoundOpVolume)) {
        // Passed on unshifted, unlike the fade targets below.
        c->m_fValue = volume;
        Post(c);
    }
}

void YFSoundController::StopBGM(float delay, float target, float fadeTime) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelBGM, kSoundOpFadeStop)) {
        // Fade targets travel as offsets from 100: a target of 100 becomes 0, a target of 30
        // becomes -70.
        c->m_fValue = target - 100.0f;
        c->m_fFadeTime = fadeTime;
        Post(c);
    }
}

void YFSoundController::FadeBGM(float delay, float target, float fadeTime) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelBGM, kSoundOpFade)) {
        c->m_fValue = target - 100.0f;
        c->m_fFadeTime = fadeTime;
        Post(c);
    }
}

void YFSoundController::PlayVoice(float delay, const std::string& folder, const std::string& fileName) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelVoice, kSoundOpPlay)) {
        c->m_strFolder = folder;
        c->m_strFileName = fileName;
        c->m_bCountsVoiceStart = true;
        // Counted before Post, because the command can run, be deleted and so be uncounted as soon
        // as it is queued. Counting later could hide a pending start or take the count below 0.
        ++m_nVoiceStartsPending;
        Post(c);
    }
}

void YFSoundController::StopVoice(float delay) {
    // With no fields to fill, no null check is needed here: Post ignores null.
    Post(NewPostingCommand(delay, kSoundChannelVoice, kSoundOpStop));
}

void YFSoundController::SetVoiceVolume(float delay, float volume) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelVoice, kSoundOpVolume)) {
        c->m_fValue = volume;
        Post(c);
    }
}

void YFSoundController::SetVoicePosition(float delay, float x, float y, float z, bool headRelative) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelVoice, kSoundOpPosition)) {
        c->m_fX = x;
        c->m_fY = y;
        c->m_fZ = z;
        c->m_bPositionFlag = headRelative;
        Post(c);
    }
}

void YFSoundController::PlaySE(float delay, const std::string& folder, const std::string& fileName,
                               float volume, float x, float y, float z, bool headRelative) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelSE, kSoundOpPlay)) {
        c->m_strFolder = folder;
        c->m_strFileName = fileName;
        // Passed as given, without the shift by 100 that PlayLoopSE applies.
        c->m_fValue = volume;
        c->m_fX = x;
        c->m_fY = y;
        c->m_fZ = z;
        c->m_bPositionFlag = headRelative;
        Post(c);
    }
}

void YFSoundController::StopAllSE(float delay) {
    Post(NewPostingCommand(delay, kSoundChannelSE, kSoundOpStopAll));
}

void YFSoundController::PlayLoopSE(float delay, const std::string& folder, const std::string& fileName,
                                   float startVolume, float targetVolume, float fadeTime) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelLoopSE, kSoundOpPlay)) {
        c->m_strFolder = folder;
        c->m_strFileName = fileName;
        // Both ends of the fade are offsets: a start of 0 and a target of 80 become -100 and -20.
        c->m_fSecondValue = startVolume - 100.0f;
        c->m_fValue = targetVolume - 100.0f;
        c->m_fFadeTime = fadeTime;
        Post(c);
    }
}

void YFSoundController::HaltLoopSE(float delay) {
    // Carries no target or fade time, unlike the command of StopLoopSE.
    Post(NewPostingCommand(delay, kSoundChannelLoopSE, kSoundOpStop));
}

void YFSoundController::SetLoopSEVolume(float delay, float volume) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelLoopSE, kSoundOpVolume)) {
        c->m_fValue = volume;
        Post(c);
    }
}

void YFSoundController::StopLoopSE(float delay, float target, float fadeTime) {
    if (YFSoundCommand* c = NewPostingCommand(delay, kSoundChannelLoopSE, kSoundOpFadeStop)) {
        c->m_fValue = target - 100.0f;
        c->m_fFadeTime = fadeTime;
        Post(c);
    }
}

// The lock waits out a pass in progress, so the answer never falls between two commands of one
// pass. A start still queued does not show.
bool YFSoundController::IsBGMPlaying() {
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_bBGMPlaying;
}

size_t YFSoundController::PendingCommandCount() {
    // Holding both locks makes the two sizes belong to one moment. The order matches that of a
    // command posting during a pass; reversing it could deadlock.
    std::lock_guard<std::mutex> state(m_stateLock);
    std::lock_guard<std::mutex> post(m_postLock);
    return m_posted.size() + m_timeline.Size();
}

// The callback runs with m_postLock held, so it must not post, count or stop, which would lock it
// again. Commands already on the timeline are not shown.
void YFSoundController::VisitPostedCommands(const std::function<void(const YFSoundCommand&)>& visit) {
    std::lock_guard<std::mutex> post(m_postLock);
    for (const YFSoundCommand* command : m_posted)
        if (command)
            visit(*command);
}

// A voice start still waiting does not show here; IsVoiceStarting covers that gap.
bool YFSoundController::IsVoicePlaying() {
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_pManager->IsVoicePlaying();
}

bool YFSoundController::IsLoopSEPlaying() {
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_pManager->IsLoopSEPlaying();
}

// The adjustments bypass the queue, so they can overtake volume commands posted earlier.
void YFSoundController::AdjustBGMVolume(float v) {
    std::lock_guard<std::mutex> state(m_stateLock);
    m_pManager->AdjustBGMVolume(v);
}

void YFSoundController::AdjustVoiceVolume(float v) {
    std::lock_guard<std::mutex> state(m_stateLock);
    m_pManager->AdjustVoiceVolume(v);
}

void YFSoundController::AdjustSEVolume(float v) {
    std::lock_guard<std::mutex> state(m_stateLock);
    m_pManager->AdjustSEVolume(v);
}

void YFSoundController::AdjustLoopSEVolume(float v) {
    std::lock_guard<std::mutex> state(m_stateLock);
    m_pManager->AdjustLoopSEVolume(v);
}

float YFSoundController::GetBGMVolume() {
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_pManager->m_fBGMAdjust;
}

float YFSoundController::GetVoiceVolume() {
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_pManager->m_fVoiceAdjust;
}

float YFSoundController::GetSEVolume() {
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_pManager->m_fSEAdjust;
}

// The lock keeps a running command from changing the loaded voice during the read.
int32_t YFSoundController::GetVoiceLevel(float t) {
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_pManager->GetVoiceLevel(t);
}

float YFSoundController::GetVoiceLength() {
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_pManager->GetVoiceLength();
}
