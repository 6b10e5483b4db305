// The internal calls of the particle system component and of its particle records.
#include "ParticleSystemBindings.gen.h"

#include "Modules/ParticleSystem/Modules/ColorSizeModules.h"
#include "Modules/ParticleSystem/ParticleSystemBindingSupport.h"
#include "Modules/ParticleSystem/ParticleSystemScriptingTypes.h"

#include <algorithm>

// Main settings: every accessor, reads included, finishes the update in flight first.
#define PARTICLE_SYSTEM_GETTER(Name, Type, Getter)                                                                     \
    Type ParticleSystem_Get_Custom_Prop##Name(ScriptParticleSystem self)                                               \
    {                                                                                                                  \
        ParticleSystem* system = SyncedSystem(self);                                                                   \
        return system != nullptr ? static_cast<Type>(system->Getter()) : Type();                                       \
    }
#define PARTICLE_SYSTEM_PROPERTY(Name, Type, Getter, Setter)                                                           \
    PARTICLE_SYSTEM_GETTER(Name, Type, Getter)                                                                         \
    void ParticleSystem_Set_Custom_Prop##Name(ScriptParticleSystem self, Type value)                                   \
    {                                                                                                                  \
        if (ParticleSystem* system = SyncedSystem(self))                                                               \
            system->Setter(value);                                                                                     \
    }

PARTICLE_SYSTEM_PROPERTY(StartDelay, float, GetStartDelay, SetStartDelay)
PARTICLE_SYSTEM_GETTER(IsPlaying, bool, IsPlaying)
PARTICLE_SYSTEM_GETTER(IsStopped, bool, IsStopped)
PARTICLE_SYSTEM_GETTER(IsPaused, bool, IsPaused)
PARTICLE_SYSTEM_PROPERTY(Loop, bool, GetLoop, SetLoop)
PARTICLE_SYSTEM_PROPERTY(PlayOnAwake, bool, GetPlayOnAwake, SetPlayOnAwake)
PARTICLE_SYSTEM_PROPERTY(Time, float, GetSecPosition, SetSecPosition)
PARTICLE_SYSTEM_GETTER(Duration, float, GetLengthInSec)
PARTICLE_SYSTEM_PROPERTY(PlaybackSpeed, float, GetPlaybackSpeed, SetPlaybackSpeed)
PARTICLE_SYSTEM_GETTER(ParticleCount, int, GetParticleCount)
PARTICLE_SYSTEM_PROPERTY(EnableEmission, bool, GetEnableEmission, SetEnableEmission)
PARTICLE_SYSTEM_PROPERTY(EmissionRate, float, GetEmissionRate, SetEmissionRate)
PARTICLE_SYSTEM_PROPERTY(StartSpeed, float, GetStartSpeed, SetStartSpeed)
PARTICLE_SYSTEM_PROPERTY(StartSize, float, GetStartSize, SetStartSize)
PARTICLE_SYSTEM_PROPERTY(StartRotation, float, GetStartRotation, SetStartRotation)
PARTICLE_SYSTEM_PROPERTY(StartLifetime, float, GetStartLifeTime, SetStartLifeTime)
PARTICLE_SYSTEM_PROPERTY(GravityModifier, float, GetGravityModifier, SetGravityModifier)
PARTICLE_SYSTEM_PROPERTY(MaxParticles, int, GetMaxNumParticles, SetMaxNumParticles)
PARTICLE_SYSTEM_PROPERTY(SimulationSpace, int, GetSimulationSpace, SetSimulationSpace)
PARTICLE_SYSTEM_PROPERTY(ScalingMode, int, GetScalingMode, SetScalingMode)
PARTICLE_SYSTEM_PROPERTY(RandomSeed, uint32_t, GetRandomSeed, SetRandomSeed)

void ParticleSystem_CUSTOM_INTERNAL_get_startColor(ScriptParticleSystem self, ColorRGBAf& value)
{
    if (ParticleSystem* system = SyncedSystem(self))
        value = system->GetStartColor();
}

void ParticleSystem_CUSTOM_INTERNAL_set_startColor(ScriptParticleSystem self, const ColorRGBAf& value)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->SetStartColor(value);
}

void ParticleSystem_CUSTOM_INTERNAL_get_startRotation3D(ScriptParticleSystem self, Vector3f& value)
{
    if (ParticleSystem* system = SyncedSystem(self))
    {
        const InitialModule& initial = system->GetInitialModule();
        value = Vector3f(
            initial.startRotationX.GetScalar(), initial.startRotationY.GetScalar(), initial.startRotation.GetScalar());
    }
}

void ParticleSystem_CUSTOM_INTERNAL_set_startRotation3D(ScriptParticleSystem self, const Vector3f& value)
{
    if (ParticleSystem* system = SyncedSystem(self))
    {
        InitialModule& initial = system->GetInitialModule();
        initial.startRotationX.SetScalar(value.x);
        initial.startRotationY.SetScalar(value.y);
        initial.startRotation.SetScalar(value.z);
    }
}

// Playback.
void ParticleSystem_CUSTOM_Internal_Play(ScriptParticleSystem self)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->Play(true);
}

void ParticleSystem_CUSTOM_Internal_Stop(ScriptParticleSystem self)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->Stop();
}

void ParticleSystem_CUSTOM_Internal_Pause(ScriptParticleSystem self)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->Pause();
}

void ParticleSystem_CUSTOM_Internal_Clear(ScriptParticleSystem self)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->Clear(true, false);
}

void ParticleSystem_CUSTOM_Internal_Simulate(ScriptParticleSystem self, float t, bool restart)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->Simulate(t, restart);
}

bool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptParticleSystem self)
{
    ParticleSystem* system = SyncedSystem(self);
    return system != nullptr && system->IsAlive();
}

// Emission.
void ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(ScriptParticleSystem self, int count)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->Emit(count);
}

void ParticleSystem_CUSTOM_Internal_EmitOld(ScriptParticleSystem self, const ParticleSystemParticle& particle)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->EmitParticleExternal(particle);
}

namespace
{
// z is the 2D value; x and y have arrays only with 3D rotation.
void SetPerAxis(dynamic_array<float>& x, dynamic_array<float>& y, dynamic_array<float>& z, std::size_t i,
    const Vector3f& value, bool threeD)
{
    z[i] = value.z;
    if (threeD)
    {
        x[i] = value.x;
        y[i] = value.y;
    }
}

// The template's given values over particles the system has just emitted with its own.
void ApplyGivenValues(ParticleSystem& system, const MonoParticleSystemEmitParams& params, std::size_t first)
{
    ParticleSystemParticles& particles = system.GetParticles();
    const ParticleSystemParticle& given = params.particle;
    const bool rotates3D = given.rotation.x != 0.0f || given.rotation.y != 0.0f;
    const bool spins3D = given.angularVelocity.x != 0.0f || given.angularVelocity.y != 0.0f;
    if (params.axisOfRotationSet && !particles.usesAxisOfRotation)
        particles.SetUsesAxisOfRotation();
    if (params.angularVelocitySet && SqrMagnitude(given.angularVelocity) != 0.0f && !particles.usesRotationalSpeed)
        particles.SetUsesRotationalSpeed();
    if (((params.rotationSet && rotates3D) || (params.angularVelocitySet && spins3D)) && !particles.uses3DRotation)
        particles.SetUses3DRotation();
    for (std::size_t i = first; i < particles.array_size(); ++i)
    {
        if (params.positionSet)
            particles.position[i] = given.position;
        if (params.velocitySet)
            particles.velocity[i] = given.velocity;
        if (params.axisOfRotationSet)
            particles.axisOfRotation[i] = given.axisOfRotation;
        if (params.rotationSet)
            SetPerAxis(particles.rotationX, particles.rotationY, particles.rotation, i, given.rotation,
                particles.uses3DRotation);
        if (params.angularVelocitySet && particles.usesRotationalSpeed)
            SetPerAxis(particles.rotationalSpeedX, particles.rotationalSpeedY, particles.rotationalSpeed, i,
                given.angularVelocity, particles.uses3DRotation);
        if (params.startSizeSet)
            particles.size[i] = given.size;
        if (params.startColorSet)
            particles.color[i] = given.color;
        if (params.randomSeedSet)
            particles.randomSeed[i] = given.randomSeed;
        if (params.startLifetimeSet)
        {
            // The lifetime follows the start lifetime: a given one starts the particle's life afresh.
            const float lifetime = std::max(given.startLifetime, 0.00001f);
            particles.agePercent[i] = 0.0f;
            particles.invStartLifetime[i] = 1.0f / lifetime;
        }
    }
    if (params.startSizeSet)
        system.GetState().maxSize = std::max(system.GetState().maxSize, given.size);
}
} // namespace

// Values whose flag is clear come from the system's own emission; the others from the template.
void ParticleSystem_CUSTOM_Internal_Emit(
    ScriptParticleSystem self, const MonoParticleSystemEmitParams& params, int count)
{
    ParticleSystem* system = SyncedSystem(self);
    if (system == nullptr || count < 1)
        return;
    system->GetState().invalidateProcedural = true;
    const std::size_t first = system->GetParticleCount();
    system->Emit(count);
    ApplyGivenValues(*system, params, first);
    if (!system->IsPlaying())
        ParticleSystem::UpdateBounds(*system, system->GetParticles());
}

// The particle array, exchanged in place.
int ParticleSystem_CUSTOM_GetParticles(ScriptParticleSystem self, MonoArray* particles)
{
    ParticleSystem* system = SyncedSystem(self);
    if (system == nullptr)
        return 0;
    const int count = std::min<int>(static_cast<int>(system->GetParticleCount()), ScriptingArrayCount(particles));
    system->GetParticlesExternal(ScriptingArrayRecords<ParticleSystemParticle>(particles), count);
    return count;
}

void ParticleSystem_CUSTOM_SetParticles(ScriptParticleSystem self, MonoArray* particles, int size)
{
    if (ParticleSystem* system = SyncedSystem(self))
        system->SetParticlesExternal(ScriptingArrayRecords<ParticleSystemParticle>(particles),
            ClampToArray(size, ScriptingArrayCount(particles)));
}

// One particle's current size and colour; these read without waiting for the update.
float ParticleSystem_Particle_CUSTOM_GetCurrentSize(ScriptParticleSystem self, const ParticleSystemParticle& particle)
{
    ParticleSystem* system = self.GetReference();
    if (system == nullptr)
        return 0.0f;
    float size = particle.size;
    if (system->GetSizeModule().GetEnabled())
        system->GetSizeModule().UpdateSingle(particle, size);
    if (system->GetSizeBySpeedModule().GetEnabled())
        system->GetSizeBySpeedModule().UpdateSingle(particle, size);
    return size;
}

void ParticleSystem_Particle_CUSTOM_INTERNAL_CALL_GetCurrentColor(
    ScriptParticleSystem self, const ParticleSystemParticle& particle, ColorRGBA32& color)
{
    ParticleSystem* system = self.GetReference();
    if (system == nullptr)
        return;
    color = particle.color;
    if (system->GetColorModule().GetEnabled())
        system->GetColorModule().UpdateSingle(particle, color);
    if (system->GetColorBySpeedModule().GetEnabled())
        system->GetColorBySpeedModule().UpdateSingle(particle, color);
}
