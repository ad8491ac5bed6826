#include <malloc.h>

#include "app/program.h"

int main(int argc, char** argv) {
    // One malloc arena for every thread, set before any thread starts. glibc gives each thread
    // that allocates an arena of its own (up to eight per core) and keeps in an arena what was
    // freed there for the next thread that takes it over: after the first movie the decoder's
    // queued pictures (1.4 MB each, up to a second of them while the soundtrack runs ahead), the
    // music readers' and the sound threads' buffers stayed resident beside the main arena, 10 to
    // 20 MB that the main thread could not reuse. In the one arena it does. The worker threads
    // allocate little between their waits, so they seldom meet on the arena's lock.
    mallopt(M_ARENA_MAX, 1);
    return yf::RunProgram(argc, argv);
}
