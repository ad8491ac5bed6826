#pragma once

// Writes a printf-style line to the standard error stream and flushes it, but only once the
// debug log has been switched on; before that the line is dropped. Callable from any thread.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace yf {

// Switches the debug log on for the rest of the process (the face-configuration loader does
// this when it begins). Nothing switches it off.
void EnableDebugLog();
bool IsDebugLogEnabled();

// Where formatted lines go instead of the standard error stream: the program installs one at
// start-up, before any other thread runs, to show the system's Shift-JIS lines as the terminal's
// text. Null restores the plain stream.
using DebugLogWriter = void (*)(const char* text);
void SetDebugLogWriter(DebugLogWriter writer);

// A line the user must see whatever the debug log's state (a damaged data file): printf-style,
// ended with a line feed when the text has none, to the notice writer or else the standard error
// stream. Callable from any thread.
void Notice(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetNoticeWriter(DebugLogWriter writer);

} // namespace yf
