#pragma once

#include "Platform/PhysicsKit/PxFoundation.h"
#include "Platform/PhysicsKit/PxMeshes.h"
#include "Platform/PhysicsKit/PxScene.h"

// The kit's physics object and its companions: extensions, cooking and the vehicle library.
namespace physx
{
class PxProfileZoneManager;
class PxSerializationRegistry;
class PxJoint;
class PxCloth;
class PxClothFabric;
struct PxClothParticle;

class PxPhysics
{
public:
    void release();
    PxFoundation& getFoundation() const { return *m_Foundation; }
    const PxTolerancesScale& getTolerancesScale() const { return m_Scale; }

    PxScene* createScene(const PxSceneDesc& desc);
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);
    PxMaterial* createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution);
    PxU32 getNbMaterials() const { return static_cast<PxU32>(m_Materials.size()); }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 size, PxU32 start = 0) const;
    // From bytes the cooking wrote; null for anything else, with kit error code 4.
    PxConvexMesh* createConvexMesh(PxInputStream& stream);
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream);
    PxHeightField* createHeightField(const PxHeightFieldDesc& desc);
    // A cloth of the fabric's particles (null when the count differs or the pose is invalid).
    PxCloth* createCloth(
        const PxTransform& globalPose, PxClothFabric& fabric, const PxClothParticle* particles, PxU32 flags);
    // Whether the object is a mesh or height field of this physics object not yet freed.
    bool ownsMeshObject(const PxKitCountedObject* object) const;

    PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale);

    // Kit-internal.
    void ForgetMaterial(PxMaterial& material);
    void ForgetActor(PxRigidActor& actor);
    void ForgetMeshObject(PxKitCountedObject& object);
    std::vector<PxKitCountedObject*> m_MeshObjects;
    // Every actor made and not yet released: what release() still has to free.
    std::vector<PxRigidActor*> m_Actors;
    std::vector<PxMaterial*> m_Materials;
    std::vector<PxScene*> m_Scenes;
    // Every joint made and not yet released; the scenes of their actors simulate them.
    std::vector<PxJoint*> m_Joints;
    // Cloths and fabrics made and not yet released; a fabric goes after its cloths.
    std::vector<PxCloth*> m_Cloths;
    std::vector<PxClothFabric*> m_Fabrics;

private:
    PxFoundation* m_Foundation;
    PxTolerancesScale m_Scale;
};

PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale,
    bool trackOutstandingAllocations = false, PxProfileZoneManager* profileZoneManager = nullptr);
PxPhysics* PxGetPhysics();
// Optional parts of the physics object: they are always present here, so these only record the call.
void PxRegisterArticulations(PxPhysics& physics);
void PxRegisterHeightFields(PxPhysics& physics);
void PxRegisterCloth(PxPhysics& physics);
void PxRegisterParticles(PxPhysics& physics);

bool PxInitExtensions(PxPhysics& physics);
void PxCloseExtensions();
bool PxInitVehicleSDK(PxPhysics& physics, PxSerializationRegistry* registry = nullptr);
void PxCloseVehicleSDK();

struct PxPlatform
{
    enum Enum
    {
        ePC = 0,
        eXENON = 1,
        ePLAYSTATION3 = 2,
        eARM = 3
    };
};

struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& sc)
        : skinWidth(0.025f * sc.length)
        , areaTestEpsilon(0.06f * sc.length * sc.length)
        , scale(sc)
    {
    }
    PxPlatform::Enum targetPlatform = PxPlatform::ePC;
    PxReal skinWidth;
    PxReal areaTestEpsilon;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    PxTolerancesScale scale;
    PxU32 meshPreprocessParams = 0;
    PxReal meshWeldTolerance = 0.0f;
    PxU32 meshCookingHint = 0;
    PxReal meshSizePerformanceTradeOff = 0.55f;
};

class PxCooking
{
public:
    void release();
    const PxCookingParams& getParams() const { return m_Params; }
    void setParams(const PxCookingParams& params);
    // The hull of the finite points (flag eCOMPUTE_CONVEX), at most vertexLimit of them.
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const;
    // The triangles with finite, distinct corners; the rest are dropped and the remap table
    // names each kept triangle's index in the description.
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const;

    explicit PxCooking(const PxCookingParams& params)
        : m_Params(params)
    {
    }

private:
    PxCookingParams m_Params;
};

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);
} // namespace physx
