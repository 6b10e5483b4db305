#include "Modules/ParticleSystem/Modules/ColorSizeModules.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleMath.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Core/Math/Simd/Lanes.h"

#include <algorithm>
#include <cstring>

namespace
{
const std::uint32_t kColorSeedOffset = 1494990940u;
const std::uint32_t kColorBySpeedSeedOffset = 1089181156u;
const std::uint32_t kSizeSeedOffset = 1926462415u; // subtracted
const std::uint32_t kSizeBySpeedSeedOffset = 209354897u; // subtracted

float SpeedOf(const ParticleSystemParticles& particles, std::size_t i)
{
    return Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
}

float RecordNormalizedAge(const ParticleSystemParticle& particle)
{
    if (particle.startLifetime == 0.0f)
        return 0.0f;
    return (particle.startLifetime - particle.lifetime) / particle.startLifetime;
}

// Gradient modes 1 and 3 read the fixed-point forms; 0 and 2 need no time.
ColorRGBA32 EvaluatePrepared(const MinMaxGradient& gradient, const OptimizedGradient& maxOptimized,
    const OptimizedGradient& minOptimized, float t, std::uint8_t randomByte)
{
    if (gradient.minMaxState == kMMGGradient)
        return EvaluateOptimizedGradient(maxOptimized, t);
    if (gradient.minMaxState == kMMGRandomBetweenTwoGradients)
        return Lerp(EvaluateOptimizedGradient(minOptimized, t), EvaluateOptimizedGradient(maxOptimized, t), randomByte);
    return Evaluate(gradient, t, randomByte);
}

namespace lanes = math::lanes;

// (c * (t + 1)) >> 8 of the byte at this shift of each lane's colour word, back in its place.
template<int Shift>
lanes::Register TintChannel(lanes::Register words, std::uint32_t tintWord)
{
    const std::uint32_t factor = ((tintWord >> Shift) & 0xFFu) + 1u;
    const lanes::Register byteMask = lanes::fromBits(0xFFu, 0xFFu, 0xFFu, 0xFFu);
    lanes::Register channel = words;
    if constexpr (Shift != 0)
        channel = lanes::shiftRightBits<Shift>(words);
    channel = lanes::bitAnd(channel, byteMask);
    const lanes::Register product
        = lanes::shiftRightBits<8>(lanes::mulBits(channel, lanes::fromBits(factor, factor, factor, factor)));
    if constexpr (Shift != 0)
        return lanes::shiftLeftBits<Shift>(product);
    else
        return product;
}

// colors[i] *= tint, four colours at a time as words: each byte pairs with the tint's byte in the
// same place whatever the byte order.
void TintEach(ColorRGBA32* colors, std::size_t from, std::size_t to, const ColorRGBA32& tint)
{
    static_assert(sizeof(ColorRGBA32) == sizeof(std::uint32_t), "a colour is one word");
    const std::uint32_t tintWord = tint.AsUInt32();
    std::size_t i = from;
    for (; i + 4 <= to; i += 4)
    {
        std::uint32_t words[4];
        std::memcpy(words, colors + i, sizeof(words));
        const lanes::Register w = lanes::loadBits(words);
        const lanes::Register tinted
            = lanes::bitOr(lanes::bitOr(TintChannel<0>(w, tintWord), TintChannel<8>(w, tintWord)),
                lanes::bitOr(TintChannel<16>(w, tintWord), TintChannel<24>(w, tintWord)));
        float result[4];
        lanes::store(result, tinted);
        std::memcpy(colors + i, result, sizeof(result));
    }
    for (; i < to; ++i)
        colors[i] *= tint;
}

template<class TimeOf>
void TintColors(const MinMaxGradient& gradient, const ParticleSystemParticles& particles, ColorRGBA32* colors,
    std::size_t from, std::size_t to, std::uint32_t seedOffset, TimeOf timeOf)
{
    if (gradient.minMaxState == kMMGColor)
    {
        TintEach(colors, from, to, gradient.maxColor);
        return;
    }
    OptimizedGradient maxOptimized = {}, minOptimized = {};
    gradient.InitializeOptimized(maxOptimized, minOptimized);
    // One gradient draws nothing: no random byte to make per particle.
    if (gradient.minMaxState == kMMGGradient)
    {
        for (std::size_t i = from; i < to; ++i)
            colors[i] *= EvaluateOptimizedGradient(maxOptimized, timeOf(i));
        return;
    }
    for (std::size_t i = from; i < to; ++i)
    {
        const std::uint8_t randomByte = GenerateRandomByte(particles.randomSeed[i] + seedOffset);
        colors[i] *= EvaluatePrepared(gradient, maxOptimized, minOptimized, timeOf(i), randomByte);
    }
}

template<class TimeOf>
void ScaleSizes(const MinMaxCurve& curve, const ParticleSystemParticles& particles, float* sizes, std::size_t from,
    std::size_t to, std::uint32_t seedOffset, TimeOf timeOf)
{
    if (curve.GetMode() == kMMCScalar)
    {
        const float scale = std::max(0.0f, curve.GetScalar());
        for (std::size_t i = from; i < to; ++i)
            sizes[i] *= scale;
        return;
    }
    for (std::size_t i = from; i < to; ++i)
        sizes[i] *= std::max(0.0f, Evaluate(curve, timeOf(i), GenerateRandom(particles.randomSeed[i] - seedOffset)));
}

// Where one particle's speed lies in the module's range, 0 to 1: what the by-speed modules read.
float SpeedWithinRange(const ParticleSystemParticle& particle, const Vector2f& range)
{
    return InverseLerpFast01(
        CalculateInverseLerpOffsetScale(range), Magnitude(particle.velocity + particle.animatedVelocity));
}

Vector2f ClampedRange(const Vector2f& range)
{
    return Vector2f(std::min(range.x, range.y - 0.001f), range.y);
}
} // namespace

void ColorModule::Update(
    const ParticleSystemParticles& particles, ColorRGBA32* colors, std::size_t from, std::size_t to) const
{
    TintColors(gradient, particles, colors, from, to, kColorSeedOffset,
        [&](std::size_t i) { return NormalizedAge(particles.agePercent[i]); });
}

void ColorModule::UpdateSingle(const ParticleSystemParticle& particle, ColorRGBA32& color) const
{
    color *= Evaluate(
        gradient, RecordNormalizedAge(particle), GenerateRandomByte(particle.randomSeed + kColorSeedOffset));
}

void ColorBySpeedModule::CheckConsistency()
{
    range = ClampedRange(range);
}

void ColorBySpeedModule::Update(
    const ParticleSystemParticles& particles, ColorRGBA32* colors, std::size_t from, std::size_t to) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    TintColors(gradient, particles, colors, from, to, kColorBySpeedSeedOffset,
        [&](std::size_t i) { return InverseLerpFast01(scaleOffset, SpeedOf(particles, i)); });
}

void ColorBySpeedModule::UpdateSingle(const ParticleSystemParticle& particle, ColorRGBA32& color) const
{
    color *= Evaluate(
        gradient, SpeedWithinRange(particle, range), GenerateRandomByte(particle.randomSeed + kColorBySpeedSeedOffset));
}

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes, std::size_t from, std::size_t to) const
{
    ScaleSizes(curve, particles, sizes, from, to, kSizeSeedOffset,
        [&](std::size_t i) { return NormalizedAge(particles.agePercent[i]); });
}

void SizeModule::UpdateSingle(const ParticleSystemParticle& particle, float& size) const
{
    size *= std::max(
        0.0f, Evaluate(curve, RecordNormalizedAge(particle), GenerateRandom(particle.randomSeed - kSizeSeedOffset)));
}

void SizeBySpeedModule::CheckConsistency()
{
    range = ClampedRange(range);
}

void SizeBySpeedModule::Update(
    const ParticleSystemParticles& particles, float* sizes, std::size_t from, std::size_t to) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    ScaleSizes(curve, particles, sizes, from, to, kSizeBySpeedSeedOffset,
        [&](std::size_t i) { return InverseLerpFast01(scaleOffset, SpeedOf(particles, i)); });
}

void SizeBySpeedModule::UpdateSingle(const ParticleSystemParticle& particle, float& size) const
{
    size *= std::max(0.0f,
        Evaluate(
            curve, SpeedWithinRange(particle, range), GenerateRandom(particle.randomSeed - kSizeBySpeedSeedOffset)));
}
