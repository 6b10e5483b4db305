#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/PlaneColliderCache.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Mono/SerializationFieldFunctions.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstddef>

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
namespace Velto
{
class Transform;
}

enum ParticleSystemCollisionType
{
    kCollisionPlanes = 0,
    kCollisionWorld = 1
};

// Collisions with up to six planes or with the physics world (swept spheres through the 3D or 2D
// physics module's batch query). Lower qualities reuse planes from a cache and trace only a rotating
// window of particles each step, as many as the ray budget allows.
class CollisionModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "CollisionModule"; }
    enum
    {
        kMaxNumPrimitives = 6,
        // Each world query holds this many colliders' records; far more than a scene of a TV game has.
        kMaxStoredCollisionShapes = 65536
    };

    CollisionModule()
        : ParticleSystemModule(false)
    {
        dampen.SetScalar(0.0f);
        bounce.SetScalar(1.0f);
        energyLossOnCollision.SetScalar(0.0f);
        collidesWith.m_Bits = 0xFFFFFFFFu;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxNumPrimitives]
            = { "plane0", "plane1", "plane2", "plane3", "plane4", "plane5" };
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        for (int i = 0; i < kMaxNumPrimitives; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "m_Dampen");
        transfer.Transfer(bounce, "m_Bounce");
        transfer.Transfer(energyLossOnCollision, "m_EnergyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(radiusScale, "radiusScale");
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
        transfer.Transfer(interiorCollisions, "interiorCollisions");
        transfer.Align();
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            // Old data kept the three responses as plain floats after the fields above.
            float oldDampen = dampen.GetScalar(), oldBounce = bounce.GetScalar();
            float oldEnergyLoss = energyLossOnCollision.GetScalar();
            transfer.Transfer(oldDampen, "dampen");
            transfer.Transfer(oldBounce, "bounce");
            transfer.Transfer(oldEnergyLoss, "energyLossOnCollision");
            dampen.SetScalar(oldDampen);
            bounce.SetScalar(oldBounce);
            energyLossOnCollision.SetScalar(oldEnergyLoss);
        }
    }

    void ResetSeed(std::uint32_t seed) { random.SetSeed(seed); }
    void CheckConsistency();
    // Planes mode: the resolving plane transforms as world planes in the state.
    void Allocate(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const;
    // Planes mode in local simulation: the planes carried into local space.
    void Cache(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const;
    static void FreeCache(ParticleSystemState& state);
    // Collides particles from .. count - 1 over a step of dt; may kill particles.
    void Update(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
        ParticleSystemParticles& particles, std::size_t from, float dt);
    static Vector3f ReflectVector(const Vector3f& v, const Vector3f& n) { return v - n * (2.0f * Dot(v, n)); }
    const PlaneColliderCache_dense_hashmap& GetPlaneCache() const { return m_PlaneCache; }

    int type = kCollisionPlanes;
    int collisionMode = 0;
    PPtr<Velto::Transform> planes[kMaxNumPrimitives];
    MinMaxCurve dampen;
    MinMaxCurve bounce;
    MinMaxCurve energyLossOnCollision;
    float minKillSpeed = 0.0f;
    float radiusScale = 1.0f;
    BitField collidesWith;
    int maxCollisionShapes = 256;
    int quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    bool collidesWithDynamic = true;
    bool interiorCollisions = true;
    Rand random;

private:
    PlaneColliderCache_dense_hashmap m_PlaneCache;
};
