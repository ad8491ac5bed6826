#pragma once
// The OpenGL driver stays loaded for the life of the process.

#include <string>
#include <vector>

namespace yf::gfx {

// The paths of the shared libraries loaded in this process now (the program itself left out).
std::vector<std::string> LoadedLibraryNames();

// Marks every shared library loaded at this moment (once a context exists: the OpenGL driver and
// what SDL's video brought in, such as D-Bus and with it libsystemd) as never to be unloaded.
// SDL unloads them when it ends, and a library with thread-local storage unloaded while the
// process goes on leaves stale thread-local blocks behind, which the leak checker of a sanitized
// build reads at exit and crashes on. Idempotent; the first call after a context exists counts.
void KeepGlDriverLoaded();

} // namespace yf::gfx
