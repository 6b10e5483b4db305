#pragma once

#include "Modules/Physics/Joint.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

namespace Velto
{
// Keeps the distance between the two anchors within a band, through a spring with a tolerance.
class SpringJoint : public Joint
{
    DECLARE_OBJECT_CLASS(SpringJoint, Joint)

    SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpringJoint() override;

    void Reset() override;
    void CheckConsistency() override;
    void Create() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetSpring() const { return m_Spring; }
    void SetSpring(float spring);
    float GetDamper() const { return m_Damper; }
    void SetDamper(float damper);
    float GetTolerance() const { return m_Tolerance; }
    void SetTolerance(float tolerance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);

private:
    void WriteDistanceBand();

    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
    float m_Tolerance;
};

template<class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    JointTransferPreNoAxis(transfer);
    transfer.Transfer(m_Spring, "m_Spring", 0x800);
    transfer.Transfer(m_Damper, "m_Damper", 0x800);
    transfer.Transfer(m_MinDistance, "m_MinDistance", 0x800);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", 0x800);
    transfer.Transfer(m_Tolerance, "m_Tolerance", 0x800);
    JointTransferPost(transfer);
}
} // namespace Velto

void RegisterClass_SpringJoint();
