// A shared module with a thread-local block of its own: loaded with dlopen, its block is
// allocated on the first access of each thread (a dynamic thread-local block).
thread_local void* g_held[4];

extern "C" __attribute__((visibility("default"))) void** HeldSlots() {
    return g_held;
}
