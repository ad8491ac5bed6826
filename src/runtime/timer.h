#pragma once

#include "runtime/time_source.h"

// The high-resolution timer behind the frame-rate text. Commands: 0 reset, 1 start (after a stop),
// 2 stop, 3 advance a stopped timer by 0.1 s, 4 absolute time, 5 application time, 6 time since
// the previous command 6; any other command gives -1.
double ExecuteTimerCommand(int command);

// Raise and restore the system timer resolution, once per program.
void BeginTimerPeriod();
void EndTimerPeriod();
bool IsTimerPeriodRaised();

namespace yf {
// Resets the timer's state and makes it read the given source (null: the shell's current one).
// For tests and for deterministic runs.
void ResetApplicationTimer(TimeSource* source = nullptr);
} // namespace yf
