#pragma once

#include "Runtime/Core/Math/Simd/Lanes.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>

// Per-particle array loops four lanes at a time, each lane doing what the plain loop does to one
// float, so the results are the plain loop's bit for bit.

// The x, y and z of four packed vectors, each in its own register.
inline void LoadComponents(
    const Vector3f* four, math::lanes::Register& x, math::lanes::Register& y, math::lanes::Register& z)
{
    static_assert(sizeof(Vector3f) == 3 * sizeof(float), "vectors lie as packed floats");
    namespace lanes = math::lanes;
    const float* floats = &four->x;
    // x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3
    const lanes::Register a = lanes::load(floats), b = lanes::load(floats + 4), c = lanes::load(floats + 8);
    x = lanes::shuffle<0, 3, 0, 2>(a, lanes::shuffle<2, 3, 1, 2>(b, c));
    y = lanes::shuffle<0, 2, 0, 2>(lanes::shuffle<1, 1, 0, 0>(a, b), lanes::shuffle<3, 3, 2, 2>(b, c));
    z = lanes::shuffle<0, 2, 0, 2>(lanes::shuffle<2, 2, 1, 1>(a, b), lanes::shuffle<0, 0, 3, 3>(c, c));
}

// Four packed vectors from their components: LoadComponents the other way round.
inline void StoreComponents(Vector3f* four, math::lanes::Register x, math::lanes::Register y, math::lanes::Register z)
{
    namespace lanes = math::lanes;
    float* floats = &four->x;
    lanes::store(
        floats, lanes::shuffle<0, 2, 0, 2>(lanes::shuffle<0, 0, 0, 0>(x, y), lanes::shuffle<0, 0, 1, 1>(z, x)));
    lanes::store(
        floats + 4, lanes::shuffle<0, 2, 0, 2>(lanes::shuffle<1, 1, 1, 1>(y, z), lanes::shuffle<2, 2, 2, 2>(x, y)));
    lanes::store(
        floats + 8, lanes::shuffle<0, 2, 0, 2>(lanes::shuffle<2, 2, 3, 3>(z, x), lanes::shuffle<3, 3, 3, 3>(y, z)));
}

// vectors[i] += v for i in [from, to).
inline void AddToEach(Vector3f* vectors, std::size_t from, std::size_t to, const Vector3f& v)
{
    static_assert(sizeof(Vector3f) == 3 * sizeof(float), "vectors lie as packed floats");
    namespace lanes = math::lanes;
    // Four vectors are twelve floats: three registers of the pattern x y z x, y z x y, z x y z.
    const lanes::Register a = lanes::set(v.x, v.y, v.z, v.x);
    const lanes::Register b = lanes::set(v.y, v.z, v.x, v.y);
    const lanes::Register c = lanes::set(v.z, v.x, v.y, v.z);
    std::size_t i = from;
    for (; i + 4 <= to; i += 4)
    {
        float* floats = &vectors[i].x;
        lanes::store(floats, lanes::add(lanes::load(floats), a));
        lanes::store(floats + 4, lanes::add(lanes::load(floats + 4), b));
        lanes::store(floats + 8, lanes::add(lanes::load(floats + 8), c));
    }
    for (; i < to; ++i)
        vectors[i] += v;
}

// values[i] += scale * rates[i] for i in [from, to).
inline void AddScaled(float* values, const float* rates, std::size_t from, std::size_t to, float scale)
{
    namespace lanes = math::lanes;
    const lanes::Register factor = lanes::splat(scale);
    std::size_t i = from;
    for (; i + 4 <= to; i += 4)
        lanes::store(values + i, lanes::add(lanes::load(values + i), lanes::mul(factor, lanes::load(rates + i))));
    for (; i < to; ++i)
        values[i] += scale * rates[i];
}
