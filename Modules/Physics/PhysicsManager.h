#pragma once

#include "Modules/Physics/PhysicsReports.h"
#include "Platform/PhysicsKit/PxPhysics.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <string>
#include <vector>

class PhysicMaterial;
class SkinnedMeshRenderer;
class Collider;
class Rigidbody;
class Ray;
struct RaycastHit;
enum QueryTriggerInteraction : int;
template<typename T, size_t Alignment>
class dynamic_array;
namespace Velto
{
class PhysicsQuery;
}
struct RigidbodyInterpolationInfo;

// The stored type name of material references, known here without the material class.
struct PhysicMaterialReferenceName
{
    static const char* GetClassStringStatic() { return "PhysicMaterial"; }
};
template<>
struct SerializeTraits<PPtr<PhysicMaterial>>
    : SerializeTraitsForReference<PPtr<PhysicMaterial>, PhysicMaterialReferenceName>
{
};

// The 3D physics settings (context slot 9). The kit's process-wide objects, its one scene and the
// callbacks handed to it are made when the class initialises and released when it is cleaned
// up; the manager object only pushes its settings into that scene. Every operation that touches
// the kit does nothing when the kit did not load.
struct MessageIdentifier;

class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager)

    PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Settings.
    void SetGravity(const Vector3f& gravity);
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetBounceThreshold(float threshold);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    void SetDefaultContactOffset(float offset);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    void SetSleepThreshold(float threshold);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    // Legacy settings without effect.
    void SetSleepVelocity(float) { }
    float GetSleepVelocity() const { return 0.0f; }
    void SetSleepAngularVelocity(float) { }
    float GetSleepAngularVelocity() const { return 0.0f; }
    // There is no visual debugger connection.
    void CreatePvdConnection() { }
    void ReleasePvdConnection() { }
    bool GetPvdConnectionEnabled() const { return false; }
    bool GetPvdVisualizeConstraints() const { return false; }
    const std::vector<unsigned>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    double GetSimulatedTime() const { return m_SimulatedTime; }

    static physx::PxMaterial* GetDefaultPxMaterial();
    void SetupDefaultMaterial();
    PhysicMaterial* GetDefaultMaterialObject() const { return m_DefaultMaterialObject; }
    void SetDefaultMaterial(PPtr<PhysicMaterial> material)
    {
        m_DefaultMaterial = material;
        SetupDefaultMaterial();
    }
    // Every loaded physic material releases its kit material; the array receives them.
    static void ReleasePxMaterials(std::vector<PhysicMaterial*>& materials);
    // Every body in the scene is woken.
    void WakeUpScene();
    // After the world's objects were destroyed: a scene left without actors is made anew.
    void RecreateScene();
    void CreateReports();
    void CleanupReports();

    // Layer rules: bit b of word a set means layers a and b collide; kept symmetric. Layers
    // outside 0..31 are refused with an error (and read as not ignored).
    void IgnoreCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreCollision(int layer1, int layer2) const;

    // Pair rule: both colliders' ignore lists, kept in step, with their actors filtered afresh.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    // Both data name colliders and the first ignores the second.
    static bool GetIgnoreCollision(const physx::PxFilterData* data0, const physx::PxFilterData* data1);

    // Scene queries, as the manager's query object runs them.
    Velto::PhysicsQuery& GetPhysicsQuery() { return *m_Query; }
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, unsigned mask, QueryTriggerInteraction triggers);
    bool RaycastTest(const Ray& ray, float maxDistance, unsigned mask, QueryTriggerInteraction triggers);
    const dynamic_array<RaycastHit, alignof(void*)>& RaycastAll(
        const Ray& ray, float maxDistance, unsigned mask, QueryTriggerInteraction triggers);
    int RaycastNonAlloc(const Ray& ray, RaycastHit* results, int capacity, float maxDistance, unsigned mask,
        QueryTriggerInteraction triggers);

    // The player loop's hooks (slots 2 to 6).
    void FixedUpdate();
    void Update();
    void RefreshWhenPaused() { }
    // The clothing scene's frame: skin the renderers with cloth, step, hand the results back.
    void SkinnedClothUpdate();
    void UpdateCloths();
    void SimulateClothingScene(physx::PxScene& scene);
    void FinishUpdatingCloths();
    // The scene cloths simulate in, made on first use with the physics gravity; null without
    // the kit. Released by the clothing step that finds it empty and with the kit.
    static physx::PxScene* GetClothingScene();
    static physx::PxScene* GetClothingSceneIfCreated();
    static void ReleaseClothingScene();
    void ResetInterpolatedTransformPosition();

    // Whether "OnTransformChanged" reaches the collider classes; off while poses are written back.
    void SetTransformMessageEnabled(bool enabled);
    bool GetTransformMessageEnabled() const { return m_TransformMessageEnabled; }

    // Bodies in the scene by transform depth (clamped to 63), walked parent-first.
    static constexpr int kMaxSortedDepth = 64;
    void AddBody(int depth, ListNode<Rigidbody>& node);
    typedef List<ListNode<RigidbodyInterpolationInfo>> InterpolationList;
    InterpolationList& GetInterpolatedBodies() { return m_InterpolatedBodies; }
    // A collider that could not be made: logged by the next fixed step.
    void AddSetupError(const char* message, const Object* object);
    void RemoveSetupErrorsOf(int instanceID);

    // Reports: recorded while a step's results are fetched, delivered at its end.
    void ProcessRecordedReports();
    void ExecuteDeferredTriggerErase();
    void AddToTriggerStayStatesIfRequired(const Collider* collider);
    void AddToTriggerStayStatesIfRequired(const Rigidbody* body);
    void RemoveFromTriggerEnterCacheIfRequired(const Collider* collider);
    void RemoveFromTriggerEnterCacheIfRequired(const Rigidbody* body);
    TriggerStayStates& GetTriggerStayStates() { return m_TriggerStayStates; }
    TriggerStayStates& GetTriggerEnterCache() { return m_TriggerEnterCache; }

    // The kit's reports; recorded during the fetch of a step's results.
    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override;
    void onWake(physx::PxActor**, physx::PxU32) override { }
    void onSleep(physx::PxActor**, physx::PxU32) override { }
    void onContact(
        const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count) override;
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;

    static constexpr int kLayerCount = 32;
    static constexpr unsigned kAllLayersCollide = 0xFFFFFFFFu;
    // Fields shown in the editor's simple view.
    static constexpr TransferMetaFlags kSimpleEditorFlag = 2048;
    static physx::PxMaterial* s_HoleMaterial;
    static physx::PxMaterial* s_WheelMaterial;

private:
    static void CreateDynamicsScene(bool adaptiveForce);
    static void CleanupDynamicsScene();
    void LogSetupErrors();
    void WritePosesBack();
    void ProcessTriggerEnterExits();
    void ProcessTriggerStays();
    void ProcessContacts();
    void ProcessJointBreaks();
    void SendTriggerMessages(Collider& trigger, Collider& other, const MessageIdentifier& message);

    struct SetupError
    {
        std::string message;
        int instanceID;
    };

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int m_SolverIterationCount;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    std::vector<unsigned> m_LayerCollisionMatrix;

    PhysicMaterial* m_DefaultMaterialObject;
    bool m_TransformMessageEnabled;
    std::vector<RecordedTrigger> m_RecordedTriggers;
    // The step's contact records are the first m_RecordedContactCount; the rest wait for reuse.
    std::vector<Collision> m_RecordedContacts;
    size_t m_RecordedContactCount;
    // Instance ids of the joints broken in the step.
    std::vector<int> m_BrokenJoints;
    TriggerStayStates m_TriggerStayStates;
    TriggerStayStates m_TriggerEnterCache;
    std::vector<int> m_ColliderClassIDs;
    InterpolationList m_InterpolatedBodies;
    List<ListNode<Rigidbody>> m_SortedBodies[kMaxSortedDepth];
    std::vector<SetupError> m_SetupErrors;
    double m_SimulatedTime;
    bool m_HasRigidbodyClass;
    Velto::PhysicsQuery* m_Query;
    // The renderers skinned for cloth this frame.
    std::vector<SkinnedMeshRenderer*> m_ClothRenderers;
};

// The rotation an angular velocity produces in dt.
Quaternionf AngularVelocityToQuaternion(const Vector3f& angularVelocity, float dt);

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Gravity, "m_Gravity", kSimpleEditorFlag);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kSimpleEditorFlag);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", kSimpleEditorFlag);
    float sleepThreshold = GetSleepThreshold();
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    float contactOffset = GetDefaultContactOffset();
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    int iterations = GetSolverIterationCount();
    transfer.Transfer(iterations, "m_SolverIterationCount");
    if (transfer.IsReading())
    {
        SetSleepThreshold(sleepThreshold);
        SetDefaultContactOffset(contactOffset);
        SetSolverIterationCount(iterations);
    }
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // The layer rules index the matrix by layer: stored data of another length is given one word
    // per layer, missing layers colliding with all.
    if (transfer.IsReading())
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayersCollide);
}

// The scene's filter shader: suppresses pairs whose layers do not collide or that a collider
// disabled, asks triggers for touch found and lost, contacts for discrete or continuous
// resolution, and passes on the report flags both shapes asked for in bits 8-23 of word 0.
physx::PxFilterFlags SimulationFilterShader(physx::PxFilterObjectAttributes attributes0,
    physx::PxFilterData filterData0, physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1,
    physx::PxPairFlags& pairFlags, const void* constantBlock, physx::PxU32 constantBlockSize);

PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();
physx::PxPhysics* GetDynamicsSDK();
physx::PxScene* GetDynamicsScene();
physx::PxCooking* GetCooking();

void RegisterClass_PhysicsManager();
