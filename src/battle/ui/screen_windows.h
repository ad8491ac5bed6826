#pragma once
// The screens' windows that the battle opens too: the commander status screen (the status
// state's, the arrangement's and the commander status sub-state's) and the volume options (the
// script's option mode and the lower-left menu's). They are made with the screens, which define
// these; the battle knows them only by these entry points and events.
#include <cstdint>

// Posted by the status window to its owner when its return button closes it.
constexpr int32_t kEventStatusReturned = 1023;

// Registers and builds the status window of the unit under the root window: its id, or 0 when it
// could not be opened (nothing is left behind then).
int32_t OpenCommanderStatusWindow(int32_t owner, int32_t unit, int32_t restricted, int32_t turnCommander);
// "camera_etc" placed before the status figure and made current; with clearItems its queued
// timeline items go first. Nothing without the camera.
void PlaceStatusCamera(bool clearItems);

// Posted by the volume options to their owner when they close.
constexpr int32_t kEventOptionWindowClosed = 10;

// Opens the volume options for the owner (0: none) unless they are open; either way the finished
// flag and a pending movie test are cleared.
void OpenOptionWindow(int32_t ownerId);
// The depth offset of the open volume options (drawn over a menu); nothing when none is open.
void SetOptionWindowDepthOffset(int32_t depthOffset);
