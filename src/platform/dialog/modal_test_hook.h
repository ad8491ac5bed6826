#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace yf::platform {

// Lets tests and drivers run the dialog windows (message boxes, start dialog, about box) without
// anyone at the screen: after every drawn frame the hook says whether to go on or to answer.
enum class ModalHookAction {
    Continue,      // keep the dialog open
    AnswerDefault, // as Enter: the default button
    Cancel,        // as Escape / the close button (the start dialog's quit)
};

struct ModalFrame {
    std::string dialog; // "message_box", "device_dialog", "about_box"
    int frame = 0;      // 1 for the first drawn frame
    int width = 0;      // drawable size
    int height = 0;
};

using ModalFrameHook = std::function<ModalHookAction(const ModalFrame&)>;

// An empty function removes the hook. With a hook, dialogs are drawn even on video drivers that
// show nothing (offscreen); without one they are answered at once with their default there.
void SetModalFrameHook(ModalFrameHook hook);
bool HasModalFrameHook();

// Only inside the hook: the frame just drawn as RGBA, top row first.
void ReadModalFramePixels(int& width, int& height, std::string& rgba);

} // namespace yf::platform
