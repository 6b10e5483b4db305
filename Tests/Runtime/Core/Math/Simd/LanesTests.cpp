#include "Runtime/Core/Math/Simd/Lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

// The form the target builds (SSE2 on x86-64, NEON on ARM) against the plain form, bit for bit: a
// build gives the same answer whatever processor runs it.
namespace
{
namespace plain = math::simd::scalar;

struct Bits
{
    uint32_t lane[4];
};

Bits BitsOf(math::lanes::Register value)
{
    Bits bits;
    float lanes[4];
    math::lanes::store(lanes, value);
    std::memcpy(bits.lane, lanes, sizeof(lanes));
    return bits;
}

#if !VELTO_SIMD_PLAIN
Bits BitsOf(plain::Register value)
{
    Bits bits;
    std::memcpy(bits.lane, value.lane, sizeof(value.lane));
    return bits;
}
#endif

bool IsNaN(uint32_t bits)
{
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

// NaN payloads are not part of the agreement (processors choose which operand's NaN to pass on),
// only that the lane is a NaN.
void ExpectSameBits(const Bits& expected, const Bits& actual, const char* operation, int row)
{
    for (int lane = 0; lane < 4; ++lane)
    {
        if (IsNaN(expected.lane[lane]))
            EXPECT_TRUE(IsNaN(actual.lane[lane])) << operation << " row " << row << " lane " << lane;
        else
            EXPECT_EQ(expected.lane[lane], actual.lane[lane]) << operation << " row " << row << " lane " << lane;
    }
}

const float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Normal values of every size, zeros of both signs, infinities and NaN; no subnormal input or result,
// which ARMv7's NEON flushes to zero.
const float kInputs[][4] = {
    { 1.0f, 4.0f, 3.0f, 0.1f },
    { -2.5f, 1e-10f, 7.0f, 1e10f },
    { 0.0f, -0.0f, 0.7f, -0.3f },
    { kInfinity, -kInfinity, kNaN, 2.0f },
    { 0.99999994f, 1.0000001f, 123456.79f, -1e-3f },
    { 3.4e30f, -1.5e-30f, 65504.0f, 0.33333334f },
};
const int kInputCount = int(sizeof(kInputs) / sizeof(kInputs[0]));
} // namespace

TEST(LanesTest, TheBuiltFormGivesThePlainFormsBits)
{
    std::printf("four-lane form: %s\n", VELTO_SIMD_FORM_NAME);
    for (int i = 0; i < kInputCount; ++i)
    {
        const float* a = kInputs[i];
        const float* b = kInputs[(i + 1) % kInputCount];
        const math::lanes::Register builtA = math::lanes::load(a), builtB = math::lanes::load(b);
        const plain::Register plainA = plain::load(a), plainB = plain::load(b);

        ExpectSameBits(BitsOf(plain::add(plainA, plainB)), BitsOf(math::lanes::add(builtA, builtB)), "add", i);
        ExpectSameBits(BitsOf(plain::sub(plainA, plainB)), BitsOf(math::lanes::sub(builtA, builtB)), "sub", i);
        ExpectSameBits(BitsOf(plain::mul(plainA, plainB)), BitsOf(math::lanes::mul(builtA, builtB)), "mul", i);
        ExpectSameBits(BitsOf(plain::div(plainA, plainB)), BitsOf(math::lanes::div(builtA, builtB)), "div", i);
        ExpectSameBits(BitsOf(plain::sqrt(plainA)), BitsOf(math::lanes::sqrt(builtA)), "sqrt", i);
        ExpectSameBits(BitsOf(plain::min(plainA, plainB)), BitsOf(math::lanes::min(builtA, builtB)), "min", i);
        ExpectSameBits(BitsOf(plain::max(plainA, plainB)), BitsOf(math::lanes::max(builtA, builtB)), "max", i);
        ExpectSameBits(BitsOf(plain::equal(plainA, plainB)), BitsOf(math::lanes::equal(builtA, builtB)), "equal", i);
        ExpectSameBits(
            BitsOf(plain::notEqual(plainA, plainB)), BitsOf(math::lanes::notEqual(builtA, builtB)), "notEqual", i);
        ExpectSameBits(
            BitsOf(plain::greater(plainA, plainB)), BitsOf(math::lanes::greater(builtA, builtB)), "greater", i);
        ExpectSameBits(BitsOf(plain::bitXor(plainA, plainB)), BitsOf(math::lanes::bitXor(builtA, builtB)), "bitXor", i);
        ExpectSameBits(
            BitsOf(plain::bitAndNot(plainA, plainB)), BitsOf(math::lanes::bitAndNot(builtA, builtB)), "bitAndNot", i);
        ExpectSameBits(
            BitsOf(plain::swizzle<3, 0, 2, 1>(plainA)), BitsOf(math::lanes::swizzle<3, 0, 2, 1>(builtA)), "swizzle", i);
        ExpectSameBits(BitsOf(plain::shuffle<3, 0, 2, 1>(plainA, plainB)),
            BitsOf(math::lanes::shuffle<3, 0, 2, 1>(builtA, builtB)), "shuffle", i);
        EXPECT_EQ(plain::allSet(plain::equal(plainA, plainA)), math::lanes::allSet(math::lanes::equal(builtA, builtA)))
            << "allSet row " << i;
        EXPECT_EQ(
            plain::anySet(plain::greater(plainA, plainB)), math::lanes::anySet(math::lanes::greater(builtA, builtB)))
            << "anySet row " << i;
        EXPECT_EQ(plain::anySet(plainA), math::lanes::anySet(builtA)) << "anySet of signs, row " << i;
        // Two comparisons' masks and two registers of any bits (their signs), all read by the top bit.
        const plain::Register plainMasks[4]
            = { plain::equal(plainA, plainB), plain::notEqual(plainA, plainB), plainA, plainB };
        const math::lanes::Register builtMasks[4]
            = { math::lanes::equal(builtA, builtB), math::lanes::notEqual(builtA, builtB), builtA, builtB };
        bool expected[16];
        for (int lane = 0; lane < 4; ++lane)
        {
            expected[lane] = a[lane] == b[lane];
            expected[4 + lane] = a[lane] != b[lane];
            expected[8 + lane] = std::signbit(a[lane]);
            expected[12 + lane] = std::signbit(b[lane]);
        }
        bool plainBools[17], builtBools[17];
        plainBools[16] = builtBools[16] = true;
        plain::storeBools(plainBools, plainMasks[0], plainMasks[1], plainMasks[2], plainMasks[3]);
        math::lanes::storeBools(builtBools, builtMasks[0], builtMasks[1], builtMasks[2], builtMasks[3]);
        for (int k = 0; k < 16; ++k)
        {
            EXPECT_EQ(expected[k], plainBools[k]) << "plain storeBools row " << i << " bool " << k;
            EXPECT_EQ(expected[k], builtBools[k]) << "storeBools row " << i << " bool " << k;
        }
        EXPECT_TRUE(plainBools[16] && builtBools[16]) << "storeBools writes sixteen bools only";
    }
}

TEST(LanesTest, MinimumAndMaximumPassTheSecondOperandOnNaNAndEqualZeros)
{
    const math::lanes::Register a = math::lanes::set(kNaN, 1.0f, -0.0f, 0.0f);
    const math::lanes::Register b = math::lanes::set(2.0f, kNaN, 0.0f, -0.0f);
    float low[4], high[4];
    math::lanes::store(low, math::lanes::min(a, b));
    math::lanes::store(high, math::lanes::max(a, b));
    EXPECT_EQ(2.0f, low[0]);
    EXPECT_TRUE(low[1] != low[1]);
    EXPECT_FALSE(std::signbit(low[2]));
    EXPECT_TRUE(std::signbit(low[3]));
    EXPECT_EQ(2.0f, high[0]);
    EXPECT_FALSE(std::signbit(high[2]));
    EXPECT_TRUE(std::signbit(high[3]));
}

// The integer lanes against the plain form and against C++'s own unsigned arithmetic: wrapping
// products and sums, shifts that drop bits off either end, and conversions that round (beyond
// 2^24) or start from negative integers.
TEST(LanesTest, IntegerLanesWrapShiftAndConvertAsCppDoes)
{
    const uint32_t kBits[][4] = {
        { 0u, 1u, 2u, 3u },
        { 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x6AB51B9Du },
        { 1812433253u, 16777217u, 0x00FFFFFFu, 0xDEADBEEFu },
        { 0x12345678u, 0xFFFFFF01u, 33554435u, 13913692u },
    };
    const int kRows = int(sizeof(kBits) / sizeof(kBits[0]));
    for (int i = 0; i < kRows; ++i)
    {
        const uint32_t* a = kBits[i];
        const uint32_t* b = kBits[(i + 1) % kRows];
        const math::lanes::Register builtA = math::lanes::loadBits(a), builtB = math::lanes::loadBits(b);
        const plain::Register plainA = plain::loadBits(a), plainB = plain::loadBits(b);
        ExpectSameBits(BitsOf(plain::addBits(plainA, plainB)), BitsOf(math::lanes::addBits(builtA, builtB)), "add", i);
        ExpectSameBits(BitsOf(plain::mulBits(plainA, plainB)), BitsOf(math::lanes::mulBits(builtA, builtB)), "mul", i);
        ExpectSameBits(
            BitsOf(plain::shiftLeftBits<11>(plainA)), BitsOf(math::lanes::shiftLeftBits<11>(builtA)), "shiftLeft", i);
        ExpectSameBits(BitsOf(plain::shiftRightBits<19>(plainA)), BitsOf(math::lanes::shiftRightBits<19>(builtA)),
            "shiftRight", i);
        ExpectSameBits(BitsOf(plain::intToFloat(plainA)), BitsOf(math::lanes::intToFloat(builtA)), "intToFloat", i);

        const Bits sum = BitsOf(math::lanes::addBits(builtA, builtB));
        const Bits product = BitsOf(math::lanes::mulBits(builtA, builtB));
        const Bits left = BitsOf(math::lanes::shiftLeftBits<11>(builtA));
        const Bits right = BitsOf(math::lanes::shiftRightBits<19>(builtA));
        float converted[4];
        math::lanes::store(converted, math::lanes::intToFloat(builtA));
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_EQ(a[lane] + b[lane], sum.lane[lane]) << "row " << i << " lane " << lane;
            EXPECT_EQ(a[lane] * b[lane], product.lane[lane]) << "row " << i << " lane " << lane;
            EXPECT_EQ(a[lane] << 11, left.lane[lane]) << "row " << i << " lane " << lane;
            EXPECT_EQ(a[lane] >> 19, right.lane[lane]) << "row " << i << " lane " << lane;
            int32_t value;
            std::memcpy(&value, &a[lane], sizeof(value));
            EXPECT_EQ(static_cast<float>(value), converted[lane]) << "row " << i << " lane " << lane;
        }
    }
}
