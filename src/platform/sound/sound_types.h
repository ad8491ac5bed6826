#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Result codes, flags and the notification event of the sound layer. The values follow the
// codes the sound classes pass on (negative = failure).
namespace yf::sound {

using Result = int32_t;

constexpr Result S_OK = 0;
constexpr Result S_FALSE = 1;
constexpr Result E_FAIL = static_cast<Result>(0x80004005u);
constexpr Result E_INVALIDARG = static_cast<Result>(0x80070057u);
constexpr Result E_OUTOFMEMORY = static_cast<Result>(0x8007000Eu);
constexpr Result E_UNEXPECTED = static_cast<Result>(0x8000FFFFu);
constexpr Result E_NOINTERFACE = static_cast<Result>(0x80004002u);
constexpr Result CO_E_NOTINITIALIZED = static_cast<Result>(0x800401F0u);
// Success: the buffer was made, but without the 3D algorithm asked for.
constexpr Result DS_NO_VIRTUALIZATION = static_cast<Result>(0x0878000Au);
constexpr Result DSERR_BUFFERLOST = static_cast<Result>(0x88780096u);

inline bool Failed(Result r) {
    return r < 0;
}

// Buffer capability flags.
constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x8;
constexpr uint32_t DSBCAPS_CTRL3D = 0x10;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x8000;
constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;

constexpr uint32_t DSBPLAY_LOOPING = 0x1;

constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x2;
constexpr uint32_t DSBSTATUS_LOOPING = 0x4;

// Volumes in hundredths of a decibel: 0 full level, -10000 silence.
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr int32_t DSBVOLUME_MIN = -10000;

// The cooperative level the manager asks for (kept for its meaning; every level mixes alike here).
constexpr int32_t DSSCL_PRIORITY = 2;

// 3D algorithms a buffer may ask for. Virtualisation (HRTF) is not offered: asking for it gives
// DS_NO_VIRTUALIZATION and a buffer with plain 3D panning.
enum class Algorithm3D { Default, NoVirtualization, HrtfFull, HrtfLight };

// An auto-reset event: Set wakes one waiter (or the next one to wait) and clears itself.
class NotifyEvent {
public:
    void Set() {
        {
            std::lock_guard lock(m_mutex);
            m_signalled = true;
        }
        m_cv.notify_one();
    }
    void Reset() {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }
    // True when signalled within the time (the signal is consumed).
    bool Wait(int32_t milliseconds) {
        std::unique_lock lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_signalled; }))
            return false;
        m_signalled = false;
        return true;
    }
    bool IsSet() {
        std::lock_guard lock(m_mutex);
        return m_signalled;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled = false;
};

} // namespace yf::sound
