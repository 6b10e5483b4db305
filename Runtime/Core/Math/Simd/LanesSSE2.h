#pragma once

#include "Runtime/Core/Math/Simd/Form.h"

#include <cstdint>

// The SSE2 form of the four-lane register operations. Only instructions whose results IEEE 754
// defines bit for bit are used (no reciprocal or square-root estimates), so every x86-64 processor
// gives the bits of the plain form.
namespace math
{
namespace simd
{
namespace sse2
{
using Register = __m128;

inline Register set(float x, float y, float z, float w)
{
    return _mm_set_ps(w, z, y, x);
}
inline Register splat(float value)
{
    return _mm_set1_ps(value);
}
inline Register zero()
{
    return _mm_setzero_ps();
}
inline Register load(const float* source)
{
    return _mm_loadu_ps(source);
}
inline void store(float* destination, Register value)
{
    _mm_storeu_ps(destination, value);
}
inline float first(Register value)
{
    return _mm_cvtss_f32(value);
}
inline Register fromBits(uint32_t x, uint32_t y, uint32_t z, uint32_t w)
{
    return _mm_castsi128_ps(_mm_set_epi32(int32_t(w), int32_t(z), int32_t(y), int32_t(x)));
}

inline Register add(Register a, Register b)
{
    return _mm_add_ps(a, b);
}
inline Register sub(Register a, Register b)
{
    return _mm_sub_ps(a, b);
}
inline Register mul(Register a, Register b)
{
    return _mm_mul_ps(a, b);
}
inline Register div(Register a, Register b)
{
    return _mm_div_ps(a, b);
}
inline Register sqrt(Register a)
{
    return _mm_sqrt_ps(a);
}
inline Register min(Register a, Register b)
{
    return _mm_min_ps(a, b);
}
inline Register max(Register a, Register b)
{
    return _mm_max_ps(a, b);
}

inline Register bitAnd(Register a, Register b)
{
    return _mm_and_ps(a, b);
}
inline Register bitOr(Register a, Register b)
{
    return _mm_or_ps(a, b);
}
inline Register bitXor(Register a, Register b)
{
    return _mm_xor_ps(a, b);
}
inline Register bitAndNot(Register mask, Register value)
{
    return _mm_andnot_ps(mask, value);
}

inline Register equal(Register a, Register b)
{
    return _mm_cmpeq_ps(a, b);
}
inline Register notEqual(Register a, Register b)
{
    return _mm_cmpneq_ps(a, b);
}
inline Register greater(Register a, Register b)
{
    return _mm_cmpgt_ps(a, b);
}
inline bool allSet(Register mask)
{
    return _mm_movemask_ps(mask) == 0xF;
}
inline bool anySet(Register mask)
{
    return _mm_movemask_ps(mask) != 0;
}
// The top bits as 32-bit 0 or 1, narrowed to bytes twice (no saturation can touch a 0 or 1).
inline void storeBools(bool* destination, Register first, Register second, Register third, Register fourth)
{
    static_assert(sizeof(bool) == 1, "a bool is one byte");
    const auto ones = [](Register mask) { return _mm_srli_epi32(_mm_castps_si128(mask), 31); };
    const __m128i bytes
        = _mm_packus_epi16(_mm_packs_epi32(ones(first), ones(second)), _mm_packs_epi32(ones(third), ones(fourth)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), bytes);
}

// 32-bit unsigned integer lanes; see the plain form.
inline Register loadBits(const uint32_t* source)
{
    return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
}
inline Register addBits(Register a, Register b)
{
    return _mm_castsi128_ps(_mm_add_epi32(_mm_castps_si128(a), _mm_castps_si128(b)));
}
// SSE2 multiplies two lanes at a time into 64 bits: the even lanes, then the odd ones, low halves kept.
inline Register mulBits(Register a, Register b)
{
    const __m128i x = _mm_castps_si128(a), y = _mm_castps_si128(b);
    const __m128i even = _mm_mul_epu32(x, y);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(x, 32), _mm_srli_epi64(y, 32));
    return _mm_castsi128_ps(_mm_unpacklo_epi32(
        _mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0))));
}
template<int N>
inline Register shiftLeftBits(Register a)
{
    static_assert(N > 0 && N < 32, "shifts are 1 to 31 bits");
    return _mm_castsi128_ps(_mm_slli_epi32(_mm_castps_si128(a), N));
}
template<int N>
inline Register shiftRightBits(Register a)
{
    static_assert(N > 0 && N < 32, "shifts are 1 to 31 bits");
    return _mm_castsi128_ps(_mm_srli_epi32(_mm_castps_si128(a), N));
}
inline Register intToFloat(Register a)
{
    return _mm_cvtepi32_ps(_mm_castps_si128(a));
}

template<int X, int Y, int Z, int W>
inline Register swizzle(Register value)
{
    static_assert(X >= 0 && X < 4 && Y >= 0 && Y < 4 && Z >= 0 && Z < 4 && W >= 0 && W < 4, "lanes are 0 to 3");
    return _mm_shuffle_ps(value, value, _MM_SHUFFLE(W, Z, Y, X));
}

template<int X, int Y, int Z, int W>
inline Register shuffle(Register a, Register b)
{
    static_assert(X >= 0 && X < 4 && Y >= 0 && Y < 4 && Z >= 0 && Z < 4 && W >= 0 && W < 4, "lanes are 0 to 3");
    return _mm_shuffle_ps(a, b, _MM_SHUFFLE(W, Z, Y, X));
}
} // namespace sse2
} // namespace simd
} // namespace math
