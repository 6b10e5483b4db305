#pragma once

// Marks a function that only reads memory and its arguments and writes nothing: a loop that calls it
// on a rare path may still keep what it read before the call in registers, and test a condition the
// loop does not change once, outside it. Only a promise to the compiler: the function must keep it.
#if defined(__GNUC__)
#define VELTO_PURE __attribute__((pure))
#else
#define VELTO_PURE
#endif
