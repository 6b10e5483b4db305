#include "Modules/ParticleSystem/ParticleSystem.h"

#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSystemSubEmitters.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(ParticleSystem)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

namespace
{
ParticleSystem* ParticleSystemOf(const Velto::GameObject* gameObject)
{
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(gameObject->QueryComponentExactTypeImplementation(kClassIDParticleSystem));
}

// The share count is changed atomically: geometry jobs may hold the particles past the system.
bool ReleaseParticles(ParticleSystemParticles* particles)
{
    return __atomic_sub_fetch(&particles->shareCount, 1, __ATOMIC_ACQ_REL) == 0;
}
} // namespace

ParticleSystem::ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Particles(nullptr)
    , m_SubEmitterTables(nullptr)
    , m_FrameDelta(1.0f)
    , m_CachedCollisionQuality(0)
    , m_RayInterval(0)
    , m_RayCountdown(0)
    , m_RayBudget(0)
    , m_ManagerIndex(-1)
{
    m_Particles = VELTO_NEW(ParticleSystemParticles, kMemParticles)();
    m_SubEmitterTables = VELTO_NEW(ParticleSystemSubEmitterTables, kMemParticles)();
    m_State.subEmitters = m_SubEmitterTables;
}

ParticleSystem::~ParticleSystem()
{
    RemoveFromManager();
    m_SubEmitterTables->Clear();
    VELTO_DELETE(m_SubEmitterTables, kMemParticles);
    if (ReleaseParticles(m_Particles))
        VELTO_DELETE(m_Particles, kMemParticles);
}

void ParticleSystem::CheckConsistency()
{
    m_ReadOnlyState.CheckConsistency();
    m_InitialModule.CheckConsistency();
    m_EmissionModule.CheckConsistency();
    m_ShapeModule.CheckConsistency();
    m_UVModule.CheckConsistency();
    m_ClampVelocityModule.CheckConsistency();
    m_SizeBySpeedModule.CheckConsistency();
    m_RotationBySpeedModule.CheckConsistency();
    m_ColorBySpeedModule.CheckConsistency();
    m_CollisionModule.CheckConsistency();
    m_State.supportsProcedural = DetermineSupportsProcedural(*this);
}

void ParticleSystem::AfterRead(int scalingModeBefore)
{
    m_State.supportsProcedural = DetermineSupportsProcedural(*this);
    m_State.invalidateProcedural = true;
    if (m_ReadOnlyState.scalingMode != scalingModeBefore)
        m_State.transformNotificationPending = true;
    // Old data kept inherited velocity as one float of the initial module.
    if (m_InitialModule.inheritVelocity > 0.0f)
    {
        m_InheritVelocityModule.SetEnabled(true);
        m_InheritVelocityModule.curve.SetMode(kMMCScalar);
        m_InheritVelocityModule.curve.SetScalar(m_InitialModule.inheritVelocity);
    }
    m_InitialModule.inheritVelocity = 0.0f;
}

void ParticleSystem::SmartReset()
{
    Super::SmartReset();
    // The system draws through a renderer beside it: one is added when missing.
    if (GetGameObjectPtr() != nullptr && GetRenderer() == nullptr)
        Velto::AddComponent(GetGameObject(), kClassIDParticleSystemRenderer);
    m_ReadOnlyState = ParticleSystemReadOnlyState();
    m_InitialModule = InitialModule();
    m_ShapeModule = ShapeModule();
    m_EmissionModule = EmissionModule();
    m_SizeModule = SizeModule();
    m_RotationModule = RotationModule();
    m_ColorModule = ColorModule();
    m_UVModule = UVModule();
    m_VelocityModule = VelocityModule();
    m_InheritVelocityModule = InheritVelocityModule();
    m_ForceModule = ForceModule();
    m_ExternalForcesModule = ExternalForcesModule();
    m_ClampVelocityModule = ClampVelocityModule();
    m_SizeBySpeedModule = SizeBySpeedModule();
    m_RotationBySpeedModule = RotationBySpeedModule();
    m_ColorBySpeedModule = ColorBySpeedModule();
    m_CollisionModule = CollisionModule();
    m_SubModule = SubModule();
}

void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_InitialModule.AwakeFromLoad(m_ReadOnlyState);
    m_EmissionModule.AwakeFromLoad(m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(this, m_ReadOnlyState);
    m_CollisionModule.ResetSeed(m_ReadOnlyState.randomSeed != 0 ? m_ReadOnlyState.randomSeed : GetGlobalRandomSeed());
    if (!IsActive() || mode == kDefaultAwakeFromLoad)
        return;
    if (Velto::Transform* transform = GetGameObject().QueryComponentTransform())
    {
        UpdateLocalToWorldMatrixAndScales(*transform, m_State.localToWorld);
        Matrix4x4f::Invert_General3D(m_State.localToWorld, m_State.worldToLocal);
    }
    m_State.invalidateProcedural = false;
    m_State.maxSize = 0.0f;
    if (IsWorldPlaying() && m_ReadOnlyState.playOnAwake && mode != 16)
        Play(true);
    if (GetParticleCount() != 0 || IsPlaying())
        AddToManager();
}

void ParticleSystem::Deactivate(Velto::DeactivateOperation)
{
    SyncJobs();
    Stop();
    Clear(false, false);
    RemoveFromManager();
}

void ParticleSystem::Play(bool autoPrewarm)
{
    if (!IsActive())
        return;
    if (m_State.isSubEmitter)
    {
        if (m_State.playing)
            return;
        m_State.playing = true;
        m_State.stopped = true;
        AddToManager();
        return;
    }
    m_State.stopEmitting = false;
    m_State.playing = true;
    m_State.firstUpdate = true;
    if (m_State.stopped)
    {
        // Prewarm comes with simulation from scripts; a prewarmed system starts without its delay.
        if (!m_ReadOnlyState.prewarm)
            m_State.delayT = Evaluate(m_ReadOnlyState.startDelay, 0.0f, GenerateRandom(m_ReadOnlyState.randomSeed));
        m_State.numLoops = 0;
        m_State.invalidateProcedural = false;
        m_State.t = 0.0f;
        m_State.supportsProcedural = DetermineSupportsProcedural(*this);
        m_State.accumulatedDt = 0.0f;
        m_State.emissionState.Clear();
        if (autoPrewarm && m_ReadOnlyState.prewarm && m_ReadOnlyState.looping)
        {
            // Prewarming leaves the system paused where a whole loop would have brought it.
            AutoPrewarm();
            m_State.stopEmitting = false;
            m_State.playing = true;
            m_State.firstUpdate = false;
        }
    }
    if (m_State.culled && CheckSupportsProcedural(*this))
        Cull();
    else
        AddToManager();
}

void ParticleSystem::Stop()
{
    m_State.stopped = true;
    m_State.stopEmitting = true;
    m_State.cullTime = 0.0;
}

void ParticleSystem::Pause()
{
    m_State.playing = false;
    m_State.stopped = false;
    RemoveFromManager();
}

void ParticleSystem::Clear(bool updateBoundsAndRenderer, bool keepPlaying)
{
    m_Particles->array_resize(0);
    m_ParticlesStaging.array_resize(0);
    m_State.emitReplay.clear();
    if (m_State.stopEmitting)
    {
        if (!keepPlaying)
            m_State.playing = false;
        RemoveFromManager();
    }
    if (updateBoundsAndRenderer)
    {
        UpdateBounds(*this, *m_Particles);
        Update2(*this, false);
    }
}

void ParticleSystem::SetPlayOnAwake(bool value)
{
    GetRootSystem()->SetPlayOnAwakeDirectChildren(value);
}

void ParticleSystem::SetPlayOnAwakeDirectChildren(bool value)
{
    m_ReadOnlyState.playOnAwake = value;
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (ParticleSystem* child = ParticleSystemOf(transform->GetChild(i).GetGameObjectPtr()))
            child->SetPlayOnAwakeDirectChildren(value);
}

ParticleSystem* ParticleSystem::GetRootSystem()
{
    ParticleSystem* root = this;
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    while (transform != nullptr && transform->GetParent() != nullptr)
    {
        ParticleSystem* parent = ParticleSystemOf(transform->GetParent()->GetGameObjectPtr());
        if (parent == nullptr)
            break;
        root = parent;
        transform = transform->GetParent();
    }
    return root;
}

void ParticleSystem::GetNumTiles(int& x, int& y) const
{
    x = y = 1;
    if (m_UVModule.GetEnabled())
    {
        // Counts stored from scripts are unchecked; a sheet has at least one tile each way.
        x = std::max(m_UVModule.tilesX, 1);
        y = std::max(m_UVModule.tilesY, 1);
    }
}

void ParticleSystem::SetEnableEmission(bool value)
{
    m_EmissionModule.SetEnabled(value);
    m_State.invalidateProcedural = true;
}

void ParticleSystem::SetEmissionRate(float value)
{
    m_EmissionModule.GetEmissionData().rate.SetScalar(value);
    m_State.invalidateProcedural = true;
}

void ParticleSystem::SetStartSpeed(float value)
{
    m_InitialModule.startSpeed.SetScalar(value);
    m_State.invalidateProcedural = true;
}

ColorRGBAf ParticleSystem::GetStartColor() const
{
    const ColorRGBA32& c = m_InitialModule.startColor.maxColor;
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void ParticleSystem::SetStartColor(const ColorRGBAf& color)
{
    m_InitialModule.startColor.maxColor = ColorRGBA32(color);
}

void ParticleSystem::SetStartLifeTime(float value)
{
    m_InitialModule.startLifetime.SetScalar(value);
    m_State.invalidateProcedural = true;
}

void ParticleSystem::SetGravityModifier(float value)
{
    m_InitialModule.gravityModifier = value;
    m_State.invalidateProcedural = true;
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    return static_cast<ParticleSystemRenderer*>(
        GetGameObject().QueryComponentExactTypeImplementation(kClassIDParticleSystemRenderer));
}

void ParticleSystem::UpdateLocalToWorldMatrixAndScales(const Velto::Transform& transform, Matrix4x4f& matrix)
{
    // The shape module's mesh-renderer emitters come with that module; the system's own transform
    // is the emitter meanwhile.
    const Vector3f localScale = transform.GetLocalScale();
    switch (m_ReadOnlyState.scalingMode)
    {
    case 0:
        m_State.emitterScale = transform.GetWorldScaleLossy();
        m_State.shapeScale = Vector3f(1, 1, 1);
        matrix = transform.GetLocalToWorldMatrix();
        break;
    case 1:
        m_State.emitterScale = localScale;
        m_State.shapeScale = Vector3f(1, 1, 1);
        matrix = transform.GetLocalToWorldMatrixNoScale();
        matrix.Scale(localScale);
        break;
    case 2:
        m_State.emitterScale = Vector3f(1, 1, 1);
        m_State.shapeScale = transform.GetWorldScaleLossy();
        matrix = transform.GetLocalToWorldMatrixNoScale();
        break;
    default:
        m_State.emitterScale = Vector3f(1, 1, 1);
        m_State.shapeScale = transform.GetWorldScaleLossy();
        matrix = transform.GetLocalToWorldMatrixNoScale();
        matrix.Scale(localScale);
        break;
    }
}

void ParticleSystem::TransformChanged(int mask)
{
    if ((mask & 0x120) == 0x20)
    {
        ParticleSystem* root = GetRootSystem();
        root->SetPlayOnAwakeDirectChildren(root->GetPlayOnAwake());
    }
    if (!m_State.culled)
        return;
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform == nullptr)
        return;
    // A culled system is not updated, yet its bounds follow the transform.
    const Matrix4x4f savedLocalToWorld = m_State.localToWorld;
    const Matrix4x4f savedWorldToLocal = m_State.worldToLocal;
    const Vector3f savedEmitterScale = m_State.emitterScale;
    const Vector3f savedShapeScale = m_State.shapeScale;
    UpdateLocalToWorldMatrixAndScales(*transform, m_State.localToWorld);
    Matrix4x4f::Invert_General3D(m_State.localToWorld, m_State.worldToLocal);
    UpdateBounds(*this, *m_Particles);
    if (ParticleSystemRenderer* renderer = GetRenderer())
        renderer->Update(CalculateWorldBounds());
    m_State.localToWorld = savedLocalToWorld;
    m_State.worldToLocal = savedWorldToLocal;
    m_State.emitterScale = savedEmitterScale;
    m_State.shapeScale = savedShapeScale;
}

void ParticleSystem::RendererBecameInvisible()
{
    ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->IsInScene() && !m_State.culled && CheckSupportsProcedural(*this))
        Cull();
}

void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State.culled = true;
    TimeManager* time = GetTimeManagerPtr();
    m_State.cullTime = time != nullptr ? time->GetCurTime() : 0.0;
    RemoveFromManager();
}

void ParticleSystem::RendererBecameVisible()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    if (!IsPlaying() || !IsWorldPlaying())
        return;
    TimeManager* time = GetTimeManagerPtr();
    double elapsed = (time != nullptr ? time->GetCurTime() : 0.0) - m_State.cullTime;
    if (!m_ReadOnlyState.looping)
    {
        if (m_State.t + elapsed > m_ReadOnlyState.lengthInSec + m_InitialModule.startLifetime.GetScalar())
        {
            // The run and its particles are over: it ends as a finished run does, not playing, so
            // nothing reports it alive for ever off the update list.
            Stop();
            Clear(true, true);
            m_State.playing = false;
            return;
        }
    }
    else
        elapsed = std::fmod(static_cast<float>(elapsed), m_ReadOnlyState.lengthInSec);
    Simulate(static_cast<float>(elapsed), false);
    // A run that ended while catching up lives out its particles; playing it again would restart it.
    // Simulate leaves it paused: such a run is a stopped run that still plays out.
    if (m_State.stopEmitting)
    {
        m_State.playing = true;
        m_State.stopped = true;
        AddToManager();
    }
    else
        Play(true);
}

void ParticleSystem::Update(ParticleSystem& system, float deltaTime, bool fixedTimeStep, bool procedural, int rayBudget)
{
    system.m_State.inJobUpdate = false;
    Update0(system, deltaTime, fixedTimeStep);
    Update1(system, *system.m_Particles, deltaTime, fixedTimeStep, procedural, rayBudget);
    Update2(system, fixedTimeStep);
}

void RegisterClass_ParticleSystem()
{
    Object::RegisterInitializeClassCallback(kClassIDParticleSystem, &ParticleSystem::RegisterClass,
        &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
}
