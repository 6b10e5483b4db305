#pragma once

#include <cstdint>

// Asks the processor to start loading the cache line that holds the address, for loops that know
// which scattered objects they read next. Only a hint: any address, even an invalid one, is allowed,
// and no result changes.
inline void PrefetchForRead(uintptr_t address)
{
#if defined(__GNUC__)
    __builtin_prefetch(reinterpret_cast<const void*>(address));
#else
    (void)address;
#endif
}
