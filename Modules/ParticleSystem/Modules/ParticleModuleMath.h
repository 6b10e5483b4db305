#pragma once

#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// Three draws of a generator seeded with seed: one per axis of a particle's per-axis choices.
inline Vector3f GenerateRandom3(std::uint32_t seed)
{
    Rand rand(seed);
    const float x = rand.GetFloat();
    const float y = rand.GetFloat();
    const float z = rand.GetFloat();
    return Vector3f(x, y, z);
}

// The matrix that carries a module's vectors into simulation space: false (and the identity) when
// the module's space is the simulation's.
inline bool GetTransformationMatrix(Matrix4x4f& out, bool simulationInWorld, bool moduleInWorld,
    const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    if (simulationInWorld == moduleInWorld)
    {
        out = Matrix4x4f::identity;
        return false;
    }
    out = moduleInWorld ? worldToLocal : localToWorld;
    return true;
}

// Both directions at once: toSimulation as above, toModule its inverse.
inline bool GetTransformationMatrices(Matrix4x4f& toSimulation, Matrix4x4f& toModule, bool simulationInWorld,
    bool moduleInWorld, const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    GetTransformationMatrix(toModule, moduleInWorld, simulationInWorld, localToWorld, worldToLocal);
    return GetTransformationMatrix(toSimulation, simulationInWorld, moduleInWorld, localToWorld, worldToLocal);
}

inline bool SimulatesInWorld(const ParticleSystemReadOnlyState& readOnly)
{
    return !readOnly.moveWithTransform;
}

// A particle's normalised age, the time every over-lifetime curve is read at.
inline float NormalizedAge(float agePercent)
{
    return agePercent * 0.01f;
}

// clamp(offset + s * scale, 0, 1) with (scale, offset) from CalculateInverseLerpOffsetScale.
inline float InverseLerpFast01(const Vector2f& scaleOffset, float s)
{
    const float t = scaleOffset.y + s * scaleOffset.x;
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
