#pragma once

#include "Platform/PhysicsKit/PxPhysics.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <vector>

class PhysicMaterial;

// The stored type name of default-material references; the material class itself is built with
// the colliders.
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

    // The player loop's hooks (slots 2 to 6).
    void FixedUpdate();
    void Update() { }
    void RefreshWhenPaused() { }
    void SkinnedClothUpdate() { }
    void ResetInterpolatedTransformPosition() { }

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
    double m_SimulatedTime;
    bool m_HasRigidbodyClass;
};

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
