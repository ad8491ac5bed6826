#include <dlfcn.h>

#include <cstdlib>

#include "platform/sound/sound_system.h"

namespace yf::sound {
namespace {

// The ALSA library's error handler type: file, line, function, error number, printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

// Takes the library's messages and prints nothing.
void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// OpenAL loads the ALSA library itself when it tries that backend; loading it here first gives
// the same library, whose error handler then stays set. The handle is kept for the process's
// life so that the library and its handler never go away under OpenAL. Without the library there
// is nothing to quieten.
void SetAlsaErrorHandler(AlsaErrorHandler handler) {
    static void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    if (auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")))
        set(handler);
}

} // namespace

void ShowSoundLibraryMessages(bool show) {
    if (show)
        return; // both libraries print by default
    // OpenAL reads its log level once, when it first initialises.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    SetAlsaErrorHandler(&DropAlsaError);
}

} // namespace yf::sound
