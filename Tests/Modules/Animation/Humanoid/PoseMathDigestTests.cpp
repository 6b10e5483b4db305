#include "Modules/Animation/Humanoid/TransformX.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

// The bits of the pose math over a fixed sweep of inputs, folded into one number that every
// processor the engine builds for must give: x86-64 of any maker (SSE2 form), the TV's ARM (NEON
// form) and the plain form. A different number means a build whose animation drifts from the
// others. Only exact operations feed it (no transcendental function, whose last bit the C library
// chooses), and every value stays far from the subnormal range that ARMv7's NEON flushes to zero.
namespace
{
class BitDigest
{
public:
    void Add(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        for (int i = 0; i < 4; ++i)
        {
            m_Hash ^= (bits >> (8 * i)) & 0xFFu;
            m_Hash *= 0x100000001B3ull;
        }
    }
    void Add(const math::_float4& value)
    {
        for (int lane = 0; lane < 4; ++lane)
            Add(value[lane]);
    }
    void Add(const math::trsX& value)
    {
        Add(value.t);
        Add(value.q);
        Add(value.s);
    }
    uint64_t Value() const { return m_Hash; }

private:
    uint64_t m_Hash = 0xCBF29CE484222325ull;
};

// A fixed stream of floats in [-4, 4) with 24 significant bits, the same on every machine.
class SweepInputs
{
public:
    float Next()
    {
        m_State = m_State * 6364136223846793005ull + 1442695040888963407ull;
        return float(int32_t(m_State >> 40) - (1 << 23)) / float(1 << 21);
    }
    // One call after the other: the order in which a constructor's arguments are evaluated is the
    // compiler's choice, and differs between targets.
    math::_float4 NextVector()
    {
        math::_float4 value;
        for (int lane = 0; lane < 4; ++lane)
            value[lane] = Next();
        return value;
    }
    math::_float4 NextRotation() { return math::normalize(NextVector()); }

private:
    uint64_t m_State = 0x853C49E6748FEA9Bull;
};
} // namespace

TEST(PoseMathDigestTest, TheSweepGivesTheSameBitsOnEveryProcessor)
{
    SweepInputs inputs;
    BitDigest digest;
    for (int i = 0; i < 2000; ++i)
    {
        const math::_float4 a = inputs.NextVector();
        const math::_float4 b = inputs.NextVector();
        const math::_float4 q = inputs.NextRotation();
        const math::_float4 r = inputs.NextRotation();
        const float weight = inputs.Next() * 0.25f;

        digest.Add(math::normalize(a));
        digest.Add(float(math::rsqrt(math::dot(a, a))));
        digest.Add(float(math::rcp(math::_float1(b.x))));
        digest.Add(math::cross(a, b));
        digest.Add(float(math::dot(a, b)));
        digest.Add(math::lerp(a, b, math::_float1(weight)));
        digest.Add(math::min(a, b) + math::max(a, b) * math::abs(a) - math::sgn(b));
        digest.Add(math::quatMul(q, r));
        digest.Add(math::quatMulVec(q, a));
        digest.Add(math::quatWeight(q, weight));
        digest.Add(math::qtanToQuat(math::quatToQtan(q)));

        const math::trsX x(a, q, math::abs(b) + math::float4One());
        const math::trsX y(b, r, math::float4One());
        digest.Add(math::xformMul(x, y));
        digest.Add(math::xformInvMul(x, y));
        digest.Add(math::xformBlend(x, y, weight));
        digest.Add(math::xformMulVec(x, b));
    }
    EXPECT_EQ(0xF1FECA7CBBC76944ull, digest.Value()) << std::hex << digest.Value();
}
