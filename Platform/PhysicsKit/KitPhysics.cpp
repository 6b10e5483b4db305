#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxCloth.h"
#include "Platform/PhysicsKit/PxJoint.h"
#include "Platform/PhysicsKit/PxPhysics.h"

#include <algorithm>

namespace physx
{
namespace
{
PxPhysics* s_KitPhysics = nullptr;
bool s_KitRefuseNextPhysics = false;
bool s_KitExtensionsOpen = false;
bool s_KitVehiclesOpen = false;
} // namespace

void PxKitRefuseNextPhysics()
{
    s_KitRefuseNextPhysics = true;
}

PxPhysics::PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale)
    : m_Foundation(&foundation)
    , m_Scale(scale)
{
}

PxPhysics* PxCreateBasePhysics(
    PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool, PxProfileZoneManager*)
{
    KIT_RECORD("PxCreateBasePhysics", 0,
        KitJoin({ KitHex(version), KitText(scale.length), KitText(scale.mass), KitText(scale.speed) }));
    const bool refused = s_KitRefuseNextPhysics;
    s_KitRefuseNextPhysics = false;
    if (refused || version != PX_PHYSICS_VERSION || s_KitPhysics != nullptr || &foundation != PxGetFoundation())
        return nullptr;
    s_KitPhysics = KitNew<PxPhysics>("PxPhysics", foundation, scale);
    return s_KitPhysics;
}

PxPhysics* PxGetPhysics()
{
    return s_KitPhysics;
}

void PxPhysics::release()
{
    KIT_RECORD("PxPhysics::release", 0);
    while (!m_Joints.empty())
        m_Joints.back()->release();
    while (!m_Cloths.empty())
        m_Cloths.back()->release();
    while (!m_Fabrics.empty())
        m_Fabrics.back()->release();
    while (!m_Scenes.empty())
        m_Scenes.back()->release();
    while (!m_Actors.empty())
        m_Actors.back()->release();
    while (!m_Materials.empty())
        m_Materials.back()->release();
    // Meshes and height fields go with the physics object, whoever still counts them.
    while (!m_MeshObjects.empty())
    {
        PxKitCountedObject* object = m_MeshObjects.back();
        m_MeshObjects.pop_back();
        KitDelete(object);
    }
    s_KitPhysics = nullptr;
    KitDelete(this);
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    KIT_RECORD("PxPhysics::createScene", 0, KitJoin({ KitText(desc.gravity), KitHex(desc.flags) }));
    if (!desc.isValid())
    {
        PX_KIT_INVALID_PARAMETER("PxPhysics::createScene: the scene description is invalid");
        return nullptr;
    }
    PxScene* scene = KitNew<PxScene>("PxScene", *this, desc);
    if (scene != nullptr)
        m_Scenes.push_back(scene);
    return scene;
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        PX_KIT_INVALID_PARAMETER("PxPhysics::createRigidStatic: invalid pose");
        return nullptr;
    }
    PxRigidStatic* actor = KitNew<PxRigidStatic>("PxRigidStatic", *this, pose);
    if (actor != nullptr)
        m_Actors.push_back(actor);
    return actor;
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        PX_KIT_INVALID_PARAMETER("PxPhysics::createRigidDynamic: invalid pose");
        return nullptr;
    }
    PxRigidDynamic* actor = KitNew<PxRigidDynamic>("PxRigidDynamic", *this, pose);
    if (actor != nullptr)
        m_Actors.push_back(actor);
    return actor;
}

PxMaterial* PxPhysics::createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
{
    if (!PxIsFinite(staticFriction) || !PxIsFinite(dynamicFriction) || !PxIsFinite(restitution))
    {
        PX_KIT_INVALID_PARAMETER("PxPhysics::createMaterial: values must be finite");
        return nullptr;
    }
    PxMaterial* material = KitNew<PxMaterial>("PxMaterial", *this, staticFriction, dynamicFriction, restitution);
    if (material != nullptr)
        m_Materials.push_back(material);
    return material;
}

PxU32 PxPhysics::getMaterials(PxMaterial** buffer, PxU32 size, PxU32 start) const
{
    KIT_RECORD("PxPhysics::getMaterials", 0, KitText(static_cast<PxReal>(size)));
    PxU32 written = 0;
    for (PxU32 i = start; i < m_Materials.size() && written < size; ++i)
        buffer[written++] = m_Materials[i];
    return written;
}

void PxPhysics::ForgetActor(PxRigidActor& actor)
{
    KitEraseFromList(m_Actors, &actor);
    for (PxJoint* joint : m_Joints)
        joint->ForgetActor(actor);
}

void PxPhysics::ForgetMaterial(PxMaterial& material)
{
    m_Materials.erase(std::remove(m_Materials.begin(), m_Materials.end(), &material), m_Materials.end());
}

void PxRegisterArticulations(PxPhysics&)
{
    KIT_RECORD("PxRegisterArticulations", 0);
}

void PxRegisterHeightFields(PxPhysics&)
{
    KIT_RECORD("PxRegisterHeightFields", 0);
}

void PxRegisterCloth(PxPhysics&)
{
    KIT_RECORD("PxRegisterCloth", 0);
}

void PxRegisterParticles(PxPhysics&)
{
    KIT_RECORD("PxRegisterParticles", 0);
}

bool PxInitExtensions(PxPhysics& physics)
{
    KIT_RECORD("PxInitExtensions", 0);
    s_KitExtensionsOpen = &physics == s_KitPhysics;
    return s_KitExtensionsOpen;
}

void PxCloseExtensions()
{
    KIT_RECORD("PxCloseExtensions", 0);
    s_KitExtensionsOpen = false;
}

bool PxInitVehicleSDK(PxPhysics& physics, PxSerializationRegistry*)
{
    KIT_RECORD("PxInitVehicleSDK", 0);
    s_KitVehiclesOpen = &physics == s_KitPhysics;
    return s_KitVehiclesOpen;
}

void PxCloseVehicleSDK()
{
    KIT_RECORD("PxCloseVehicleSDK", 0);
    s_KitVehiclesOpen = false;
}

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params)
{
    KIT_RECORD("PxCreateCooking", 0,
        KitJoin({ KitHex(version), KitText(static_cast<PxReal>(params.targetPlatform)), KitText(params.skinWidth),
            KitText(params.areaTestEpsilon), KitText(params.meshSizePerformanceTradeOff) }));
    if (version != PX_PHYSICS_VERSION || &foundation != PxGetFoundation())
        return nullptr;
    return KitNew<PxCooking>("PxCooking", params);
}

void PxCooking::setParams(const PxCookingParams& params)
{
    KIT_RECORD("PxCooking::setParams", 0);
    m_Params = params;
}

void PxCooking::release()
{
    KIT_RECORD("PxCooking::release", 0);
    KitDelete(this);
}

void PxLightCpuTask::setContinuation(PxTaskManager& manager, PxBaseTask* continuation)
{
    m_TaskManager = &manager;
    m_Continuation = continuation;
    m_RefCount = 1;
    if (continuation != nullptr)
        continuation->addReference();
}

void PxLightCpuTask::removeReference()
{
    if (--m_RefCount == 0 && m_TaskManager != nullptr && m_TaskManager->getCpuDispatcher() != nullptr)
        m_TaskManager->getCpuDispatcher()->submitTask(*this);
}

void PxLightCpuTask::release()
{
    if (m_Continuation != nullptr)
        m_Continuation->removeReference();
}
} // namespace physx
