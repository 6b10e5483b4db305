#include "Modules/Physics/PhysicsManager.h"

#include "Modules/Physics/CharacterController.h"
#include "Modules/Physics/Cloth.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/PhysicsKitCallbacks.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Modules/Physics/PhysicsVehicles.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PxCloth.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include <algorithm>

using namespace physx;

namespace
{
// The kit's process-wide objects: made when the class initialises, released when it is cleaned up.
PxFoundation* s_PhysicsFoundation = nullptr;
PxPhysics* s_PhysicsSDK = nullptr;
PxCooking* s_PhysicsCooking = nullptr;
PxScene* s_PhysicsScene = nullptr;
PxScene* s_ClothingScene = nullptr;
NovodexAllocator s_NovodexAllocator;
ErrorStream s_PhysicsErrorStream;
PhysxJobDispatcher s_PhysxJobDispatcher;
CompletionTask s_CompletionTask;

// Start-up failures of the kit are errors the player reports at start-up.
const int kPhysicsStartupErrorMode = 32785;
const int kMinSolverIterations = 1;
const int kMaxSolverIterations = 100;

// The hooks run only while a manager is loaded: a game without one keeps playing without physics.
void PhysicsFixedUpdateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FixedUpdate();
}

void PhysicsUpdateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->Update();
}

void PhysicsRefreshWhenPausedHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RefreshWhenPaused();
}

void PhysicsSkinnedClothUpdateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->SkinnedClothUpdate();
}

void PhysicsResetInterpolatedTransformsHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolatedTransformPosition();
}

void PhysicsRecreateSceneAfterWorldDestroyed()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RecreateScene();
}

const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
} // namespace

PxMaterial* PhysicsManager::s_HoleMaterial = nullptr;
PxMaterial* PhysicsManager::s_WheelMaterial = nullptr;

PhysicsManager::PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Gravity(kDefaultGravity)
    , m_BounceThreshold(2.0f)
    , m_SleepThreshold(0.005f)
    , m_DefaultContactOffset(0.01f)
    , m_SolverIterationCount(6)
    , m_QueriesHitTriggers(true)
    , m_EnableAdaptiveForce(false)
    , m_LayerCollisionMatrix(kLayerCount, kAllLayersCollide)
    , m_DefaultMaterialObject(nullptr)
    , m_TransformMessageEnabled(true)
    , m_RecordedContactCount(0)
    , m_SimulatedTime(0.0)
    , m_HasRigidbodyClass(Object::ClassIDToRTTI(kClassIDRigidbody) != nullptr)
    , m_Query(VELTO_NEW(Velto::PhysicsQuery, kMemPhysics)())
{
    if (GetDynamicsSDK() == nullptr)
        return;
    SetupDefaultMaterial();
    CreateReports();
    dynamic_array<ClassIDType> colliderClasses(kMemPhysics);
    if (Object::ClassIDToRTTI(kClassIDCollider) != nullptr)
        Object::FindAllDerivedClasses(kClassIDCollider, colliderClasses, true);
    m_ColliderClassIDs.assign(colliderClasses.begin(), colliderClasses.end());
}

PhysicsManager::~PhysicsManager()
{
    VELTO_DELETE(m_Query, kMemPhysics);
}

bool PhysicsManager::Raycast(
    const Ray& ray, float maxDistance, RaycastHit& hit, unsigned mask, QueryTriggerInteraction triggers)
{
    return m_Query->Raycast(ray, maxDistance, hit, mask, triggers);
}

bool PhysicsManager::RaycastTest(const Ray& ray, float maxDistance, unsigned mask, QueryTriggerInteraction triggers)
{
    return m_Query->RaycastTest(ray, maxDistance, mask, triggers);
}

const dynamic_array<RaycastHit, alignof(void*)>& PhysicsManager::RaycastAll(
    const Ray& ray, float maxDistance, unsigned mask, QueryTriggerInteraction triggers)
{
    return m_Query->RaycastAll(ray, maxDistance, mask, triggers);
}

int PhysicsManager::RaycastNonAlloc(const Ray& ray, RaycastHit* results, int capacity, float maxDistance, unsigned mask,
    QueryTriggerInteraction triggers)
{
    return m_Query->RaycastNonAlloc(ray, results, capacity, maxDistance, mask, triggers);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)
IMPLEMENT_OBJECT_CLASS(PhysicsManager)

void PhysicsManager::InitializeClass()
{
    RegisterAllowNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    s_PhysicsFoundation = PxCreateFoundation(PX_PHYSICS_VERSION, s_NovodexAllocator, s_PhysicsErrorStream);
    if (s_PhysicsFoundation == nullptr)
    {
        DebugStringToFile("Couldn't load physics", 0, "", 0, kPhysicsStartupErrorMode);
        return;
    }
    s_PhysicsFoundation->setErrorLevel(kPhysicsKitErrorLevel);
    const PxTolerancesScale scale;
    s_PhysicsSDK = PxCreateBasePhysics(PX_PHYSICS_VERSION, *s_PhysicsFoundation, scale, false, nullptr);
    if (s_PhysicsSDK == nullptr)
    {
        // Nothing later can work without the physics object: set-up ends here, the SDK stays null.
        DebugStringToFile("Couldn't load physics", 0, "", 0, kPhysicsStartupErrorMode);
        return;
    }
    PxRegisterArticulations(*s_PhysicsSDK);
    PxRegisterHeightFields(*s_PhysicsSDK);
    PxRegisterCloth(*s_PhysicsSDK);
    PxRegisterParticles(*s_PhysicsSDK);
    if (!PxInitExtensions(*s_PhysicsSDK))
        DebugStringToFile("PxInitExtensions failed!", 0, "", 0, kPhysicsStartupErrorMode);

    PxCookingParams params(scale);
    params.targetPlatform = PxPlatform::eARM;
    params.skinWidth = 0.025f * scale.length;
    params.areaTestEpsilon = 0.06f * scale.length * scale.length;
    params.suppressTriangleMeshRemapTable = false;
    params.buildTriangleAdjacencies = false;
    params.meshPreprocessParams = 0;
    params.meshWeldTolerance = 0.0f;
    params.meshCookingHint = 0;
    params.meshSizePerformanceTradeOff = 0.55f;
    s_PhysicsCooking = PxCreateCooking(PX_PHYSICS_VERSION, *s_PhysicsFoundation, params);
    PxInitVehicleSDK(*s_PhysicsSDK, nullptr);
    CreateDynamicsScene(false);
    PhysXRaycast::InitializeClass();

    gPlayerLoopCallbacks.slots[kPlayerLoopPhysicsFixedUpdate] = &PhysicsFixedUpdateHook;
    gPlayerLoopCallbacks.slots[kPlayerLoopPhysicsUpdate] = &PhysicsUpdateHook;
    gPlayerLoopCallbacks.slots[kPlayerLoopPhysicsRefreshWhilePaused] = &PhysicsRefreshWhenPausedHook;
    gPlayerLoopCallbacks.slots[kPlayerLoopPhysicsSkinnedClothUpdate] = &PhysicsSkinnedClothUpdateHook;
    gPlayerLoopCallbacks.slots[kPlayerLoopPhysicsResetInterpolatedTransforms] = &PhysicsResetInterpolatedTransformsHook;
    GlobalCallbacks::Get().worldObjectsDestroyed.Register(&PhysicsRecreateSceneAfterWorldDestroyed);
}

void PhysicsManager::CleanupClass()
{
    PhysXRaycast::CleanupClass();
    GlobalCallbacks::Get().worldObjectsDestroyed.Unregister(&PhysicsRecreateSceneAfterWorldDestroyed);
    for (int slot = kPlayerLoopPhysicsFixedUpdate; slot <= kPlayerLoopPhysicsResetInterpolatedTransforms; ++slot)
        gPlayerLoopCallbacks.slots[slot] = nullptr;
    if (s_PhysicsSDK != nullptr)
    {
        if (s_PhysicsScene != nullptr)
            s_PhysicsScene->setSimulationEventCallback(nullptr);
        CleanupDynamicsScene();
        ReleaseClothingScene();
        // Materials outlive the kit; none may keep a kit material the kit is about to free.
        std::vector<PhysicMaterial*> materials;
        ReleasePxMaterials(materials);
        if (s_PhysicsCooking != nullptr)
            s_PhysicsCooking->release();
        PxCloseExtensions();
        PxCloseVehicleSDK();
        s_PhysicsSDK->release();
    }
    s_HoleMaterial = nullptr;
    s_WheelMaterial = nullptr;
    s_PhysicsCooking = nullptr;
    s_PhysicsSDK = nullptr;
    if (s_PhysicsFoundation != nullptr)
        s_PhysicsFoundation->release();
    s_PhysicsFoundation = nullptr;
}

void PhysicsManager::CreateDynamicsScene(bool adaptiveForce)
{
    PxSceneDesc desc(s_PhysicsSDK->getTolerancesScale());
    desc.gravity = ToPxVec3(kDefaultGravity);
    if (desc.cpuDispatcher == nullptr)
        desc.cpuDispatcher = &s_PhysxJobDispatcher;
    if (desc.filterShader == nullptr)
        desc.filterShader = &SimulationFilterShader;
    desc.flags |= PxSceneFlag::eENABLE_CCD;
    if (adaptiveForce)
        desc.flags |= PxSceneFlag::eADAPTIVE_FORCE;
    s_PhysicsScene = s_PhysicsSDK->createScene(desc);
    if (s_PhysicsScene == nullptr)
        return;
    PhysicsVehicles::CreateRegistry();
    s_PhysicsScene->setGravity(ToPxVec3(kDefaultGravity));
    if (s_HoleMaterial != nullptr)
    {
        s_HoleMaterial->setStaticFriction(1.0f);
        s_HoleMaterial->setDynamicFriction(1.0f);
        s_HoleMaterial->setRestitution(0.01f);
    }
    else
        s_HoleMaterial = s_PhysicsSDK->createMaterial(1.0f, 1.0f, 0.01f);
    if (s_WheelMaterial != nullptr)
    {
        s_WheelMaterial->setStaticFriction(0.0f);
        s_WheelMaterial->setDynamicFriction(0.0f);
        s_WheelMaterial->setRestitution(1.0f);
    }
    else
        s_WheelMaterial = s_PhysicsSDK->createMaterial(0.0f, 0.0f, 1.0f);
    if (s_WheelMaterial != nullptr)
        s_WheelMaterial->setFlag(PxMaterialFlag::eDISABLE_FRICTION, true);
}

void PhysicsManager::CleanupDynamicsScene()
{
    // Controllers' actors live in the scene: their manager goes first.
    CleanupControllerManager();
    PhysicsVehicles::CleanupRegistry();
    if (s_PhysicsScene != nullptr)
        s_PhysicsScene->release();
    s_PhysicsScene = nullptr;
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (GetDynamicsSDK() == nullptr || s_PhysicsScene == nullptr)
        return;
    s_PhysicsScene->setGravity(ToPxVec3(m_Gravity));
    s_PhysicsScene->setBounceThresholdVelocity(m_BounceThreshold);
    if (GetManagerPtrFromContext(kPhysicsManager) == this)
        SetupDefaultMaterial();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (GetDynamicsSDK() == nullptr)
        return;
    m_Gravity = kDefaultGravity;
    m_BounceThreshold = 2.0f;
    m_LayerCollisionMatrix.assign(kLayerCount, kAllLayersCollide);
    m_SolverIterationCount = 6;
    m_TriggerStayStates.Clear();
    m_TriggerEnterCache.Clear();
}

void PhysicsManager::MainThreadCleanup()
{
    // The records and nodes belong to the bodies: they are only unlinked.
    while (!m_InterpolatedBodies.empty())
        m_InterpolatedBodies.begin()->RemoveFromList();
    for (List<ListNode<Rigidbody>>& bodies : m_SortedBodies)
        while (!bodies.empty())
            bodies.begin()->RemoveFromList();
    m_SetupErrors.clear();
    CleanupReports();
    Super::MainThreadCleanup();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    if (gravity == m_Gravity)
        return;
    m_Gravity = gravity;
    if (GetDynamicsSDK() == nullptr || s_PhysicsScene == nullptr)
        return;
    s_PhysicsScene->setGravity(ToPxVec3(gravity));
    if (s_ClothingScene != nullptr)
        s_ClothingScene->setGravity(ToPxVec3(gravity));
    WakeUpScene();
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    if (GetDynamicsSDK() == nullptr || threshold == m_BounceThreshold)
        return;
    m_BounceThreshold = threshold;
    if (s_PhysicsScene != nullptr)
        s_PhysicsScene->setBounceThresholdVelocity(threshold);
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (GetDynamicsSDK() == nullptr)
        return;
    if (offset <= 0.0f)
    {
        DebugStringToFile("The default contact offset must be greater than zero", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetSleepThreshold(float threshold)
{
    if (GetDynamicsSDK() != nullptr)
        m_SleepThreshold = threshold;
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    if (GetDynamicsSDK() != nullptr)
        m_SolverIterationCount = std::min(std::max(count, kMinSolverIterations), kMaxSolverIterations);
}

PxMaterial* PhysicsManager::GetDefaultPxMaterial()
{
    if (GetDynamicsSDK() == nullptr)
        return nullptr;
    PxMaterial* material = nullptr;
    GetDynamicsSDK()->getMaterials(&material, 1);
    return material;
}

void PhysicsManager::SetupDefaultMaterial()
{
    m_DefaultMaterialObject = dynamic_pptr_cast<PhysicMaterial>(InstanceIDToObject(m_DefaultMaterial.GetInstanceID()));
    if (m_DefaultMaterialObject != nullptr)
    {
        m_DefaultMaterialObject->CopyMaterialToDefault();
        return;
    }
    PxMaterial* material = GetDefaultPxMaterial();
    if (material == nullptr)
        return;
    material->setDynamicFriction(0.6f);
    material->setStaticFriction(0.6f);
    material->setRestitution(0.0f);
}

void PhysicsManager::ReleasePxMaterials(std::vector<PhysicMaterial*>& materials)
{
    materials.clear();
    if (Object::ClassIDToRTTI(kClassIDPhysicMaterial) == nullptr)
        return;
    dynamic_array<Object*> found(kMemPhysics);
    Object::FindObjectsOfType(kClassIDPhysicMaterial, found);
    for (Object* object : found)
    {
        if (PhysicMaterial* material = dynamic_pptr_cast<PhysicMaterial>(object))
        {
            material->ReleasePxMaterial();
            materials.push_back(material);
        }
    }
}

void PhysicsManager::WakeUpScene()
{
    for (List<ListNode<Rigidbody>>& bodies : m_SortedBodies)
        for (List<ListNode<Rigidbody>>::iterator it = bodies.begin(); it != bodies.end(); ++it)
            if (PxRigidDynamic* actor = (*it)->GetActor())
                actor->wakeUp();
}

void PhysicsManager::CreateReports()
{
    CleanupReports();
    if (s_PhysicsScene != nullptr)
        s_PhysicsScene->setSimulationEventCallback(this);
}

void PhysicsManager::CleanupReports()
{
    if (s_PhysicsScene != nullptr && s_PhysicsScene->getSimulationEventCallback() == this)
        s_PhysicsScene->setSimulationEventCallback(nullptr);
}

void PhysicsManager::RecreateScene()
{
    if (GetDynamicsSDK() == nullptr || s_PhysicsScene == nullptr)
        return;
    m_TriggerStayStates.Clear();
    m_TriggerEnterCache.Clear();
    s_PhysicsScene->fetchResults(true);
    if (s_PhysicsScene->getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC) != 0
        || s_PhysicsScene->getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC) != 0)
        return;
    std::vector<PhysicMaterial*> materials;
    ReleasePxMaterials(materials);
    CleanupReports();
    CleanupDynamicsScene();
    CreateDynamicsScene(m_EnableAdaptiveForce);
    CreateReports();
    for (PhysicMaterial* material : materials)
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
    AwakeFromLoad(kDefaultAwakeFromLoad);
}

void PhysicsManager::FixedUpdate()
{
    LogSetupErrors();
    const TimeManager* time = GetTimeManagerPtr();
    if (GetDynamicsSDK() == nullptr || s_PhysicsScene == nullptr || time == nullptr)
        return;
    const float dt = time->GetFixedDeltaTime();
    for (InterpolationList::iterator it = m_InterpolatedBodies.begin(); it != m_InterpolatedBodies.end(); ++it)
    {
        RigidbodyInterpolationInfo& info = **it;
        info.disabled = false;
        PxRigidDynamic* actor = info.body->GetActor();
        if (info.body->GetInterpolation() == 1 && actor != nullptr)
        {
            const PxTransform pose = actor->getGlobalPose();
            info.position = ToVector3f(pose.p);
            info.rotation = ToQuaternionf(pose.q);
        }
    }
    PhysicsVehicles::UpdateVehicles(dt);
    // Kit tasks run inline on the engine's jobs, so the step is done when the reference goes.
    s_CompletionTask.Prepare(*s_PhysicsScene->getTaskManager());
    s_PhysicsScene->simulate(dt, &s_CompletionTask, nullptr, 0, true);
    s_CompletionTask.removeReference();
    while (!s_CompletionTask.IsDone())
    {
        if (!ExecuteOneJobQueueJob())
            break;
    }
    s_PhysicsScene->fetchResults(true);
    m_SimulatedTime += dt;
    // Colliders do not react to the poses the step writes back.
    SetTransformMessageEnabled(false);
    WritePosesBack();
    SetTransformMessageEnabled(true);
    ProcessRecordedReports();
    ExecuteDeferredTriggerErase();
}

PhysicsManager* GetPhysicsManagerPtr()
{
    Object* manager = GetManagerFromContext(kPhysicsManager);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDPhysicsManager) ? static_cast<PhysicsManager*>(manager)
                                                                                : nullptr;
}

PhysicsManager& GetPhysicsManager()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Assert(manager != nullptr);
    return *manager;
}

PxPhysics* GetDynamicsSDK()
{
    return s_PhysicsSDK;
}

PxScene* PhysicsManager::GetClothingScene()
{
    if (s_ClothingScene != nullptr || s_PhysicsSDK == nullptr)
        return s_ClothingScene;
    PxSceneDesc desc(s_PhysicsSDK->getTolerancesScale());
    desc.cpuDispatcher = &s_PhysxJobDispatcher;
    desc.filterShader = &PxDefaultSimulationFilterShader;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    desc.gravity = ToPxVec3(manager != nullptr ? manager->GetGravity() : kDefaultGravity);
    s_ClothingScene = s_PhysicsSDK->createScene(desc);
    return s_ClothingScene;
}

PxScene* PhysicsManager::GetClothingSceneIfCreated()
{
    return s_ClothingScene;
}

void PhysicsManager::ReleaseClothingScene()
{
    if (s_ClothingScene != nullptr && s_PhysicsSDK != nullptr)
        s_ClothingScene->release();
    s_ClothingScene = nullptr;
}

void PhysicsManager::SimulateClothingScene(PxScene& scene)
{
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (IsWorldPlaying() && dt > 0.0f)
    {
        CompletionTask completion;
        completion.Prepare(*scene.getTaskManager());
        scene.simulate(dt, &completion, nullptr, 0, true);
        completion.removeReference();
        while (!completion.IsDone())
        {
            if (!ExecuteOneJobQueueJob())
                break;
        }
    }
    scene.fetchResults(true);
    const PxU32 count = scene.getNbActors(PxActorTypeSelectionFlag::eCLOTH);
    std::vector<PxCloth*> cloths(count);
    if (count != 0)
        scene.getActors(PxActorTypeSelectionFlag::eCLOTH, cloths.data(), count);
    for (PxCloth* cloth : cloths)
    {
        if (cloth->userData != nullptr)
            static_cast<Velto::Cloth*>(cloth->userData)->ReadBackSkinnedBuffers();
    }
}

PxScene* GetDynamicsScene()
{
    return s_PhysicsScene;
}

PxCooking* GetCooking()
{
    return s_PhysicsCooking;
}

void RegisterClass_PhysicsManager()
{
    Object::RegisterInitializeClassCallback(kClassIDPhysicsManager, &PhysicsManager::RegisterClass,
        &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass);
}
