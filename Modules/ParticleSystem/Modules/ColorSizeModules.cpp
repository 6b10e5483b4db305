#include "Modules/ParticleSystem/Modules/ColorSizeModules.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleMath.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>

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

template<class TimeOf>
void TintColors(const MinMaxGradient& gradient, const ParticleSystemParticles& particles, ColorRGBA32* colors,
    std::size_t from, std::size_t to, std::uint32_t seedOffset, TimeOf timeOf)
{
    if (gradient.minMaxState == kMMGColor)
    {
        const ColorRGBA32 tint = gradient.maxColor;
        for (std::size_t i = from; i < to; ++i)
            colors[i] *= tint;
        return;
    }
    OptimizedGradient maxOptimized = {}, minOptimized = {};
    gradient.InitializeOptimized(maxOptimized, minOptimized);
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
