#include "Modules/ParticlesLegacy/ParticleEmitter.h"

#include "Modules/ParticlesLegacy/LegacyParticleRandom.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Modules/ParticlesLegacy/ParticleRenderer.h"
#include "Modules/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(ParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

namespace
{
List<ListNode<ParticleEmitter>> gActiveEmitters;

const float kLegacyTwoPi = 2.0f * 3.1415927f;
const float kLegacyDegToRad = kLegacyTwoPi / 360.0f;

float ClampEnergy(float energy)
{
    return std::min(std::max(energy, 0.0f), 1e20f);
}

Velto::Transform& TransformOf(const Velto::Component& component)
{
    return *component.GetGameObject().QueryComponentTransform();
}

bool InstanceIsEmitterInList(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(kClassIDParticleEmitter)
        && static_cast<ParticleEmitter*>(object)->IsInActiveList();
}
} // namespace

void RegisterClass_ParticleEmitter()
{
    Object::RegisterInitializeClassCallback(kClassIDParticleEmitter, &ParticleEmitter::RegisterClass,
        &ParticleEmitter::InitializeClass, nullptr, &ParticleEmitter::CleanupClass);
}

void ParticleEmitter::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadCompleted.Register(&ResetEmitterRand);
}

void ParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadCompleted.Unregister(&ResetEmitterRand);
}

ParticleEmitter::ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , minSize(0.1f)
    , maxSize(0.1f)
    , minEnergy(3.0f)
    , maxEnergy(3.0f)
    , minEmission(50.0f)
    , maxEmission(50.0f)
    , emitterVelocityScale(0.05f)
    , worldVelocity(0, 0, 0)
    , localVelocity(0, 0, 0)
    , tangentVelocity(0, 0, 0)
    , rndVelocity(0, 0, 0)
    , rndRotation(false)
    , rndAngularVelocity(0.0f)
    , angularVelocity(0.0f)
    , m_EmitterPos(0, 0, 0)
    , m_PrevEmitterPos(0, 0, 0)
    , m_Particles(kMemParticles)
    , m_EmitRemainder(0.0f)
    , m_UseWorldSpace(true)
    , m_Enabled(true)
    , m_Emit(true)
    , m_OneShot(false)
    , m_IsFirstEmit(true)
    , m_ListNode(this)
{
}

ParticleEmitter::~ParticleEmitter()
{
    m_ListNode.RemoveFromList();
}

unsigned ParticleEmitter::GetActiveEmitterCount()
{
    unsigned count = 0;
    for (List<ListNode<ParticleEmitter>>::iterator it = gActiveEmitters.begin(); it != gActiveEmitters.end(); ++it)
        ++count;
    return count;
}

void ParticleEmitter::UpdateAllParticleSystems()
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    if (deltaTime < 0.0001f)
        return;
    // Scripts reached from an update (collision messages) may deactivate or destroy any emitter,
    // the next one too: the traversal walks ids taken beforehand and skips those that left.
    dynamic_array<int> emitters(kMemTempAlloc);
    for (List<ListNode<ParticleEmitter>>::iterator it = gActiveEmitters.begin(); it != gActiveEmitters.end(); ++it)
        emitters.push_back((*it)->GetInstanceID());
    for (int instanceID : emitters)
    {
        if (InstanceIsEmitterInList(instanceID))
            static_cast<ParticleEmitter*>(Object::IDToPointer(instanceID))->UpdateParticleSystem(deltaTime);
    }
}

void ParticleEmitter::UpdateParticleSystem(float deltaTime)
{
    if (!IsActive() || !m_Enabled)
        return;
    m_Info.maxEmitterParticleSize = maxSize;
    m_Info.maxParticleSize = maxSize;
    m_Info.maxEnergy = ClampEnergy(maxEnergy);
    m_Info.useWorldSpace = m_UseWorldSpace;
    m_Info.isEmitting = m_Emit;
    if (m_Emit)
        m_Info.hasEmitted = true;

    Velto::GameObject& gameObject = GetGameObject();
    ParticleAnimator* animator
        = static_cast<ParticleAnimator*>(gameObject.QueryComponentImplementation(kClassIDParticleAnimator));
    if (m_Emit
        && !(
            animator != nullptr && m_OneShot && m_Particles.empty() && animator->WillAutoDestructIfNoParticles(m_Info)))
        TimedEmit(deltaTime);
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_Info, deltaTime);

    if (WorldParticleCollider* collider
        = static_cast<WorldParticleCollider*>(gameObject.QueryComponentImplementation(kClassIDWorldParticleCollider)))
    {
        const int selfID = GetInstanceID();
        collider->UpdateParticleCollider(m_Particles, m_Info, deltaTime);
        // A collision handler may have destroyed this emitter or its game object.
        Object* self = Object::IDToPointer(selfID);
        if (self != this || GetGameObjectPtr() == nullptr)
            return;
    }
    if (ParticleRenderer* renderer
        = static_cast<ParticleRenderer*>(GetGameObject().QueryComponentImplementation(kClassIDParticleRenderer)))
        renderer->UpdateParticleRenderer();
}

void ParticleEmitter::TimedEmit(float deltaTime)
{
    float target;
    if (m_OneShot)
        target = std::min(maxEmission, static_cast<float>(kMaxLegacyParticles)) + 0.5f;
    else
        target = std::min(maxEmission * maxEnergy, static_cast<float>(kMaxLegacyParticles)) + 0.99999994f;
    // A negative or not-a-number target reserves nothing.
    const unsigned capacity = target >= 1.0f ? static_cast<unsigned>(target) : 0u;
    if (m_Particles.capacity() < capacity)
        m_Particles.reserve(capacity);

    float rate = RangedRandom(gEmitterRand, minEmission, maxEmission);
    rate = std::min(rate, static_cast<float>(capacity));

    unsigned count = 0;
    if (!m_OneShot)
    {
        const float accumulated = m_EmitRemainder + rate * deltaTime;
        count = accumulated >= 1.0f ? static_cast<unsigned>(accumulated) : 0u;
        m_EmitRemainder = accumulated - static_cast<float>(count);
    }
    else if (m_Particles.empty())
    {
        const float burst = rate + 0.5f;
        count = burst >= 1.0f ? static_cast<unsigned>(burst) : 0u;
    }
    const unsigned room = capacity > m_Particles.size() ? capacity - m_Particles.size() : 0u;
    count = std::min(count, room);

    if (m_UseWorldSpace)
    {
        m_PrevEmitterPos = m_EmitterPos;
        m_EmitterPos = TransformOf(*this).GetPosition();
    }
    else
    {
        m_PrevEmitterPos = Vector3f(0, 0, 0);
        m_EmitterPos = Vector3f(0, 0, 0);
    }
    if (count > 0)
        Emit(count, CalcInvDeltaTime(deltaTime));
}

void ParticleEmitter::Emit(unsigned count, float invDeltaTime)
{
    if (count == 0)
        return;
    if (m_IsFirstEmit)
    {
        ResetEmitterPos();
        m_IsFirstEmit = false;
    }
    const unsigned oldCount = m_Particles.size();
    const unsigned newCount = std::min(oldCount + std::min(count, kMaxLegacyParticles), kMaxLegacyParticles);
    if (newCount == oldCount)
        return;
    Particle zero = {};
    m_Particles.resize_initialized(newCount, zero);
    Vector3f velocityOffset;
    Matrix3x3f localRotation;
    CalcOffsets(velocityOffset, localRotation, invDeltaTime);
    SetupParticles(m_Particles, velocityOffset, localRotation, static_cast<int>(oldCount));
}

void ParticleEmitter::CalcOffsets(Vector3f& velocityOffset, Matrix3x3f& localRotation, float invDeltaTime)
{
    const Velto::Transform& transform = TransformOf(*this);
    if (m_UseWorldSpace)
    {
        m_EmitterPos = transform.GetPosition();
        QuaternionToMatrix(transform.GetRotation(), localRotation);
        velocityOffset = localRotation.MultiplyVector3(localVelocity) + worldVelocity
            + (m_EmitterPos - m_PrevEmitterPos) * invDeltaTime * emitterVelocityScale;
    }
    else
    {
        localRotation.SetIdentity();
        velocityOffset = localVelocity + transform.InverseTransformDirection(worldVelocity);
    }
}

void ParticleEmitter::InitParticleEnergy(Rand& rand, Particle& particle, float deltaTime) const
{
    const float energy = ClampEnergy(RangedRandom(rand, minEnergy, maxEnergy));
    particle.startEnergy = energy;
    particle.energy = energy + deltaTime + 0.001f;
}

void ParticleEmitter::SetupParticleAppearance(Rand& rand, Particle& particle) const
{
    particle.rotation = rndRotation ? RangedRandom(rand, 0.0f, kLegacyTwoPi) : 0.0f;
    const float spin = angularVelocity + RangedRandom(rand, -rndAngularVelocity, rndAngularVelocity);
    particle.angularVelocity = spin / 360.0f * kLegacyTwoPi;
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = RangedRandom(rand, minSize, maxSize);
}

void ParticleEmitter::Emit(const Vector3f& position, const Vector3f& velocity, float size, float energy,
    const ColorRGBA32& color, float rotation, float angularVelocityDegrees)
{
    if (m_Particles.size() >= kMaxLegacyParticles)
        return;
    Particle& particle = m_Particles.push_back();
    particle.position = position;
    particle.velocity = velocity;
    particle.size = size;
    particle.rotation = rotation * kLegacyDegToRad;
    particle.angularVelocity = angularVelocityDegrees * kLegacyDegToRad;
    particle.energy = energy;
    particle.startEnergy = energy;
    particle.color = color;
    m_Info.aabb.Encapsulate(position);
    UpdateManagerState(IsActive());
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateManagerState(IsActive());
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (m_Emit == emit)
        return;
    m_Emit = emit;
    UpdateManagerState(IsActive());
    if (emit)
        ResetEmitterPos();
}

void ParticleEmitter::ResetEmitterPos()
{
    if (m_UseWorldSpace && GetGameObjectPtr() != nullptr)
        m_EmitterPos = TransformOf(*this).GetPosition();
    else
        m_EmitterPos = Vector3f(0, 0, 0);
    m_PrevEmitterPos = m_EmitterPos;
}

void ParticleEmitter::UpdateManagerState(bool active)
{
    if (active == m_ListNode.IsInList())
        return;
    if (active)
        gActiveEmitters.push_back(m_ListNode);
    else
        m_ListNode.RemoveFromList();
}

void ParticleEmitter::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    m_Info.hasEmitted = false;
    UpdateManagerState(false);
}

void ParticleEmitter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive())
        ResetEmitterPos();
    if (m_OneShot)
        ClearParticles();
    UpdateManagerState(IsActive());
}

bool ParticleEmitter::ReadParticles(SimpleParticle* out, int first, int count) const
{
    if (first < 0 || count < 0
        || static_cast<std::int64_t>(first) + count > static_cast<std::int64_t>(m_Particles.size()))
    {
        ErrorString("Reading out of bounds particles");
        return false;
    }
    const float toDegrees = 0.5f / 3.1415927f * 360.0f;
    for (int i = 0; i < count; ++i)
    {
        const Particle& particle = m_Particles[static_cast<unsigned>(first + i)];
        SimpleParticle& simple = out[i];
        simple.position = particle.position;
        simple.velocity = particle.velocity;
        simple.size = particle.size;
        simple.rotation = particle.rotation * toDegrees;
        simple.angularVelocity = particle.angularVelocity * toDegrees;
        simple.energy = particle.energy;
        simple.startEnergy = particle.startEnergy;
        simple.color = particle.color;
    }
    return true;
}

void ParticleEmitter::WriteParticles(const SimpleParticle* in, unsigned count)
{
    if (count > kMaxLegacyParticles)
    {
        ErrorStringMsg("You are assigning more than %d particles", static_cast<int>(kMaxLegacyParticles));
        count = kMaxLegacyParticles;
    }
    m_Info.aabb.Init();
    m_Particles.resize_uninitialized(count);
    unsigned kept = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const SimpleParticle& simple = in[i];
        Particle& particle = m_Particles[kept];
        particle.position = simple.position;
        m_Info.aabb.Encapsulate(simple.position);
        particle.velocity = simple.velocity;
        particle.size = simple.size;
        particle.rotation = simple.rotation * kLegacyDegToRad;
        particle.angularVelocity = simple.angularVelocity * kLegacyDegToRad;
        particle.energy = simple.energy;
        particle.startEnergy = std::max(simple.startEnergy, simple.energy);
        particle.color = ColorRGBA32(simple.color);
        if (simple.energy > 0.0f)
            ++kept;
    }
    m_Particles.resize_uninitialized(kept);
}
