// Default options of AddressSanitizer and its leak checker, compiled into every executable of a
// sanitizer build (see cmake/YFOptions.cmake), so that a test, the program started by a test, the
// build's own datakit runs and a run by hand all check alike. Options given in ASAN_OPTIONS are
// read after these and win.
//
// intercept_tls_get_addr=0: the runtime of GCC 12 (and LLVM up to 16) records each dynamic
// thread-local block that __tls_get_addr hands out, for the leak check to scan as a root. For a
// block that starts 16 bytes into a page it assumes the header of an older C library lies in
// front of the block and takes the block's start and size from those two words. The C library
// in use has no such header: what lies there is the allocator's own chunk header, so the leak
// check scans from an address such as 0x12 and its tracer dies ("Tracer caught signal 11 ...
// LeakSanitizer has encountered a fatal error"). Whether any block lands there depends on the
// heap's layout, so the crash came and went with the order of tests and the length of paths.
// Nothing is lost without the interceptor: these blocks are allocated by the dynamic linker, and
// the leak checker treats every block the dynamic linker allocated as reachable and scans it.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
