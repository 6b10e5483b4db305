#pragma once

#include "Modules/Physics/PhysicsManager.h"
#include "Platform/PhysicsKit/PxRigidActor.h"
#include "Platform/PhysicsKit/PxVehicle.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <cstdint>
#include <vector>

class Collider;

// One record of the manager's interpolation list: the pose before the last fixed step.
struct RigidbodyInterpolationInfo
{
    ListNode<RigidbodyInterpolationInfo> node;
    Vector3f position;
    Quaternionf rotation;
    Rigidbody* body;
    // A script or a transform change teleported the body since the last fixed step.
    bool disabled;

    explicit RigidbodyInterpolationInfo(Rigidbody* owner)
        : node(this)
        , position(Vector3f::zero)
        , rotation(Quaternionf::identity())
        , body(owner)
        , disabled(true)
    {
    }
};

struct RootMotionData;

// A simulated body: one kit dynamic actor carrying the shapes of the colliders on its game object
// and on descendants without a nearer body. It mirrors its settings into the actor, applies
// forces with the engine's modes, keeps position and rotation constraints, moves kinematically
// through targets and sits in the manager's depth lists so poses are written parent-first.
class Rigidbody : public Velto::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody, Velto::Component)

    Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Rigidbody() override;

    static void InitializeClass();
    static void CleanupClass() { }
    static void RegisterMessageHandlers();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void MainThreadCleanup() override;
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Engine force modes.
    enum ForceMode
    {
        kForce = 0,
        kImpulse = 1,
        kVelocityChange = 2,
        kAcceleration = 5
    };
    // Freeze bits of the constraints.
    enum
    {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 16,
        kFreezeRotationY = 32,
        kFreezeRotationZ = 64,
        kFreezePosition = 14,
        kFreezeRotation = 112
    };
    // Bit 0 of the pose flags: a kinematic body follows its transform.
    static constexpr int kPoseFollowsTransform = 1;
    static constexpr float kMinMass = 1e-7f;
    static constexpr float kMaxMass = 1e9f;

    float GetMass() const;
    void SetMass(float mass);
    void SetDensity(float density);
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    void ResetCenterOfMass();
    Vector3f GetWorldCenterOfMass() const;
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void ResetInertiaTensor();
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    float GetDrag() const;
    void SetDrag(float drag);
    float GetAngularDrag() const;
    void SetAngularDrag(float drag);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMaxDepenetrationVelocity() const;
    void SetMaxDepenetrationVelocity(float velocity);
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const;
    void SetSleepThreshold(float threshold);
    float GetSleepThreshold() const;
    // Legacy settings without effect.
    void SetSleepVelocity(float) { }
    float GetSleepVelocity() const { return 0.0f; }
    void SetSleepAngularVelocity(float) { }
    float GetSleepAngularVelocity() const { return 0.0f; }
    void SetUseConeFriction(bool) { }
    bool GetUseConeFriction() const { return false; }
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    bool GetUseGravity() const;
    void SetUseGravity(bool use);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    bool GetFreezeRotation() const { return (m_Constraints & kFreezeRotation) == kFreezeRotation; }
    void SetFreezeRotation(bool freeze);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int interpolation);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void Move(const Vector3f& position, const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    // An Animator's built-in root motion ("OnAnimatorMoveBuiltin"): a kinematic body moves by the
    // delta, a dynamic one gets the velocity that covers it in a step; either turns to the target
    // rotation. Marks the record applied; an applied record is left alone.
    void ApplyRootMotionBuiltin(RootMotionData& motion);
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& offset) const;
    void AddForce(const Vector3f& force, int mode = kForce);
    void AddRelativeForce(const Vector3f& force, int mode = kForce);
    void AddTorque(const Vector3f& torque, int mode = kForce);
    void AddRelativeTorque(const Vector3f& torque, int mode = kForce);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode = kForce);
    void AddExplosionForce(
        float force, const Vector3f& position, float radius, float upwardsModifier, int mode = kForce);
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const;

    // Makes the actor when there is none, or anew in or out of the scene.
    void Create(bool addToScene);
    void UpdateMassDistribution();
    void ApplyConstraints();
    // The vehicle's tags are written anew and its sprung masses follow the body's mass.
    void InvalidateAssociatedVehicle();
    // The vehicle made of the wheel colliders on this body; null without one.
    physx::PxVehicleNoDrive* GetVehicle() const { return m_Vehicle; }
    void SetVehicle(physx::PxVehicleNoDrive* vehicle) { m_Vehicle = vehicle; }
    int GetVehicleIndex() const { return m_VehicleIndex; }
    void SetVehicleIndex(int index) { m_VehicleIndex = index; }
    // One query result per wheel of the vehicle; it outlives the vehicle until the next one.
    dynamic_array<physx::PxWheelQueryResult>& GetWheelQueryResults() { return m_WheelQueryResults; }
    void UpdateSortedBody();
    void UpdateInterpolationNode();
    void TransformChanged(int flags);
    void FetchPoseFromTransform();

    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    bool GetImplicitInertia() const { return m_ImplicitInertia; }
    int GetPoseFlags() const { return m_PoseFlags; }
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }
    ListNode<Rigidbody>& GetSortedNode() { return m_SortedNode; }

private:
    void CleanupInternal(bool recreateColliders);
    // The colliders whose shapes the actor carries.
    void GetCollidersOfShapes(std::vector<Collider*>& out) const;
    void ReCreateColliders();
    void UpdateKinematicTarget(const physx::PxTransform& pose);
    void UpdateKinematicTargetPosition(const Vector3f& position);
    void UpdateKinematicTargetRotation(const Quaternionf& rotation);
    void MarkInterpolationMoved();
    bool HasConcaveMeshCollider() const;
    void BroadcastForceRecreateCollider();
    bool ConvertForce(Vector3f& force, int mode, physx::PxForceMode::Enum& kitMode) const;

    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_UseGravity;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    int m_Constraints;
    int m_CollisionDetection;
    bool m_DetectCollisions;
    bool m_InScene;
    bool m_ImplicitInertia;
    bool m_ImplicitCenterOfMass;
    int m_AppliedCollisionDetection;
    bool m_AppliedDetectCollisions;
    int m_PoseFlags;
    RigidbodyInterpolationInfo* m_InterpolationInfo;
    // Beside the links the step's write-back walks, which reads the actor of every body.
    physx::PxRigidDynamic* m_Actor;
    ListNode<Rigidbody> m_SortedNode;
    physx::PxVehicleNoDrive* m_Vehicle;
    dynamic_array<physx::PxWheelQueryResult> m_WheelQueryResults;
    int m_VehicleIndex;
};

void RegisterClass_Rigidbody();

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", PhysicsManager::kSimpleEditorFlag);
    transfer.Transfer(m_Drag, "m_Drag", PhysicsManager::kSimpleEditorFlag);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", PhysicsManager::kSimpleEditorFlag);
    transfer.Transfer(m_UseGravity, "m_UseGravity", PhysicsManager::kSimpleEditorFlag);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    if (transfer.IsOldVersion(1))
    {
        bool freezeRotation = false;
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        m_Constraints = freezeRotation ? kFreezeRotation : 0;
    }
    else
        transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
