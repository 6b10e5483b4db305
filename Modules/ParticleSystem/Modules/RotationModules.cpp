#include "Modules/ParticleSystem/Modules/RotationModules.h"

#include "Modules/ParticleSystem/Modules/InitialModule.h"
#include "Modules/ParticleSystem/Modules/IntegratedCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleMath.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemRandomLanes.h"

#include <algorithm>

namespace
{
const std::uint32_t kRotationSeedOffset = 1793934638u;
const std::uint32_t kRotationBySpeedSeedOffset = 557535583u; // subtracted

// The spin arrays of the axes a particle store has: z alone, or x, y and z.
struct SpinAxes
{
    float* speeds[3];
    const MinMaxCurve* curves[3];
    int count;
};

SpinAxes AxesOf(ParticleSystemParticles& particles, const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z,
    bool separateAxes)
{
    SpinAxes axes;
    axes.count = 0;
    axes.speeds[axes.count] = particles.rotationalSpeed.data();
    axes.curves[axes.count++] = &z;
    if (particles.uses3DRotation)
    {
        axes.speeds[axes.count] = particles.rotationalSpeedX.data();
        axes.curves[axes.count++] = separateAxes ? &x : &z;
        axes.speeds[axes.count] = particles.rotationalSpeedY.data();
        axes.curves[axes.count++] = separateAxes ? &y : &z;
    }
    return axes;
}

namespace lanes = math::lanes;

// RotationSign of four particles' seeds, in four lanes.
lanes::Register RotationSigns(const std::uint32_t* seeds, float randomizeRotationDirection)
{
    const std::uint32_t offset = 0u - kRotationSignSeedOffset;
    const lanes::Register draws
        = GenerateRandomLanes(lanes::addBits(lanes::loadBits(seeds), lanes::fromBits(offset, offset, offset, offset)));
    const lanes::Register above = lanes::greater(draws, lanes::splat(randomizeRotationDirection));
    return lanes::bitOr(lanes::bitAnd(above, lanes::splat(1.0f)), lanes::bitAndNot(above, lanes::splat(-1.0f)));
}

// speeds[0..3] += value * signs, lane by lane.
void AddLanes(float* speeds, lanes::Register value, lanes::Register signs)
{
    lanes::store(speeds, lanes::add(lanes::load(speeds), lanes::mul(value, signs)));
}

template<class TimeOf>
void AddSpin(ParticleSystemParticles& particles, const SpinAxes& axes, float randomizeRotationDirection,
    std::size_t from, std::size_t to, std::uint32_t seedOffset, bool subtractOffset, TimeOf timeOf)
{
    // Constant curves need neither the blend draw nor the time; their speeds are read once, as
    // the spin stores could otherwise alias them.
    bool allConstant = true;
    for (int a = 0; a < axes.count; ++a)
        allConstant = allConstant && axes.curves[a]->GetMode() == kMMCScalar;
    if (allConstant)
    {
        const std::uint32_t* seeds = particles.randomSeed.data();
        float* z = axes.speeds[0];
        const float zScalar = axes.curves[0]->GetScalar();
        const lanes::Register zLanes = lanes::splat(zScalar);
        std::size_t i = from;
        if (axes.count == 1)
        {
            for (; i + 4 <= to; i += 4)
                AddLanes(z + i, zLanes, RotationSigns(seeds + i, randomizeRotationDirection));
            for (; i < to; ++i)
                z[i] += zScalar * RotationSign(seeds[i], randomizeRotationDirection);
            return;
        }
        float* x = axes.speeds[1];
        float* y = axes.speeds[2];
        const float xScalar = axes.curves[1]->GetScalar();
        const float yScalar = axes.curves[2]->GetScalar();
        const lanes::Register xLanes = lanes::splat(xScalar), yLanes = lanes::splat(yScalar);
        for (; i + 4 <= to; i += 4)
        {
            const lanes::Register signs = RotationSigns(seeds + i, randomizeRotationDirection);
            AddLanes(z + i, zLanes, signs);
            AddLanes(x + i, xLanes, signs);
            AddLanes(y + i, yLanes, signs);
        }
        for (; i < to; ++i)
        {
            const float sign = RotationSign(seeds[i], randomizeRotationDirection);
            z[i] += zScalar * sign;
            x[i] += xScalar * sign;
            y[i] += yScalar * sign;
        }
        return;
    }
    for (std::size_t i = from; i < to; ++i)
    {
        const std::uint32_t seed = particles.randomSeed[i];
        const float sign = RotationSign(seed, randomizeRotationDirection);
        const float r = GenerateRandom(subtractOffset ? seed - seedOffset : seed + seedOffset);
        const float t = timeOf(i);
        for (int a = 0; a < axes.count; ++a)
            axes.speeds[a][i] += Evaluate(*axes.curves[a], t, r) * sign;
    }
}
} // namespace

void RotationModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
    ParticleSystemParticles& particles, float randomizeRotationDirection, std::size_t from, std::size_t to) const
{
    if (!particles.usesRotationalSpeed)
        return;
    const SpinAxes axes = AxesOf(particles, x, y, curve, separateAxes);
    AddSpin(particles, axes, randomizeRotationDirection, from, to, kRotationSeedOffset, false,
        [&](std::size_t i) { return NormalizedAge(particles.agePercent[i]); });
}

void RotationModule::UpdateProcedural(
    const ParticleSystemState&, ParticleSystemParticles& particles, float randomizeRotationDirection) const
{
    const bool threeAxes = separateAxes && particles.uses3DRotation;
    const IntegratedCurve zIntegral(curve, false);
    const IntegratedCurve xIntegral(x, false);
    const IntegratedCurve yIntegral(y, false);
    for (std::size_t i = 0; i < particles.array_size(); ++i)
    {
        const std::uint32_t seed = particles.randomSeed[i];
        const float factor = RotationSign(seed, randomizeRotationDirection) / particles.invStartLifetime[i];
        const float r = GenerateRandom(seed + kRotationSeedOffset);
        const float t = NormalizedAge(particles.agePercent[i]);
        particles.rotation[i] += zIntegral.Evaluate(t, r) * factor;
        if (threeAxes)
        {
            particles.rotationX[i] += xIntegral.Evaluate(t, r) * factor;
            particles.rotationY[i] += yIntegral.Evaluate(t, r) * factor;
        }
    }
}

void RotationBySpeedModule::CheckConsistency()
{
    range.y = std::max(range.y, range.x + 0.001f);
}

void RotationBySpeedModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
    ParticleSystemParticles& particles, float randomizeRotationDirection, std::size_t from, std::size_t to) const
{
    if (!particles.usesRotationalSpeed)
        return;
    const SpinAxes axes = AxesOf(particles, x, y, curve, separateAxes);
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    AddSpin(particles, axes, randomizeRotationDirection, from, to, kRotationBySpeedSeedOffset, true,
        [&](std::size_t i)
        { return InverseLerpFast01(scaleOffset, Magnitude(particles.velocity[i] + particles.animatedVelocity[i])); });
}
