#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// The managed runtime leaves native frames without returning through them (its exception
// unwinding restores a saved context), so under AddressSanitizer the red zones of those frames
// stay marked in stack that is no longer in use. The runtime's own code later reuses that stack
// (a clock's result, for one) and the sanitizer reports a write into a dead frame's red zone.
// Before entering the runtime, everything below the caller's frame is dead: it is cleared as the
// sanitizer itself clears it before any call that does not return.
inline void ForgetUnwoundStackFrames()
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_handle_no_return();
#endif
}
