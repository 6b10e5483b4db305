#pragma once

// Tells the compiler which way a branch nearly always goes, for paths whose every request runs the
// same way (an allocator's common case). Without it, a chain of conditions the compiler guesses at
// even odds reads as a rarely taken path, which it lays out and inlines as a cold one. Only a hint: no
// result changes.
#if defined(__GNUC__)
#define VELTO_LIKELY(condition) __builtin_expect(!!(condition), 1)
#define VELTO_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#define VELTO_LIKELY(condition) (condition)
#define VELTO_UNLIKELY(condition) (condition)
#endif
