#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "base/engine_object.h"
#include "runtime/stopwatch.h"
#include "runtime/timeline.h"

class YFSoundCommand;
class YFSoundManager;

// The thread-safe front end of the audio system: requests become timed sound commands that the
// controller's command thread runs against the sound manager; queries run at once under the
// state lock.
class YFSoundController : public YFEngineObject {
public:
    static YFSoundController& Instance();

    // Drives the given manager (the global one by default) on the given clock (real time by
    // default; tests pass a fake one and run the passes themselves).
    explicit YFSoundController(YFSoundManager* manager = nullptr, yf::TimeSource* time = nullptr);
    // Stops the thread; deletes the commands still waiting.
    ~YFSoundController() override;
    YFSoundController(const YFSoundController&) = delete;
    YFSoundController& operator=(const YFSoundController&) = delete;

    // Starts the clock and the command thread; a second call restarts both, discarding the
    // commands that were waiting.
    void StartThread();
    // What the program starts: the command thread, or, when the manager's device plays on a
    // manual clock (headless runs on the fixed-step clock), the frame-driven mode. That mode has
    // no thread: a command due when posted runs at once, the others on the frame step's clock as
    // AdvanceWithFrame moves it, so every run runs them at the same frames. A second call
    // restarts, as StartThread does.
    void Start();
    // Asks the command thread to quit, waits for it and deletes the commands still posted; ends
    // the frame-driven mode.
    void StopThread();
    bool IsStarted() const { return m_bStarted; }
    bool IsFrameDriven() const { return m_bFrameDriven.load(); }
    // The frame step, in the frame-driven mode only: runs the commands due (those that commands
    // posted among them) at the time the last frame saw, moves the clock and the device on by
    // `seconds` (millisecond steps, the remainders carried; none for a value that is not above
    // 0, at most kLongestFrameStep) and runs the commands that came due meanwhile.
    void AdvanceWithFrame(double seconds);
    static constexpr double kLongestFrameStep = 10.0;

    // A new command due at `time` on the controller's clock; null when out of memory.
    YFSoundCommand* NewCommand(double time, int32_t channel, int32_t operation);
    // Hands the command to the command thread (which owns it from then on); frame-driven, runs
    // it at once when it is due. Null does nothing.
    void Post(YFSoundCommand* command);
    // The clock's reading of the command thread's last pass (seconds).
    double ClockNow() const { return m_dClockNow.load(); }

    // Posting operations: each is due `delay` seconds after the clock's last reading.
    void PlayBGM(float delay, const std::string& folder, const std::string& fileName, int32_t mode);
    void SetBGMVolume(float delay, float volume);
    void StopBGM(float delay, float target, float fadeTime);
    void FadeBGM(float delay, float target, float fadeTime);
    void PlayVoice(float delay, const std::string& folder, const std::string& fileName);
    void StopVoice(float delay);
    void SetVoiceVolume(float delay, float volume);
    void SetVoicePosition(float delay, float x, float y, float z, bool headRelative);
    void PlaySE(float delay, const std::string& folder, const std::string& fileName, float volume, float x,
                float y, float z, bool headRelative);
    void StopAllSE(float delay);
    void PlayLoopSE(float delay, const std::string& folder, const std::string& fileName, float startVolume,
                    float targetVolume, float fadeTime);
    void HaltLoopSE(float delay);
    void SetLoopSEVolume(float delay, float volume);
    void StopLoopSE(float delay, float target, float fadeTime);

    // Immediate operations: run at once under the state lock, waiting for a command in progress.
    // IsBGMPlaying is set when a BGM start command ran, cleared by a BGM stop command.
    bool IsBGMPlaying();
    bool IsVoicePlaying();
    // A voice start is posted and its command has not run yet: the voice is about to play (or to
    // fail), so a caller that waits for it to end must not take it as over.
    bool IsVoiceStarting() const { return m_nVoiceStartsPending.load() > 0; }
    bool IsLoopSEPlaying();
    void AdjustBGMVolume(float v);
    void AdjustVoiceVolume(float v);
    void AdjustSEVolume(float v);
    void AdjustLoopSEVolume(float v);
    float GetBGMVolume();
    float GetVoiceVolume();
    float GetSEVolume();
    // Loudness 0..100 of the loaded voice t seconds after its start; -1 outside its envelope.
    int32_t GetVoiceLevel(float t);
    // The loaded voice's length in seconds, its leading silence included.
    float GetVoiceLength();

    YFSoundManager& Manager() const { return *m_pManager; }

    // Starts the clock without a thread; RunPass then does the thread's work (tests, tools).
    void StartClock();
    // One pass of the command thread: moves posted commands to the timeline and runs the due
    // ones. Returns the next wait in milliseconds.
    int32_t RunPass();

    // The number of commands waiting in the posting queue and in the timeline (tests, tools).
    size_t PendingCommandCount();
    // Shows every command still in the posting queue, in posting order (tests, tools).
    void VisitPostedCommands(const std::function<void(const YFSoundCommand&)>& visit);

    std::atomic<bool> m_bBGMPlaying{false};
    // Posted voice starts whose command has not been deleted (run or dropped) yet.
    std::atomic<int32_t> m_nVoiceStartsPending{0};
    float m_fMovieVolumeAdjust = 0.0f; // written by the volume script function, read by movies

private:
    void ThreadMain();
    YFSoundCommand* NewPostingCommand(float delay, int32_t channel, int32_t operation);

    // The frame-driven mode's clock: the milliseconds the frame steps have moved it.
    class FrameTime : public yf::TimeSource {
    public:
        uint32_t Milliseconds() override { return static_cast<uint32_t>(m_nMs.load()); }
        double Seconds() override { return static_cast<double>(m_nMs.load()) / 1000.0; }
        std::atomic<uint64_t> m_nMs{0};
    };

    YFSoundManager* m_pManager;
    bool m_bStarted = false;
    yf::TimeSource* m_pThreadTime; // the command thread's clock
    YFStopwatch m_clock;
    FrameTime m_frameTime;
    std::atomic<bool> m_bFrameDriven{false};
    std::atomic<bool> m_bInPass{false}; // a pass is running its commands
    double m_dFrameSeconds = 0.0;       // frame time asked for, under m_stateLock
    uint64_t m_nFrameMs = 0;            // of it, the milliseconds the device was moved, under m_stateLock
    std::atomic<double> m_dClockNow{0.0};
    YFTimeline m_timeline;
    std::deque<YFSoundCommand*> m_posted; // owned
    std::mutex m_stateLock;
    std::mutex m_postLock;
    std::condition_variable m_wake;
    bool m_bWakeSignalled = false; // auto-reset event, under m_postLock
    bool m_bQuit = false;          // under m_postLock
    std::thread m_thread;
};
