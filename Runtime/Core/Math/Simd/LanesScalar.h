#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// The plain form of the four-lane register operations: four floats and one correctly rounded IEEE
// operation per lane. It is the form of any target without SSE2 or NEON, and the reference the other
// forms are tested against, so every operation here defines the bits the others must give.
namespace math
{
namespace simd
{
namespace scalar
{
struct Register
{
    float lane[4];
};

inline Register set(float x, float y, float z, float w)
{
    return Register { { x, y, z, w } };
}
inline Register splat(float value)
{
    return set(value, value, value, value);
}
inline Register zero()
{
    return splat(0.0f);
}
inline Register load(const float* source)
{
    return set(source[0], source[1], source[2], source[3]);
}
inline void store(float* destination, Register value)
{
    std::memcpy(destination, value.lane, sizeof(value.lane));
}
inline float first(Register value)
{
    return value.lane[0];
}

inline Register fromBits(uint32_t x, uint32_t y, uint32_t z, uint32_t w)
{
    const uint32_t bits[4] = { x, y, z, w };
    Register result;
    std::memcpy(result.lane, bits, sizeof(bits));
    return result;
}

namespace detail
{
template<typename Operation>
inline Register eachLane(Register a, Register b, Operation operation)
{
    return set(operation(a.lane[0], b.lane[0]), operation(a.lane[1], b.lane[1]), operation(a.lane[2], b.lane[2]),
        operation(a.lane[3], b.lane[3]));
}
template<typename Operation>
inline Register eachLaneBits(Register a, Register b, Operation operation)
{
    uint32_t aBits[4], bBits[4], result[4];
    std::memcpy(aBits, a.lane, sizeof(aBits));
    std::memcpy(bBits, b.lane, sizeof(bBits));
    for (int i = 0; i < 4; ++i)
        result[i] = operation(aBits[i], bBits[i]);
    return fromBits(result[0], result[1], result[2], result[3]);
}
} // namespace detail

inline Register add(Register a, Register b)
{
    return detail::eachLane(a, b, [](float x, float y) { return x + y; });
}
inline Register sub(Register a, Register b)
{
    return detail::eachLane(a, b, [](float x, float y) { return x - y; });
}
inline Register mul(Register a, Register b)
{
    return detail::eachLane(a, b, [](float x, float y) { return x * y; });
}
inline Register div(Register a, Register b)
{
    return detail::eachLane(a, b, [](float x, float y) { return x / y; });
}
inline Register sqrt(Register a)
{
    return set(std::sqrt(a.lane[0]), std::sqrt(a.lane[1]), std::sqrt(a.lane[2]), std::sqrt(a.lane[3]));
}
// The lane of a where it is below the lane of b, else the lane of b: so a NaN in either lane gives b's
// lane, as the SSE2 instructions define it.
inline Register min(Register a, Register b)
{
    return detail::eachLane(a, b, [](float x, float y) { return x < y ? x : y; });
}
inline Register max(Register a, Register b)
{
    return detail::eachLane(a, b, [](float x, float y) { return x > y ? x : y; });
}

inline Register bitAnd(Register a, Register b)
{
    return detail::eachLaneBits(a, b, [](uint32_t x, uint32_t y) { return x & y; });
}
inline Register bitOr(Register a, Register b)
{
    return detail::eachLaneBits(a, b, [](uint32_t x, uint32_t y) { return x | y; });
}
inline Register bitXor(Register a, Register b)
{
    return detail::eachLaneBits(a, b, [](uint32_t x, uint32_t y) { return x ^ y; });
}
// The bits of value where mask is clear.
inline Register bitAndNot(Register mask, Register value)
{
    return detail::eachLaneBits(mask, value, [](uint32_t m, uint32_t v) { return ~m & v; });
}

// All ones in the lanes that compare equal, zero elsewhere.
inline Register equal(Register a, Register b)
{
    const auto lane = [](float x, float y) { return x == y ? 0xFFFFFFFFu : 0u; };
    return fromBits(
        lane(a.lane[0], b.lane[0]), lane(a.lane[1], b.lane[1]), lane(a.lane[2], b.lane[2]), lane(a.lane[3], b.lane[3]));
}
// All ones in the lanes that compare unequal (always for NaN), zero elsewhere.
inline Register notEqual(Register a, Register b)
{
    const auto lane = [](float x, float y) { return x != y ? 0xFFFFFFFFu : 0u; };
    return fromBits(
        lane(a.lane[0], b.lane[0]), lane(a.lane[1], b.lane[1]), lane(a.lane[2], b.lane[2]), lane(a.lane[3], b.lane[3]));
}
// All ones in the lanes where a is greater than b (never for NaN), zero elsewhere.
inline Register greater(Register a, Register b)
{
    const auto lane = [](float x, float y) { return x > y ? 0xFFFFFFFFu : 0u; };
    return fromBits(
        lane(a.lane[0], b.lane[0]), lane(a.lane[1], b.lane[1]), lane(a.lane[2], b.lane[2]), lane(a.lane[3], b.lane[3]));
}
inline bool allSet(Register mask)
{
    uint32_t bits[4];
    std::memcpy(bits, mask.lane, sizeof(bits));
    return (bits[0] & bits[1] & bits[2] & bits[3]) >> 31 != 0;
}
// True when the top bit (the whole lane in a comparison's mask) of any lane is set.
inline bool anySet(Register mask)
{
    uint32_t bits[4];
    std::memcpy(bits, mask.lane, sizeof(bits));
    return (bits[0] | bits[1] | bits[2] | bits[3]) >> 31 != 0;
}
// Sixteen bools in a row: each lane's top bit (the whole lane in a comparison's mask) of first,
// second, third and fourth in order.
inline void storeBools(bool* destination, Register first, Register second, Register third, Register fourth)
{
    const Register* masks[4] = { &first, &second, &third, &fourth };
    for (int m = 0; m < 4; ++m)
    {
        uint32_t bits[4];
        std::memcpy(bits, masks[m]->lane, sizeof(bits));
        for (int i = 0; i < 4; ++i)
            destination[4 * m + i] = bits[i] >> 31 != 0;
    }
}

// The lanes as 32-bit unsigned integers: wrapping sums and products (the low 32 bits), logical
// shifts, and the conversion of lanes holding signed integers to the nearest floats. Integer work
// such as a per-lane random generator runs four at a time through these.
inline Register loadBits(const uint32_t* source)
{
    return fromBits(source[0], source[1], source[2], source[3]);
}
inline Register addBits(Register a, Register b)
{
    return detail::eachLaneBits(a, b, [](uint32_t x, uint32_t y) { return x + y; });
}
inline Register mulBits(Register a, Register b)
{
    return detail::eachLaneBits(a, b, [](uint32_t x, uint32_t y) { return x * y; });
}
template<int N>
inline Register shiftLeftBits(Register a)
{
    static_assert(N > 0 && N < 32, "shifts are 1 to 31 bits");
    return detail::eachLaneBits(a, a, [](uint32_t x, uint32_t) { return x << N; });
}
template<int N>
inline Register shiftRightBits(Register a)
{
    static_assert(N > 0 && N < 32, "shifts are 1 to 31 bits");
    return detail::eachLaneBits(a, a, [](uint32_t x, uint32_t) { return x >> N; });
}
inline Register intToFloat(Register a)
{
    uint32_t bits[4];
    std::memcpy(bits, a.lane, sizeof(bits));
    const auto lane = [](uint32_t x)
    {
        int32_t value;
        std::memcpy(&value, &x, sizeof(value));
        return static_cast<float>(value);
    };
    return set(lane(bits[0]), lane(bits[1]), lane(bits[2]), lane(bits[3]));
}

// The lanes X, Y, Z, W of value, in that order.
template<int X, int Y, int Z, int W>
inline Register swizzle(Register value)
{
    static_assert(X >= 0 && X < 4 && Y >= 0 && Y < 4 && Z >= 0 && Z < 4 && W >= 0 && W < 4, "lanes are 0 to 3");
    return set(value.lane[X], value.lane[Y], value.lane[Z], value.lane[W]);
}

// Lanes X and Y of a, then lanes Z and W of b.
template<int X, int Y, int Z, int W>
inline Register shuffle(Register a, Register b)
{
    static_assert(X >= 0 && X < 4 && Y >= 0 && Y < 4 && Z >= 0 && Z < 4 && W >= 0 && W < 4, "lanes are 0 to 3");
    return set(a.lane[X], a.lane[Y], b.lane[Z], b.lane[W]);
}
} // namespace scalar
} // namespace simd
} // namespace math
