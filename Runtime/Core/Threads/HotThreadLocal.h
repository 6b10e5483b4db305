#pragma once

// For a thread-local variable that every allocation or free reads. The player is a shared library,
// in which the compiler reaches a thread-local through a call to the dynamic linker's lookup, and
// keeps every value it needs after it in saved registers; the initial-exec model reads it at a fixed
// offset from the thread pointer instead. Such a variable takes room in the static thread-local space
// the C library keeps for libraries loaded after start-up, a few hundred bytes in all, so only the few
// small variables of the allocation paths use it.
#if defined(__GNUC__)
#define VELTO_HOT_THREAD_LOCAL __attribute__((tls_model("initial-exec")))
#else
#define VELTO_HOT_THREAD_LOCAL
#endif
