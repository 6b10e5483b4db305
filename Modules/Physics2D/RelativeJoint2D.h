#pragma once

#include "Modules/Physics2D/Joint2D.h"

// Drives body B towards an offset from body A with limited force and torque (the library's motor
// joint); with automatic configuration the offset is the bodies' pose when the joint is made.
class RelativeJoint2D : public Joint2D
{
    DECLARE_OBJECT_CLASS(RelativeJoint2D, Joint2D)

    RelativeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RelativeJoint2D() override;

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
    float GetCorrectionScale() const { return m_CorrectionScale; }
    void SetCorrectionScale(float scale);
    bool GetAutoConfigureOffset() const { return m_AutoConfigureOffset; }
    void SetAutoConfigureOffset(bool automatic) { m_AutoConfigureOffset = automatic; }
    Vector2f GetLinearOffset() const;
    void SetLinearOffset(const Vector2f& offset);
    // Degrees through the setter and getter; the stored value is what the setter was given.
    float GetAngularOffset() const;
    void SetAngularOffset(float degrees);
    // Where body A is being driven to.
    Vector2f GetTarget() const;

    const Vector2f& GetStoredLinearOffset() const { return m_LinearOffset; }
    float GetStoredAngularOffset() const { return m_AngularOffset; }

private:
    float m_MaxForce;
    float m_MaxTorque;
    float m_CorrectionScale;
    bool m_AutoConfigureOffset;
    Vector2f m_LinearOffset;
    float m_AngularOffset;
};

void RegisterClass_RelativeJoint2D();

template<class TransferFunction>
void RelativeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
    transfer.Transfer(m_CorrectionScale, "m_CorrectionScale");
    transfer.Transfer(m_AutoConfigureOffset, "m_AutoConfigureOffset");
    transfer.Align();
    transfer.Transfer(m_LinearOffset, "m_LinearOffset");
    transfer.Transfer(m_AngularOffset, "m_AngularOffset");
}
