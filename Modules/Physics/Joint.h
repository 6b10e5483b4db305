#pragma once

#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PxJoint.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Component.h"

namespace Velto
{
// The base of the 3D joints: it ties the body on its game object to a connected body or to the
// world through one kit joint, derives the kit joint's two local frames from the anchors and axes,
// and applies what every joint kind shares (break values, collision, preprocessing, the
// back-reference through which broken joints are reported).
class Joint : public Component
{
    DECLARE_OBJECT_CLASS(Joint, Component)

    Joint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Joint() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void SetEnableCollision(bool enable);
    // World anchor, primary axis and secondary axis of the joint.
    virtual void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    virtual void Create() = 0;
    // Flags: 1 the frames' rotations, 2 their positions.
    virtual void ApplySetupAxesToDesc(int flags);

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    void SetEnablePreprocessing(bool enable);
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    void SetConnectedBody(PPtr<Rigidbody> body);
    // The kit joint's force and torque of the last step; zero without a kit joint.
    void GetCurrentForces(Vector3f& force, Vector3f& torque) const;

    physx::PxJoint* GetKitJoint() const { return m_Joint; }
    // The body on the joint's own game object.
    Rigidbody* GetOwnBody() const;

    template<class TransferFunction>
    void JointTransferPre(TransferFunction& transfer);
    template<class TransferFunction>
    void JointTransferPreNoAxis(TransferFunction& transfer);
    template<class TransferFunction>
    void JointTransferPost(TransferFunction& transfer);

protected:
    Vector3f GetAxisOrDefault() const;
    // The world anchor and the frame's axes from the axis and the given secondary axis, turned
    // into world directions unless they already are.
    void CalculateFrameSpace(
        const Vector3f& secondary, bool axesInWorld, Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    void SetupAxes(int flags);
    Vector3f CalculateGlobalConnectedAnchor(bool autoConfigure);
    void FinalizeCreate(bool swapBodies);
    void Cleanup();
    void WakeJointActors();
    // The own body's kit actor, made and placed when needed; null without a body.
    physx::PxRigidActor* PrepareOwnActor();
    // The connected body's kit actor when it resolves and is active, else null.
    physx::PxRigidActor* PrepareConnectedActor();
    // A six-axis kit joint between the two prepared actors, made once; false when none exists.
    bool CreateD6JointIfNeeded();
    Rigidbody* GetConnectedRigidbody() const;
    bool CanCreateKitJoint() const;

    physx::PxJoint* m_Joint;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool m_FramesDirty;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    bool m_EnablePreprocessing;
    PPtr<Rigidbody> m_ConnectedBody;
};

template<class TransferFunction>
void Joint::JointTransferPre(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
    transfer.Transfer(m_Anchor, "m_Anchor", 0x800);
    transfer.Transfer(m_Axis, "m_Axis", 0x800);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800);
}

template<class TransferFunction>
void Joint::JointTransferPreNoAxis(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
    transfer.Transfer(m_Anchor, "m_Anchor", 0x800);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800);
}

template<class TransferFunction>
void Joint::JointTransferPost(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
}
} // namespace Velto

void RegisterClass_Joint();
