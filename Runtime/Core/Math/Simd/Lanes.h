#pragma once

// Four-lane register operations in the form the target builds, as Form.h chooses: SSE2 on x86-64,
// NEON on ARM, and the plain form elsewhere or when VELTO_SIMD_SCALAR is defined. The three give the
// same bits for the same inputs, since each operation is one that IEEE 754 rounds correctly; the
// plain form is always there, so tests compare the built form against it.
#include "Runtime/Core/Math/Simd/Form.h"
#include "Runtime/Core/Math/Simd/LanesScalar.h"

#if VELTO_SIMD_SSE2
#include "Runtime/Core/Math/Simd/LanesSSE2.h"
namespace math
{
namespace lanes = simd::sse2;
}
#elif VELTO_SIMD_NEON
#include "Runtime/Core/Math/Simd/LanesNEON.h"
namespace math
{
namespace lanes = simd::neon;
}
#else
namespace math
{
namespace lanes = simd::scalar;
}
#endif
