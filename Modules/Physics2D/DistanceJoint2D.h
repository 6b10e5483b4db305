#pragma once

#include "Modules/Physics2D/Joint2D.h"

// Keeps two anchors at "m_Distance" (a rigid rod, the library's distance joint), or at most that
// far apart with "m_MaxDistanceOnly" (a rope that goes slack).
class DistanceJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D)

    DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~DistanceJoint2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create() override;

    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool automatic) { m_AutoConfigureDistance = automatic; }
    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    void SetMaxDistanceOnly(bool maxOnly);

    static constexpr float kMinDistance = 0.005f;

private:
    bool m_AutoConfigureDistance;
    float m_Distance;
    bool m_MaxDistanceOnly;
};

void RegisterClass_DistanceJoint2D();

template<class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(3))
        m_AutoConfigureDistance = false;
}
