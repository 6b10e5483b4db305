#pragma once

#include "Modules/ParticleSystem/Modules/CollisionModule.h"
#include "Modules/ParticleSystem/Modules/ColorSizeModules.h"
#include "Modules/ParticleSystem/Modules/EmissionModule.h"
#include "Modules/ParticleSystem/Modules/InitialModule.h"
#include "Modules/ParticleSystem/Modules/RotationModules.h"
#include "Modules/ParticleSystem/Modules/ShapeModule.h"
#include "Modules/ParticleSystem/Modules/SubModule.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/Modules/VelocityModules.h"
#include "Modules/ParticleSystem/ParticleSystemParticles.h"
#include "Modules/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <cstdint>

class BaseRenderer;
class Camera;
struct ParticleSystemNonIncrementalModules;
struct ParticleSystemSubEmitterTables;
struct SubEmitterEmitCommand;
class ParticleSystemRenderer;
namespace Velto
{
class Transform;
}

// A scripted emission: the particle record, then three flags.
struct ParticleSystemEmitParams
{
    ParticleSystemParticle particle;
    bool keepPosition; // the shape module is not applied
    bool keepSpeed; // the start speed does not scale the velocity
    bool useShapeDirection; // passed negated to the shape module
};

// One emitter: it emits, simulates and owns its particles. Player-loop slots 20 and 21 step every
// listed system; a system is listed while it plays, or while particles of a stopped run live on.
class ParticleSystem : public Velto::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem, Velto::Component)

public:
    ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    static void InitializeClass();
    static void CleanupClass();
    // The update list exists between InitializeClass and CleanupClass.
    static bool HasManager();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void MainThreadCleanup() override { m_ShapeModule.MainThreadCleanup(); }
    void CheckConsistency() override;
    // Every module, the main settings and the renderer back to a fresh component's.
    void SmartReset() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- playback ----
    void Play(bool autoPrewarm = true);
    void Stop();
    void Pause();
    void Clear(bool updateBoundsAndRenderer, bool keepPlaying);
    bool IsPlaying() const { return m_State.playing; }
    bool IsPaused() const { return !m_State.playing && !m_State.stopped; }
    bool IsStopped() const { return !m_State.playing && m_State.stopped; }
    bool IsAlive() const { return !IsStopped() || GetParticleCount() != 0; }
    // Direct, job-free update: the three stages back to back.
    static void Update(ParticleSystem& system, float deltaTime, bool fixedTimeStep, bool procedural, int rayBudget);
    // Advances by t and pauses; with restart, from a fresh (prewarmed) start.
    void Simulate(float t, bool restart);
    void AutoPrewarm();
    // Places the time and emission accumulator as if the system had run up to t; simTime receives
    // the span that must really be simulated. False when nothing would be alive or floats run out.
    bool ComputePrewarmStartParameters(float& simTime, float t);

    // ---- emission from scripts ----
    void Emit(int count);
    // count copies of a scripted particle, placed by the shape module unless keepPosition is set.
    void EmitParticlesExternal(const ParticleSystemEmitParams& params, int count);
    void EmitParticleExternal(const ParticleSystemParticle& particle);
    void SetParticlesExternal(const ParticleSystemParticle* particles, int count);
    void GetParticlesExternal(ParticleSystemParticle* out, int count);
    void AllocateAllStructuresOfArrays();

    // ---- accessors ----
    ParticleSystemParticles& GetParticles(int = 0) { return *m_Particles; }
    const ParticleSystemParticles& GetParticles(int = 0) const { return *m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_ParticlesStaging; }
    unsigned GetParticleCount() const { return static_cast<unsigned>(m_Particles->array_size()); }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return m_ReadOnlyState; }
    ParticleSystemReadOnlyState& GetReadOnlyState() { return m_ReadOnlyState; }
    const ParticleSystemState& GetState() const { return m_State; }
    ParticleSystemState& GetState() { return m_State; }

    float GetStartDelay() const { return m_ReadOnlyState.startDelay.GetScalar(); }
    void SetStartDelay(float value) { m_ReadOnlyState.startDelay.SetScalar(value); }
    bool GetLoop() const { return m_ReadOnlyState.looping; }
    void SetLoop(bool loop) { m_ReadOnlyState.looping = loop; }
    bool GetPlayOnAwake() const { return m_ReadOnlyState.playOnAwake; }
    void SetPlayOnAwake(bool value);
    int GetSimulationSpace() const { return m_ReadOnlyState.moveWithTransform ? 0 : 1; }
    void SetSimulationSpace(int space) { m_ReadOnlyState.moveWithTransform = space == 0; }
    int GetScalingMode() const { return m_ReadOnlyState.scalingMode; }
    void SetScalingMode(int mode) { m_ReadOnlyState.scalingMode = mode; }
    float GetSecPosition() const { return m_State.t; }
    void SetSecPosition(float t) { m_State.t = t; }
    float GetPlaybackSpeed() const { return m_ReadOnlyState.speed; }
    void SetPlaybackSpeed(float speed) { m_ReadOnlyState.speed = speed; }
    float GetLengthInSec() const { return m_ReadOnlyState.lengthInSec; }
    void GetNumTiles(int& x, int& y) const;
    bool GetEnableEmission() const { return m_EmissionModule.GetEnabled(); }
    void SetEnableEmission(bool value);
    float GetEmissionRate() const { return m_EmissionModule.GetEmissionDataRef().rate.GetScalar(); }
    void SetEmissionRate(float value);
    float GetStartSpeed() const { return m_InitialModule.startSpeed.GetScalar(); }
    void SetStartSpeed(float value);
    float GetStartSize() const { return m_InitialModule.startSize.GetScalar(); }
    void SetStartSize(float value) { m_InitialModule.startSize.SetScalar(value); }
    ColorRGBAf GetStartColor() const;
    void SetStartColor(const ColorRGBAf& color);
    float GetStartRotation() const { return m_InitialModule.startRotation.GetScalar(); }
    void SetStartRotation(float value) { m_InitialModule.startRotation.SetScalar(value); }
    float GetStartLifeTime() const { return m_InitialModule.startLifetime.GetScalar(); }
    void SetStartLifeTime(float value);
    float GetGravityModifier() const { return m_InitialModule.gravityModifier; }
    void SetGravityModifier(float value);
    std::uint32_t GetRandomSeed() const { return m_ReadOnlyState.randomSeed; }
    void SetRandomSeed(std::uint32_t seed) { m_ReadOnlyState.randomSeed = seed; }
    int GetMaxNumParticles() const { return m_InitialModule.maxNumParticles; }
    void SetMaxNumParticles(int value) { m_InitialModule.maxNumParticles = value; }
    ParticleSystem* GetRootSystem();
    bool GetIsDistanceEmitter() const { return m_EmissionModule.GetEmissionDataRef().type == kEmissionTypeDistance; }

    InitialModule& GetInitialModule() { return m_InitialModule; }
    const InitialModule& GetInitialModule() const { return m_InitialModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const EmissionModule& GetEmissionModule() const { return m_EmissionModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    SizeModule& GetSizeModule() { return m_SizeModule; }
    RotationModule& GetRotationModule() { return m_RotationModule; }
    ColorModule& GetColorModule() { return m_ColorModule; }
    UVModule& GetUVModule() { return m_UVModule; }
    VelocityModule& GetVelocityModule() { return m_VelocityModule; }
    InheritVelocityModule& GetInheritVelocityModule() { return m_InheritVelocityModule; }
    ForceModule& GetForceModule() { return m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return m_CollisionModule; }
    const CollisionModule& GetCollisionModule() const { return m_CollisionModule; }
    SubModule& GetSubModule() { return m_SubModule; }

    // ---- transform and visibility ----
    void UpdateLocalToWorldMatrixAndScales(const Velto::Transform& transform, Matrix4x4f& matrix);
    void TransformChanged(int mask);
    void RendererBecameVisible();
    void RendererBecameInvisible();
    void Cull();
    ParticleSystemRenderer* GetRenderer() const;

    // ---- update stages ----
    static void Update0(ParticleSystem& system, float deltaTime, bool fixedTimeStep);
    static void Update1(ParticleSystem& system, ParticleSystemParticles& particles, float deltaTime, bool fixedTimeStep,
        bool procedural, int rayBudget);
    static void Update2(ParticleSystem& system, bool fixedTimeStep);
    static void AddStagingBuffer(ParticleSystem& system);

    // ---- sub-emitters ----
    // Builds this update's sub-emitter records; returns how many there are of all types.
    static int SetupSubEmitters(ParticleSystem& system, ParticleSystemState& state);
    // Estimate of the sub-emissions of one update, sizing its command buffer.
    static std::uint32_t CalculateMaximumSubEmitterEmitCount(
        ParticleSystem& system, ParticleSystemState& state, float deltaTime, bool fixedTimeStep);
    // The longest lifetime through the sub-emitter chain; cycles are cut.
    float CalculateSubEmitterMaximumLifeTime(float lifetime, int depth) const;
    static void PlaybackSubEmitterCommandBuffer(ParticleSystem& system, ParticleSystemState& state, bool fixedTimeStep);
    // One sub-emission into subSystem: mode 1 into its staging particles (at once, maybe from another
    // system's step), mode 0 into its particles (playback).
    static void Emit(ParticleSystem& subSystem, const SubEmitterEmitCommand& command, int mode);
    // What the renderer draws of particles from .. to - 1: the stored colours and sizes tinted and
    // scaled by the four render-time modules, and the sheet positions (frames may be null).
    static void UpdateModulesNonIncremental(const ParticleSystem& system, const ParticleSystemParticles& particles,
        ColorRGBA32* colors, float* sizes, float* frames, std::size_t from, std::size_t to);
    // The same from a geometry job's copies of those modules.
    static void UpdateModulesNonIncremental(const ParticleSystemNonIncrementalModules& modules,
        const ParticleSystemParticles& particles, ColorRGBA32* colors, float* sizes, float* frames, std::size_t from,
        std::size_t to);
    static void AllocateParticleArrays(ParticleSystem& system);
    unsigned LimitParticleCount(unsigned count) const;

    // ---- procedural path and bounds ----
    static bool DetermineSupportsProcedural(const ParticleSystem& system);
    static bool CheckSupportsProcedural(const ParticleSystem& system);
    static void UpdateProcedural(ParticleSystem& system, ParticleSystemParticles& particles);
    static void UpdateBounds(ParticleSystem& system, const ParticleSystemParticles& particles);
    AABB CalculateWorldBounds() const;
    std::uint32_t CalculateMaxActiveParticles() const;

    // ---- scheduling ----
    void AddToManager();
    void RemoveFromManager();
    void KeepUpdating();
    bool IsListed() const { return m_ManagerIndex >= 0; }
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs();
    static void SyncRenderJobs();
    static void OnGeometryJobsScheduled(unsigned fence);
    static void RendererCullingOutputReady(BaseRenderer** renderers, unsigned count, const Camera* camera);
    static void UpdateFunction(void* system);
    static void AssignRayBudgets();
    static bool SystemWannaRayCast(const ParticleSystem& system);
    static bool SystemWillRayCast(const ParticleSystem& system);
    // The listed systems in list order (tests and the renderer's culling read them).
    static unsigned GetListedSystemCount();
    static ParticleSystem* GetListedSystem(unsigned index);
    int GetRayBudget() const { return m_RayBudget; }

private:
    // What a read changes in the runtime state, and old data's inherited velocity.
    void AfterRead(int scalingModeBefore);
    void SetPlayOnAwakeDirectChildren(bool value);
    static void Update1Incremental(
        ParticleSystem& system, ParticleSystemParticles& particles, float subStep, bool procedural);
    static void UpdateModulesIncremental(
        ParticleSystem& system, ParticleSystemParticles& particles, std::size_t fromIndex, float dt);
    static void UpdateModulesPreSimulationIncremental(ParticleSystem& system, ParticleSystemParticles& particles,
        std::size_t fromIndex, std::size_t toIndex, float dt);
    static void SimulateParticles(
        ParticleSystem& system, ParticleSystemParticles& particles, std::size_t fromIndex, float dt);
    static std::uint32_t EmitFromModules(
        ParticleSystem& system, std::uint32_t& rateCount, float fromT, float toT, float dt);
    static void StartParticles(ParticleSystem& system, ParticleSystemParticles& particles, float fromT, float toT,
        float dt, std::uint32_t rateCount, std::uint32_t count, float stepsLeft);
    static void StartParticlesProcedural(
        ParticleSystem& system, float toT, float dt, std::uint32_t rateCount, std::uint32_t count);
    static void StartModules(ParticleSystem& system, const ParticleSystemEmissionState& emission,
        const Vector3f& emitterVelocity, const Matrix4x4f& matrix, ParticleSystemParticles& particles,
        std::size_t fromIndex, float dt, float t, std::uint32_t rateCount, float stepsLeft);
    enum
    {
        kMaxSubEmitterChain = 64
    };
    static float SubEmitterMaximumLifeTime(
        const ParticleSystem& system, float lifetime, int depth, const ParticleSystem** chain, int chainLength);
    static void StartVelocity(ParticleSystem& system, ParticleSystemParticles& particles, std::size_t fromIndex,
        const Vector3f& emitterVelocity, float t, bool applyStartSpeed);
    static void UpdateModulesPostSimulationIncremental(
        ParticleSystem& system, ParticleSystemParticles& particles, std::size_t fromIndex, float dt);
    std::size_t AddNewParticles(ParticleSystemParticles& particles, unsigned count) const;

    ParticleSystemParticles* m_Particles;
    ParticleSystemParticles m_ParticlesStaging;
    ParticleSystemReadOnlyState m_ReadOnlyState;
    ParticleSystemState m_State;
    ParticleSystemSubEmitterTables* m_SubEmitterTables;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule m_SizeModule;
    RotationModule m_RotationModule;
    ColorModule m_ColorModule;
    UVModule m_UVModule;
    VelocityModule m_VelocityModule;
    InheritVelocityModule m_InheritVelocityModule;
    ForceModule m_ForceModule;
    ExternalForcesModule m_ExternalForcesModule;
    ClampVelocityModule m_ClampVelocityModule;
    SizeBySpeedModule m_SizeBySpeedModule;
    RotationBySpeedModule m_RotationBySpeedModule;
    ColorBySpeedModule m_ColorBySpeedModule;
    CollisionModule m_CollisionModule;
    SubModule m_SubModule;

    float m_FrameDelta;
    int m_CachedCollisionQuality;
    int m_RayInterval;
    int m_RayCountdown;
    int m_RayBudget;
    int m_ManagerIndex;
};

void RegisterClass_ParticleSystem();

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    const int scalingModeBefore = m_ReadOnlyState.scalingMode;
    if (transfer.IsReading())
        m_InitialModule.inheritVelocity = 0.0f;
    m_ReadOnlyState.Transfer(transfer);
    transfer.Transfer(m_InitialModule, "InitialModule");
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    transfer.Transfer(m_SizeModule, "SizeModule");
    transfer.Transfer(m_RotationModule, "RotationModule");
    transfer.Transfer(m_ColorModule, "ColorModule");
    transfer.Transfer(m_UVModule, "UVModule");
    transfer.Transfer(m_VelocityModule, "VelocityModule");
    transfer.Transfer(m_InheritVelocityModule, "InheritVelocityModule");
    transfer.Transfer(m_ForceModule, "ForceModule");
    transfer.Transfer(m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(m_ClampVelocityModule, "ClampVelocityModule");
    transfer.Transfer(m_SizeBySpeedModule, "SizeBySpeedModule");
    transfer.Transfer(m_RotationBySpeedModule, "RotationBySpeedModule");
    transfer.Transfer(m_ColorBySpeedModule, "ColorBySpeedModule");
    transfer.Transfer(m_CollisionModule, "CollisionModule");
    transfer.Transfer(m_SubModule, "SubModule");
    if (transfer.IsReading())
    {
        CheckConsistency();
        AfterRead(scalingModeBefore);
    }
}
