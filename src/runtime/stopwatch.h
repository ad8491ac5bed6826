#pragma once
#include <cstdint>

#include "runtime/time_source.h"

// Seconds since Start, not counting paused spans; pauses nest. A plain value member of its owner.
class YFStopwatch {
public:
    // Reads the shell's current time source unless given one of its own (not owned).
    explicit YFStopwatch(yf::TimeSource* source = nullptr) : m_pSource(source) {}

    void Start();
    void Pause();
    void Resume();
    void Update();

    bool IsPaused() const { return m_nPauseDepth > 0; }
    double Elapsed() const { return m_dElapsed; }

    // Seconds from the start to the last Update.
    double m_dElapsed = 0.0;

private:
    uint32_t Now() const;

    yf::TimeSource* m_pSource;
    uint32_t m_dwStart = 0;
    int32_t m_nPauseDepth = 0;
    uint32_t m_dwPauseStart = 0;
};
