#pragma once

#include "Modules/Physics2D/Joint2D.h"

// Pulls a point of its own body towards a world target with a spring (the library's mouse joint,
// anchored on the body). It never has a connected body: the ground body is the library's first.
class TargetJoint2D : public Joint2D
{
    DECLARE_OBJECT_CLASS(TargetJoint2D, Joint2D)

    TargetJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TargetJoint2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create() override;
    bool SwapBodies() const override { return true; }
    bool UseConnectedBody() const override { return false; }

    const Vector2f& GetAnchor() const { return m_Anchor; }
    void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetTarget() const { return m_Target; }
    void SetTarget(const Vector2f& target);
    bool GetAutoConfigureTarget() const { return m_AutoConfigureTarget; }
    void SetAutoConfigureTarget(bool automatic) { m_AutoConfigureTarget = automatic; }
    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);

private:
    Vector2f m_Anchor;
    Vector2f m_Target;
    bool m_AutoConfigureTarget;
    float m_MaxForce;
    float m_DampingRatio;
    float m_Frequency;
};

void RegisterClass_TargetJoint2D();

template<class TransferFunction>
void TargetJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_AutoConfigureTarget, "m_AutoConfigureTarget");
    transfer.Align();
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}
