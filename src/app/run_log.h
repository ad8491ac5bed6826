#pragma once
#include <string>

// A plain record of one run, for tests and diagnosis (switch --run-log=FILE): the message boxes,
// the frames shown with the engine's clocks, device resets and requests of later starts, one
// line each (UTF-8), flushed as they happen. Nothing is written while no log is open.
namespace yf {

bool OpenRunLog(const std::string& path);
void CloseRunLog();
bool IsRunLogOpen();
void WriteRunLog(const std::string& line);
// A text as one line: line feeds become "\n", carriage returns "\r", backslashes "\\".
std::string EscapeRunLogText(const std::string& text);

} // namespace yf
