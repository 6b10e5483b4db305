#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <limits>

class b2Body;
class b2Joint;
struct b2JointDef;
struct b2Vec2;
class Rigidbody2D;

// The base of the 2D joints: it links the rigid body of its own game object (body A) with a
// connected rigid body or the ground body (body B), owns the library joint it made, re-creates it
// when the component or its settings change, and keeps itself in the manager's break list while it
// has a finite break limit.
class Joint2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Joint2D, Behaviour)

    Joint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Joint2D() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()
    void Deactivate(Velto::DeactivateOperation operation) override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds the library joint (through FinalizeCreateJoint).
    virtual void Create() = 0;
    // Destroys the library joint; resetReference tells joints that keep a reference angle to forget it.
    virtual void Cleanup(bool resetReference);
    // Whether the library's first body is the connected one (the target joint's ground).
    virtual bool SwapBodies() const { return false; }
    // Whether this joint type takes a connected body and its collision flag.
    virtual bool UseConnectedBody() const { return true; }

    void ReCreate(bool resetReference);

    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable);
    const PPtr<Rigidbody2D>& GetConnectedBody() const { return m_ConnectedRigidBody; }
    void SetConnectedBody(const PPtr<Rigidbody2D>& body);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);
    Vector2f GetReactionForce(float timeStep) const;
    float GetReactionTorque(float timeStep) const;

    b2Joint* GetJoint() const { return m_Joint; }
    ListNode<Joint2D>& GetBreakNode() { return m_BreakNode; }
    // Whether the reactions of the last step of length timeStep exceed a break limit.
    bool ExceedsBreakLimits(float timeStep) const;
    // The break rule: the force's length above a finite break force, or else the signed torque
    // above a finite break torque.
    static bool BreaksUnder(float breakForce, float breakTorque, const Vector2f& force, float torque);

protected:
    b2Body* FetchBodyA() const;
    b2Body* FetchBodyB() const;
    Rigidbody2D* GetOwnRigidbody() const;
    Rigidbody2D* GetConnectedRigidbody() const;
    // The activity test of most joints: the component is active, and so is a connected body if set.
    bool CanCreate() const;
    void FinalizeCreateJoint(b2JointDef& def);
    void AddBreakLimitsUpdate();

    bool m_EnableCollision;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    float m_BreakForce;
    float m_BreakTorque;

    b2Joint* m_Joint;
    // While set, the automatic configuration is left as it was when the joint was made.
    bool m_CreatedDuringPlay;
    int m_LastConnectedRigidBody;
    ListNode<Joint2D> m_BreakNode;
};

// A joint with an anchor on each body; with automatic configuration the connected anchor follows
// the own anchor's current world position when the joint is made.
class AnchoredJoint2D : public Joint2D
{
    DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D)

    AnchoredJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnchoredJoint2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector2f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector2f& anchor);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool automatic);

protected:
    // The two anchors in their bodies' spaces (scaled); configures the connected anchor when automatic.
    void ConfigureAnchors(b2Vec2& localA, b2Vec2& localB);
    // The world distance between the two anchors.
    float ConfigureDistance(const b2Vec2& localA, const b2Vec2& localB) const;

    bool m_AutoConfigureConnectedAnchor;
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

void RegisterClass_Joint2D();
void RegisterClass_AnchoredJoint2D();

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    const int connectionFlags = UseConnectedBody() ? 2048 : 1;
    transfer.Transfer(m_EnableCollision, "m_EnableCollision", connectionFlags);
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", connectionFlags);
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
    // The connected anchor was not configured automatically before version 4.
    if (transfer.IsVersionSmallerOrEqual(3))
        m_AutoConfigureConnectedAnchor = false;
}
