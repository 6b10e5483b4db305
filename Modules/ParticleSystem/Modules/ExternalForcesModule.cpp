// Wind zones pushing particles, read through the terrain module's zone list.
#include "Modules/ParticleSystem/Modules/ParticleModuleMath.h"
#include "Modules/ParticleSystem/Modules/VelocityModules.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
ParticleWindZoneListFunction s_WindZoneList = nullptr;

const float kWindPi = 3.14159265f;

// The zone's main strength with its pulse at time seconds since the scene loaded.
float PulsedStrength(const ParticleWindZoneSource& zone, float time)
{
    const float a = time * kWindPi * zone.windPulseFrequency;
    return zone.windMain
        * (1.0f + (std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f * zone.windPulseMagnitude);
}

bool SphereTouchesBox(const Vector3f& center, float radius, const MinMaxAABB& box)
{
    float distanceSquared = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float below = box.m_Min[axis] - center[axis];
        const float above = center[axis] - box.m_Max[axis];
        const float outside = std::max(std::max(below, above), 0.0f);
        distanceSquared += outside * outside;
    }
    return distanceSquared <= radius * radius;
}
} // namespace

void SetParticleWindZoneListFunction(ParticleWindZoneListFunction function)
{
    s_WindZoneList = function;
}

ParticleWindZoneListFunction GetParticleWindZoneListFunction()
{
    return s_WindZoneList;
}

void ExternalForcesModule::Allocate(const ParticleSystemReadOnlyState&, ParticleSystemState& state) const
{
    state.windZones.clear();
}

void ExternalForcesModule::Cache(const ParticleSystemReadOnlyState&, ParticleSystemState& state) const
{
    state.windZones.clear();
    if (s_WindZoneList == nullptr)
        return;
    dynamic_array<ParticleWindZoneSource> sources(kMemTempAlloc);
    s_WindZoneList(sources);
    TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? static_cast<float>(time->GetTimeSinceSceneLoad()) : 0.0f;
    state.windZones.reserve(sources.size());
    for (const ParticleWindZoneSource& source : sources)
    {
        ParticleSystemWindZone zone;
        zone.position = source.position;
        zone.direction = source.direction;
        zone.mode = source.mode;
        zone.radius = source.radius;
        zone.strength = PulsedStrength(source, now);
        state.windZones.push_back(zone);
    }
}

void ExternalForcesModule::FreeCache(ParticleSystemState& state)
{
    state.windZones.clear();
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
    ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt) const
{
    const Matrix4x4f& matrix = SimulatesInWorld(readOnly) ? Matrix4x4f::identity : state.worldToLocal;
    for (const ParticleSystemWindZone& zone : state.windZones)
    {
        const Vector3f center = matrix.MultiplyPoint3(zone.position);
        const float strength = zone.strength * multiplier;
        if (zone.mode == 1)
        {
            // A zone of radius 0 (scripts store it unchecked) reaches no particle: its falloff would
            // divide 0 by 0 at the centre.
            if (!(zone.radius > 0.0f) || !SphereTouchesBox(center, zone.radius, state.minMaxAABB))
                continue;
            for (std::size_t i = from; i < to; ++i)
            {
                const Vector3f toCenter = center - particles.position[i];
                const float distance = Magnitude(toCenter);
                const Vector3f direction = distance > Vector3f::epsilon ? toCenter / distance : Vector3f(0, 0, 0);
                const float f = std::min(std::max(distance / zone.radius, 0.0f), 1.0f);
                particles.velocity[i] += direction * (strength * (1.0f - f * f) * dt);
            }
        }
        else if (zone.mode == 0)
        {
            const Vector3f push = matrix.MultiplyVector3(zone.direction) * (strength * dt);
            for (std::size_t i = from; i < to; ++i)
                particles.velocity[i] += push;
        }
    }
}
