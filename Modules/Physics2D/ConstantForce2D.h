#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

// The base of the 2D components that run in the fixed-step behaviour pass: registered with the
// fixed-update behaviour manager (ahead of the scripts, at order -1) while active and enabled.
class PhysicsUpdateBehaviour2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(PhysicsUpdateBehaviour2D, Behaviour)

    PhysicsUpdateBehaviour2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PhysicsUpdateBehaviour2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void AddToManager() override;
    void RemoveFromManager() override;

    static constexpr int kExecutionOrder = -1;

private:
    ListNode<Behaviour> m_FixedUpdateNode;
};

// A world force, a force in the body's frame and a torque (degrees) applied to the game object's
// rigid body in every fixed step.
class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
    DECLARE_OBJECT_CLASS(ConstantForce2D, PhysicsUpdateBehaviour2D)

    ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ConstantForce2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void CheckConsistency() override;
    void Reset() override;
    void FixedUpdate() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector2f& GetForce() const { return m_Force; }
    void SetForce(const Vector2f& force) { m_Force = force; }
    const Vector2f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector2f& force) { m_RelativeForce = force; }
    float GetTorque() const { return m_Torque; }
    void SetTorque(float torque) { m_Torque = torque; }

private:
    Vector2f m_Force;
    Vector2f m_RelativeForce;
    float m_Torque;
};

void RegisterClass_PhysicsUpdateBehaviour2D();
void RegisterClass_ConstantForce2D();

template<class TransferFunction>
void ConstantForce2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
}
