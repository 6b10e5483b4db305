#include "Modules/ParticlesLegacy/WorldParticleCollider.h"

#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Interfaces/RaycastHit.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

IMPLEMENT_OBJECT_CLASS(WorldParticleCollider)
IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

namespace
{
void SendParticleCollisionTo(Velto::GameObject& receiver, Velto::GameObject& argument)
{
    MessageData data;
    data.SetData(static_cast<Object*>(&argument), kClassIDGameObject);
    receiver.SendMessageAny(kParticleCollisionEvent, data);
}

Vector3f Reflect(const Vector3f& v, const Vector3f& n)
{
    return v - n * (2.0f * Dot(n, v));
}
} // namespace

void RegisterClass_WorldParticleCollider()
{
    Object::RegisterInitializeClassCallback(
        kClassIDWorldParticleCollider, &WorldParticleCollider::RegisterClass, nullptr, nullptr, nullptr);
}

WorldParticleCollider::WorldParticleCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    Reset();
}

void WorldParticleCollider::Reset()
{
    Super::Reset();
    m_MinKillVelocity = 0.0f;
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith.m_Bits = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
}

void WorldParticleCollider::UpdateParticleCollider(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime)
{
    IRaycast* raycast = GetRaycastInterface();
    if (raycast == nullptr)
        return;
    const bool world = info.useWorldSpace;
    const Matrix4x4f matrix = world ? Matrix4x4f(Matrix4x4f::kIdentity)
                                    : GetGameObject().QueryComponentTransform()->GetLocalToWorldMatrixNoScale();
    const Matrix3x3f rotation(matrix);
    const float minKillSquared = m_MinKillVelocity * m_MinKillVelocity;
    // A collision handler may destroy this component, the emitter that owns the array, or change
    // the array; both ids are checked and the count re-read after every message.
    const int selfID = GetInstanceID();
    Object* owner = GetGameObject().QueryComponentImplementation(kClassIDParticleEmitter);
    const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;

    unsigned i = 0;
    while (i < particles.size())
    {
        const Particle& particle = particles[i];
        const Vector3f step
            = world ? particle.velocity * deltaTime : rotation.MultiplyVector3(particle.velocity * deltaTime);
        const Vector3f origin = (world ? particle.position : matrix.MultiplyPoint3(particle.position)) - step;
        const float length = Magnitude(step);
        if (length < 0.00001f)
        {
            ++i;
            continue;
        }
        RaycastHit hit;
        const Ray ray(origin, step / length);
        if (!raycast->Raycast(ray, length + particle.size * 0.5f, static_cast<int>(m_CollidesWith.m_Bits),
                kQueryTriggerInteractionUseGlobal, hit))
        {
            ++i;
            continue;
        }
        const Vector3f worldVelocity = world ? particle.velocity : rotation.MultiplyVector3(particle.velocity);
        const Vector3f newVelocity = Reflect(worldVelocity * m_BounceFactor, hit.m_HitNormal);
        const Vector3f newPosition = hit.m_HitPoint + hit.m_HitNormal * (particle.size * 0.51f);
        {
            Particle& bounced = particles[i];
            bounced.position = world ? newPosition : matrix.InverseMultiplyPoint3Affine(newPosition);
            bounced.velocity = world ? newVelocity : rotation.MultiplyVector3Transpose(newVelocity);
        }
        if (m_SendCollisionMessage)
        {
            Velto::GameObject* other = raycast->GetGameObjectForRaycastHit(hit);
            if (other != nullptr)
            {
                const int otherID = other->GetInstanceID();
                SendParticleCollisionTo(GetGameObject(), *other);
                Object* stillOther = Object::IDToPointer(otherID);
                if (stillOther != nullptr && Object::IDToPointer(selfID) == this)
                    SendParticleCollisionTo(*static_cast<Velto::GameObject*>(stillOther), GetGameObject());
            }
            if (Object::IDToPointer(selfID) != this || (ownerID != 0 && Object::IDToPointer(ownerID) == nullptr)
                || GetGameObjectPtr() == nullptr)
                return;
            if (i >= particles.size())
                return;
        }
        Particle& bounced = particles[i];
        bounced.energy -= m_CollisionEnergyLoss;
        if (bounced.energy <= 0.0f || SqrMagnitude(bounced.velocity) < minKillSquared)
        {
            KillParticle(particles, i);
            continue;
        }
        info.aabb.Encapsulate(bounced.position);
        ++i;
    }
}
