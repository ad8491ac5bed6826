#pragma once
#include <cstdint>
#include <functional>
#include <string>

class YFStateWindow;

// The two frame loops of the blocking screen functions: render a frame, pump at most 100 window
// messages, yield, until the screen reports that it finished or the application quits.
namespace yf::screens {

// Words every screen wait may return besides its own.
inline constexpr const char* kWordQuit = "quit";
inline constexpr const char* kWordError = "error";

// The state loop of the title and the choice screen: the state's result word once it has
// finished (one more frame is drawn first), or "quit". The state is looked up by its window id
// each pass; should it be gone, the word is "error".
std::string RunStateLoop(int32_t stateWindowId);

// What a pass of the window loop decides.
enum class LoopStep { kGoOn, kFinished, kQuit };

// The window loop of the module windows: render, pump; then per pass yield, ask `step`, render,
// pump. kFinished when `step` says so, kQuit when the pump or `step` reports quit.
LoopStep RunWindowLoop(const std::function<LoopStep()>& step);

// One run-log line per answered screen wait ("screen <function> <word>"), for scenarios.
void LogScreenResult(const char* function, const std::string& word);

} // namespace yf::screens
