#include "Modules/Animation/Humanoid/FastTrig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace math
{
namespace
{
const float kFastTrigPi = 3.14159265f;
const float kFastTrigHalfAngleLimit = 1.5707954f;

// sin(2πu) for u within a quarter turn of 0.
float FastSinTurns(float u)
{
    const float u2 = u * u;
    return u * (6.2831855f - 41.283184f * u2 + 76.035461f * u2 * u2);
}
} // namespace

float FastAtan2(float a, float b)
{
    const float absA = std::fabs(a);
    const float absB = std::fabs(b);
    const float larger = std::fmax(std::fmax(absA, absB), 1.1754944e-38f);
    const float r = std::fmin(absA, absB) / larger;
    float p = r * (0.97056276f - 0.18951416f * r * r);
    if (absA > absB)
        p = 0.5f * kFastTrigPi - p;
    if (b < 0.0f)
        p = kFastTrigPi - p;
    return std::copysign(p, a);
}

float FastAsin(float x)
{
    const float absX = std::fabs(x);
    const float p = 1.57046f - std::sqrt(1.0f - absX) * (1.57046f - 0.202755f * absX + 0.0472596f * x * x);
    return std::copysign(p, x);
}

float FastAcos(float x)
{
    const float absX = std::fabs(x);
    const float p = 1.57046f - std::sqrt(1.0f - absX) * (1.57046f - 0.202755f * absX + 0.0472596f * x * x);
    return 1.5707964f - std::copysign(p, x);
}

float FastPow4(float x)
{
    // x = (1 + y) 2^e from the float's own exponent and mantissa.
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    const int exponent = int((bits >> 23) & 0xFFu) - 127;
    const float y = float(bits & 0x7FFFFFu) / float(1u << 23);
    const float log2X = float(exponent) + y * (1.4379071f + y * (-0.63228822f + y * 0.19438113f));
    const float power = std::fmax(4.0f * log2X, -127.0f);
    const float whole = std::floor(power);
    const float f = power - whole;
    return std::ldexp(1.0f + f * (0.6822701f + f * 0.3177299f), int(whole));
}

void FastSinCosQuarter(float angle, float& sine, float& cosine)
{
    const float u = angle / (2.0f * kFastTrigPi);
    sine = FastSinTurns(u);
    cosine = FastSinTurns(0.25f - std::fabs(u));
}

float HalfAngleTan(float angle)
{
    const float sign = angle < 0.0f ? -1.0f : 1.0f;
    const float wrapped = sign * (std::fmod(std::fabs(angle) + kFastTrigPi, 2.0f * kFastTrigPi) - kFastTrigPi);
    float half = 0.5f * wrapped;
    half = std::fmin(std::fmax(half, -kFastTrigHalfAngleLimit), kFastTrigHalfAngleLimit);
    float sine, cosine;
    FastSinCosQuarter(half, sine, cosine);
    return sine / cosine;
}
} // namespace math
