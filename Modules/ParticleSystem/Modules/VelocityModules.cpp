// Velocity over lifetime, force over lifetime and inherited velocity.
#include "Modules/ParticleSystem/Modules/VelocityModules.h"

#include "Modules/ParticleSystem/Modules/IntegratedCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleLaneLoops.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleMath.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"

namespace
{
const std::uint32_t kVelocitySeedOffset = 520366028u; // subtracted
const std::uint32_t kForceSeedOffset = 306581307u;

bool AllConstant(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    return x.GetMode() == kMMCScalar && y.GetMode() == kMMCScalar && z.GetMode() == kMMCScalar;
}

Vector3f EvaluateAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, float t, const Vector3f& r)
{
    return Vector3f(Evaluate(x, t, r.x), Evaluate(y, t, r.y), Evaluate(z, t, r.z));
}

struct IntegratedAxes
{
    IntegratedCurve x, y, z;

    IntegratedAxes(const MinMaxCurve& cx, const MinMaxCurve& cy, const MinMaxCurve& cz, bool twice)
        : x(cx, twice)
        , y(cy, twice)
        , z(cz, twice)
    {
    }
    Vector3f Evaluate(float t, const Vector3f& r) const
    {
        return Vector3f(x.Evaluate(t, r.x), y.Evaluate(t, r.y), z.Evaluate(t, r.z));
    }
};

// The box of the per-axis ranges, carried by the matrix's rotation part when the curves are world axes.
void AxisRangeBounds(
    MinMaxAABB& bounds, const Vector2f ranges[3], float scale, bool inWorldSpace, const Matrix4x4f& matrix)
{
    const Vector3f lower(ranges[0].x * scale, ranges[1].x * scale, ranges[2].x * scale);
    const Vector3f upper(ranges[0].y * scale, ranges[1].y * scale, ranges[2].y * scale);
    bounds = MinMaxAABB(lower, upper);
    if (!inWorldSpace)
        return;
    Matrix4x4f rotation = matrix;
    rotation.SetPosition(Vector3f(0, 0, 0));
    MinMaxAABB carried;
    carried.Init();
    for (int corner = 0; corner < 8; ++corner)
        carried.Encapsulate(rotation.MultiplyPoint3(
            Vector3f(corner & 1 ? upper.x : lower.x, corner & 2 ? upper.y : lower.y, corner & 4 ? upper.z : lower.z)));
    bounds = carried;
}
} // namespace

void VelocityModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t from, std::size_t to) const
{
    Matrix4x4f matrix;
    const bool transform = GetTransformationMatrix(
        matrix, SimulatesInWorld(readOnly), inWorldSpace, state.localToWorld, state.worldToLocal);
    if (AllConstant(x, y, z))
    {
        // The per-particle draws would be ignored: one value for all.
        Vector3f v(x.GetScalar(), y.GetScalar(), z.GetScalar());
        if (transform)
            v = matrix.MultiplyVector3(v);
        AddToEach(particles.animatedVelocity.data(), from, to, v);
        return;
    }
    for (std::size_t i = from; i < to; ++i)
    {
        const Vector3f r = GenerateRandom3(particles.randomSeed[i] - kVelocitySeedOffset);
        Vector3f v = EvaluateAxes(x, y, z, NormalizedAge(particles.agePercent[i]), r);
        if (transform)
            v = matrix.MultiplyVector3(v);
        particles.animatedVelocity[i] += v;
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles) const
{
    Matrix4x4f matrix;
    const bool transform = GetTransformationMatrix(
        matrix, SimulatesInWorld(readOnly), inWorldSpace, state.localToWorld, state.worldToLocal);
    const IntegratedAxes integral(x, y, z, false);
    for (std::size_t i = 0; i < particles.array_size(); ++i)
    {
        const Vector3f r = GenerateRandom3(particles.randomSeed[i] - kVelocitySeedOffset);
        const float t = NormalizedAge(particles.agePercent[i]);
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        Vector3f displacement = integral.Evaluate(t, r) * lifetime;
        Vector3f current = EvaluateAxes(x, y, z, t, r);
        if (transform)
        {
            displacement = matrix.MultiplyVector3(displacement);
            current = matrix.MultiplyVector3(current);
        }
        particles.position[i] += displacement;
        particles.animatedVelocity[i] += current;
    }
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float lifetime) const
{
    const Vector2f ranges[3] = { x.FindMinMaxIntegrated(), y.FindMinMaxIntegrated(), z.FindMinMaxIntegrated() };
    AxisRangeBounds(bounds, ranges, lifetime, inWorldSpace, matrix);
}

void ForceModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt)
{
    Matrix4x4f matrix;
    const bool transform = GetTransformationMatrix(
        matrix, SimulatesInWorld(readOnly), inWorldSpace, state.localToWorld, state.worldToLocal);
    if (AllConstant(x, y, z) && !randomizePerFrame)
    {
        Vector3f f(x.GetScalar(), y.GetScalar(), z.GetScalar());
        if (transform)
            f = matrix.MultiplyVector3(f);
        AddToEach(particles.velocity.data(), from, to, f * dt);
        return;
    }
    for (std::size_t i = from; i < to; ++i)
    {
        Vector3f r;
        if (randomizePerFrame)
        {
            r.x = random.GetFloat();
            r.y = random.GetFloat();
            r.z = random.GetFloat();
        }
        else
            r = GenerateRandom3(particles.randomSeed[i] + kForceSeedOffset);
        Vector3f f = EvaluateAxes(x, y, z, NormalizedAge(particles.agePercent[i]), r);
        if (transform)
            f = matrix.MultiplyVector3(f);
        particles.velocity[i] += f * dt;
    }
}

void ForceModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles) const
{
    Matrix4x4f matrix;
    const bool transform = GetTransformationMatrix(
        matrix, SimulatesInWorld(readOnly), inWorldSpace, state.localToWorld, state.worldToLocal);
    const IntegratedAxes once(x, y, z, false);
    const IntegratedAxes twice(x, y, z, true);
    for (std::size_t i = 0; i < particles.array_size(); ++i)
    {
        const Vector3f r = GenerateRandom3(particles.randomSeed[i] + kForceSeedOffset);
        const float t = NormalizedAge(particles.agePercent[i]);
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        Vector3f displacement = twice.Evaluate(t, r) * (lifetime * lifetime);
        Vector3f velocity = once.Evaluate(t, r) * lifetime;
        if (transform)
        {
            displacement = matrix.MultiplyVector3(displacement);
            velocity = matrix.MultiplyVector3(velocity);
        }
        particles.position[i] += displacement;
        particles.velocity[i] += velocity;
    }
}

void ForceModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float lifetime) const
{
    const Vector2f ranges[3]
        = { x.FindMinMaxDoubleIntegrated(), y.FindMinMaxDoubleIntegrated(), z.FindMinMaxDoubleIntegrated() };
    AxisRangeBounds(bounds, ranges, lifetime * lifetime, inWorldSpace, matrix);
}

void InheritVelocityModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t from, std::size_t to) const
{
    if (!SimulatesInWorld(readOnly))
        return;
    const bool current = mode == kInheritVelocityCurrent;
    const bool constantCurve = curve.GetMode() == kMMCScalar || curve.GetMode() == kMMCTwoConstants;
    if (mode == kInheritVelocityInitial && constantCurve)
        return;
    // Other modes read each particle's velocity at birth; without that array there is nothing to read.
    if (!current && !particles.usesInitialVelocity)
        return;
    for (std::size_t i = from; i < to; ++i)
    {
        const Vector3f& source = current ? state.emitterVelocity : particles.initialVelocity[i];
        const float k = curve.GetMode() == kMMCScalar
            ? curve.GetScalar()
            : Evaluate(curve, NormalizedAge(particles.agePercent[i]),
                GenerateRandom(particles.randomSeed[i] + kParticleInheritVelocitySeedOffset));
        particles.animatedVelocity[i] += source * k;
    }
}
