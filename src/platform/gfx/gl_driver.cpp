#include "platform/gfx/gl_driver.h"

#include <dlfcn.h>
#include <link.h>

#include <mutex>

namespace yf::gfx {

std::vector<std::string> LoadedLibraryNames() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

void KeepGlDriverLoaded() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::vector<std::string> loaded = LoadedLibraryNames();
        // Opening a loaded library again with RTLD_NODELETE marks it so; the extra reference goes
        // again at once.
        for (const std::string& name : loaded)
            if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                dlclose(handle);
    });
}

} // namespace yf::gfx
