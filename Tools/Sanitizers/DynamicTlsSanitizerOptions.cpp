// This compiler's leak checker records the thread-local block of a library opened at run time by
// guessing its bounds: a block 16 bytes past a page boundary is taken for an old C library's, which
// kept the block's size and start in the 16 bytes before it. This C library takes the block from
// the sanitizer's own malloc, so those bytes are the allocator's chunk header, the "start" is the
// id of the allocating stack (a small number such as 0x7e45), and the checker's tracer crashes
// walking that range at exit. Whether a block lands there depends on everything allocated before
// it, so the crash follows the order of the test cases: a 16-byte block, as libcurl's TLS library
// allocates in the main thread from its destructor at exit, lands there once in 128. Every other
// block the guess records gets no size and is not scanned through it; the checker finds what the
// blocks hold without the guess (a pointer kept only in such a library's thread-local variable is
// no leak either way), so turning it off costs no scanning.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
