#pragma once

#include "Modules/Physics2D/RigidbodyMovementState2D.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Joint;
class Collider2D;
struct RootMotionData;
namespace Velto
{
class GameObject;
}

// Puts a game object under 2D simulation: it owns one dynamic or kinematic library body, keeps
// body and transform in step both ways, holds the mass settings the library's mass reset obeys,
// and makes the one-step moves, the position constraints and the pose history for interpolation.
// Angles are degrees here and radians in the body.
class Rigidbody2D : public Velto::Component
{
    DECLARE_OBJECT_CLASS(Rigidbody2D, Velto::Component)

    Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static void InitializeClass();
    static void CleanupClass() { }
    static void RegisterMessageHandlers();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum Interpolation
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2
    };
    enum SleepMode
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2
    };
    enum ForceMode
    {
        kForce = 0,
        kImpulse = 1
    };
    enum RigidbodyConstraints
    {
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4
    };
    static constexpr float kMinMass = 0.0001f;
    static constexpr float kMaxMass = 1000000.0f;
    static constexpr float kMaxValue = 1000000.0f;

    // ---- life cycle ----
    void Create();
    void InformCollidersOfNewBody();
    void Cleanup();
    // The distinct colliders of the body's fixtures, sorted by address.
    int GetAttachedColliders(std::vector<Collider2D*>& colliders) const;
    // The game object's own active rigid body unless it is exclude, else the nearest such ancestor's.
    static Rigidbody2D* FindRigidbody(const Velto::GameObject* gameObject, const Rigidbody2D* exclude);

    // ---- mass ----
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool useAutoMass);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetInertia() const;
    void SetInertia(float inertia);
    bool HasInertiaOverride() const { return m_HasInertiaOverride; }
    Vector2f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector2f& center);
    bool HasCenterOfMassOverride() const { return m_HasCenterOfMassOverride; }
    const Vector2f& GetCenterOfMassOverride() const { return m_CenterOfMassOverride; }
    float GetInertiaOverride() const { return m_InertiaOverride; }
    Vector2f GetWorldCenterOfMass() const;
    // The library's mass reset hands the clamped automatic mass back here.
    void StoreAutoMass(float mass) { m_Mass = mass; }
    void ResetMassData();

    // ---- body settings ----
    float GetDrag() const { return m_LinearDrag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    int GetSleepMode() const { return m_SleepingMode; }
    void SetSleepMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    bool GetFreezeRotation() const { return (m_Constraints & kFreezeRotation) != 0; }
    void SetFreezeRotation(bool freeze);
    bool GetSimulated() const;
    void SetSimulated(bool simulated);
    bool IsSleeping() const;
    void SetSleeping(bool sleeping);
    void LayerChanged();
    // The animator's root movement for this frame: a kinematic body moves there, a dynamic one takes
    // the velocity that gets it there. Marks the record applied.
    void ApplyRootMotion(RootMotionData& motion);

    // ---- pose and velocity ----
    Vector2f GetPosition() const;
    void SetPosition(const Vector2f& position);
    float GetRotation() const;
    void SetRotation(float degrees);
    void MovePosition(const Vector2f& position);
    void MoveRotation(float degrees);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(const Vector2f& force, int mode = kForce);
    void AddRelativeForce(const Vector2f& force, int mode = kForce);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode = kForce);
    void AddTorque(float torque, int mode = kForce);
    Vector2f GetPoint(const Vector2f& worldPoint) const;
    Vector2f GetRelativePoint(const Vector2f& localPoint) const;
    Vector2f GetVector(const Vector2f& worldVector) const;
    Vector2f GetRelativeVector(const Vector2f& localVector) const;
    Vector2f GetPointVelocity(const Vector2f& worldPoint) const;
    Vector2f GetRelativePointVelocity(const Vector2f& localPoint) const;
    bool IsTouching(Collider2D* collider) const;
    bool IsTouchingLayers(int layerMask) const;
    void RecalculateContacts();

    // ---- movement state, driven by the manager ----
    void SetInterpolationState();
    void ResetInterpolationState(bool copy);
    void SetLinearMoveState(const Vector2f& target);
    void ResetLinearMoveState();
    void SetAngularMoveState(float targetRadians);
    void ResetAngularMoveState();
    RigidbodyMovementState2D& GetMovementState() { return m_MovementState; }
    const RigidbodyMovementState2D& GetMovementState() const { return m_MovementState; }

    // ---- transform and constraints ----
    void TransformChanged(int flags);
    void UpdateConstraints(bool removeOnly);
    void CorrectBodyState();
    void RecreateJoints();

    b2Body* GetBody() const { return m_Body; }
    ListNode<Rigidbody2D>& GetDepthNode() { return m_DepthNode; }

private:
    void MoveBody(const Vector2f& position, float radians);

    bool m_UseAutoMass;
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;
    int m_Constraints;

    bool m_HasCenterOfMassOverride;
    Vector2f m_CenterOfMassOverride;
    bool m_HasInertiaOverride;
    float m_InertiaOverride;
    b2Body* m_Body;
    b2Joint* m_FreezeJointX;
    b2Joint* m_FreezeJointY;
    ListNode<Rigidbody2D> m_DepthNode;
    RigidbodyMovementState2D m_MovementState;
};

void RegisterClass_Rigidbody2D();

template<class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass", 1);
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass", 1);
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    // Older data keeps the rotation freeze as a field of its own.
    if (transfer.IsOldVersion(1))
    {
        bool fixedAngle = false;
        transfer.Transfer(fixedAngle, "m_FixedAngle");
        transfer.Align();
        if (fixedAngle)
            m_Constraints |= kFreezeRotation;
    }
}
