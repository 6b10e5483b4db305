#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Mono/SerializationFieldFunctions.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

namespace Velto
{
class Transform;
}

enum ParticleSystemCollisionType
{
    kCollisionPlanes = 0,
    kCollisionWorld = 1
};

// Collisions with planes or the physics world. Its tracing comes with the modules' issue; the
// scheduler already reads its type, quality and messages flag for the ray budgets.
class CollisionModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "CollisionModule"; }
    enum
    {
        kMaxNumPrimitives = 6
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
    }

    void ResetSeed(std::uint32_t seed) { random.SetSeed(seed); }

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
};
