#pragma once
#include <cstdint>
#include <string>

// The failure result of the XSI imports and of DeleteToolObject (E_FAIL).
constexpr int32_t kToolFail = static_cast<int32_t>(0x80004005u);

// Writes the loaded render object of that name to a game path ("data\\dat\\...") in one piece:
// through a temporary file renamed over the target, so a failed write leaves the old file (or
// none) and never a half-written one. 1 written; -1 when the object is not loaded, the path is
// refused or cannot be opened, or the write fails. The debug log tells each outcome.
int32_t SaveRenderObject(const std::string& name, const std::string& gamePath);
// Takes the render object of that name out of the reference manager's list, releases its device
// resources and deletes it; nothing when it is not loaded.
void UnloadRenderObject(const std::string& name);
