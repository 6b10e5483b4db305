#pragma once

#include "Runtime/Core/Math/Simd/Lanes.h"

#include <cstdint>

// GenerateRandom of four seeds at once, in the four lanes: bit for bit the first draw of a
// generator seeded with each, for loops over many particles' seeds.
inline math::lanes::Register GenerateRandomLanes(math::lanes::Register seeds)
{
    namespace lanes = math::lanes;
    // Seeding sets y = x * k + 1, z = y * k + 1 and w = z * k + 1; the first draw reads x and w only,
    // and w is x * k^3 + k^2 + k + 1 in the same wrapping arithmetic.
    const std::uint32_t k = 1812433253u;
    const std::uint32_t kCubed = k * k * k;
    const std::uint32_t kOffset = k * k + k + 1u;
    const lanes::Register w = lanes::addBits(lanes::mulBits(seeds, lanes::fromBits(kCubed, kCubed, kCubed, kCubed)),
        lanes::fromBits(kOffset, kOffset, kOffset, kOffset));
    const lanes::Register t = lanes::bitXor(seeds, lanes::shiftLeftBits<11>(seeds));
    const lanes::Register draw
        = lanes::bitXor(lanes::bitXor(w, lanes::shiftRightBits<19>(w)), lanes::bitXor(t, lanes::shiftRightBits<8>(t)));
    const std::uint32_t kMantissa = 0x007FFFFFu;
    const lanes::Register low = lanes::bitAnd(draw, lanes::fromBits(kMantissa, kMantissa, kMantissa, kMantissa));
    return lanes::mul(lanes::intToFloat(low), lanes::splat(1.0f / 8388607.0f));
}
