#pragma once
#include <string>

// A plain record of one run, for tests and diagnosis (switch --run-log=FILE): the message boxes,
// the frames shown with the engine's clocks, device resets, requests of later starts, played
// input events ("input ...") and the window that took each press, release and wheel turn
// ("pointer ..."), each event script run and how it ended ("event ev/title", "event ev/title end
// done|quit|error"), walks on the world map and each battle's begin and end, one line each
// (UTF-8), flushed as they happen. Nothing is written while no log is open.
namespace yf {

bool OpenRunLog(const std::string& path);
void CloseRunLog();
bool IsRunLogOpen();
void WriteRunLog(const std::string& line);
// A text as one line: line feeds become "\n", carriage returns "\r", backslashes "\\".
std::string EscapeRunLogText(const std::string& text);

} // namespace yf
