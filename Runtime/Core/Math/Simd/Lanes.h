#pragma once

// Four-lane register operations in the form the target builds: SSE2 on x86-64, NEON on ARM, and
// the plain form elsewhere or when VELTO_SIMD_SCALAR is defined. The three give the same bits for
// the same inputs, since each operation is one that IEEE 754 rounds correctly; the plain form is
// always there, so tests compare the built form against it.
#include "Runtime/Core/Math/Simd/LanesScalar.h"

#if !defined(VELTO_SIMD_SCALAR) && defined(__SSE2__)
#include "Runtime/Core/Math/Simd/LanesSSE2.h"
#define VELTO_SIMD_FORM_NAME "SSE2"
namespace math
{
namespace lanes = simd::sse2;
}
#elif !defined(VELTO_SIMD_SCALAR) && defined(__ARM_NEON)
#include "Runtime/Core/Math/Simd/LanesNEON.h"
#define VELTO_SIMD_FORM_NAME "NEON"
namespace math
{
namespace lanes = simd::neon;
}
#else
#define VELTO_SIMD_FORM_NAME "scalar"
namespace math
{
namespace lanes = simd::scalar;
}
#endif
