#pragma once

#include "Modules/Physics2D/Joint2D.h"

// Resists the bodies' relative motion up to a force and a torque (the library's friction joint).
class FrictionJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(FrictionJoint2D, AnchoredJoint2D)

    FrictionJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~FrictionJoint2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create() override;

    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetMaxTorque() const { return m_MaxTorque; }
    void SetMaxTorque(float torque);

private:
    float m_MaxForce;
    float m_MaxTorque;
};

void RegisterClass_FrictionJoint2D();

template<class TransferFunction>
void FrictionJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
}
