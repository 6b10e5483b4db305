#pragma once

// The one place that chooses the processor-specific form of the engine's vector code, and the only
// header that includes a processor's intrinsics: SSE2 on x86-64, NEON on the TV's ARMv7 (and
// AArch64), the plain C++ form elsewhere or when VELTO_SIMD_SCALAR is defined. Exactly one of
// VELTO_SIMD_SSE2, VELTO_SIMD_NEON and VELTO_SIMD_PLAIN is defined to 1; code with a form of its
// own for a processor tests these, never the compiler's processor macros, and keeps its plain form
// for VELTO_SIMD_PLAIN. The forms give the same bits for the same inputs.
#if !defined(VELTO_SIMD_SCALAR) && defined(__SSE2__)
#define VELTO_SIMD_SSE2 1
#define VELTO_SIMD_FORM_NAME "SSE2"
#include <emmintrin.h>
#elif !defined(VELTO_SIMD_SCALAR) && defined(__ARM_NEON)
#define VELTO_SIMD_NEON 1
#define VELTO_SIMD_FORM_NAME "NEON"
#include <arm_neon.h>
#else
#define VELTO_SIMD_PLAIN 1
#define VELTO_SIMD_FORM_NAME "scalar"
#endif
