#pragma once

namespace yf::platform {

// SIGINT and SIGTERM ask the program to stop the way closing its window does, with or without a
// window: the handler only raises a flag, and the message pump turns it into a close request at
// its next fetch, so the game ends through its normal quit (threads joined, files never left half
// written). A second signal after the first one ends the program at once, as it would have
// without the handler: the way out of a run that no longer reaches its message pump.
void InstallStopSignalHandlers();

// Whether a stop signal arrived that the pump has not taken yet (dialogs end on it and leave it
// to the pump).
bool StopSignalPending();

// Takes the pending stop signal: true once for it.
bool TakeStopSignal();

} // namespace yf::platform
