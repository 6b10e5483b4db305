#pragma once

#include "Modules/Physics2D/Joint2D.h"

// Welds two bodies at their anchors (the library's weld joint), softened by a frequency above 0;
// the reference angle survives re-creation after ordinary edits.
class FixedJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(FixedJoint2D, AnchoredJoint2D)

    FixedJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~FixedJoint2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create() override;
    void Cleanup(bool resetReference) override;

    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    float GetReferenceAngle() const;

private:
    float m_DampingRatio;
    float m_Frequency;

    bool m_HasSavedReferenceAngle;
    float m_SavedReferenceAngle;
};

void RegisterClass_FixedJoint2D();

template<class TransferFunction>
void FixedJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}
