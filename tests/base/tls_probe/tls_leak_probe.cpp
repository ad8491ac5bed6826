// Usage: tls_leak_probe MODULE held|dropped
//
// Puts a dynamic thread-local block at the one place within a page where the sanitizer runtime
// mistakes the allocator's chunk header for a header of the C library (16 bytes into a page),
// then runs the leak check. Each try is a child process that first makes a different number of
// small allocations of the block's size, until a child's block lands there.
//   held:    a heap block is kept only in the thread-local block: no leak may be reported.
//   dropped: the only pointer to the heap block is cleared again: its leak must be reported.
// Exit status: the leak check's child's (0 no leak, 10 a leak reported, anything else what the
// sanitizer runtime made of it; a signal as 128 + its number); 3 when no child's block reached
// the spot.
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTries = 4096;
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kMistakenOffset = 16;
constexpr int kOtherSpot = 42;

void* g_padding[kTries];

__attribute__((noinline)) void Hold(void** slots, bool drop) {
    auto* block = static_cast<char*>(std::malloc(100));
    std::memset(block, 7, 100);
    slots[0] = block;
    if (drop)
        slots[0] = nullptr;
}

[[noreturn]] void Try(const char* module, int padding, bool drop) {
    for (int i = 0; i < padding; ++i)
        g_padding[i] = std::malloc(24);
    void* handle = dlopen(module, RTLD_NOW);
    if (!handle) {
        std::fprintf(stderr, "tls_leak_probe: %s\n", dlerror());
        _exit(4);
    }
    auto slotsOf = reinterpret_cast<void** (*)()>(dlsym(handle, "HeldSlots"));
    if (!slotsOf)
        _exit(4);
    void** slots = slotsOf();
    if (reinterpret_cast<std::uintptr_t>(slots) % kPage != kMistakenOffset)
        _exit(kOtherSpot);
    std::printf("thread-local block at %p after %d allocations\n", static_cast<void*>(slots), padding);
    std::fflush(stdout);
    Hold(slots, drop);
    _exit(__lsan_do_recoverable_leak_check() ? 10 : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "held") != 0 && std::strcmp(argv[2], "dropped") != 0)) {
        std::fprintf(stderr, "usage: tls_leak_probe MODULE held|dropped\n");
        return 2;
    }
    const bool drop = std::strcmp(argv[2], "dropped") == 0;
    for (int padding = 0; padding < kTries; ++padding) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0)
            return 5;
        if (child == 0)
            Try(argv[1], padding, drop);
        int status = 0;
        if (waitpid(child, &status, 0) != child)
            return 5;
        if (WIFEXITED(status) && WEXITSTATUS(status) == kOtherSpot)
            continue;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::fprintf(stderr, "tls_leak_probe: no thread-local block landed 16 bytes into a page\n");
    return 3;
}
