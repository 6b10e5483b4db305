#pragma once

#include "Modules/Physics/Joint.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

namespace Velto
{
// Welds the own body to the connected body (or the world) in the relative pose of the moment the
// kit joint's frames are derived.
class FixedJoint : public Joint
{
    DECLARE_OBJECT_CLASS(FixedJoint, Joint)

    FixedJoint(MemLabelIdentifier label, ObjectCreationMode mode);
    ~FixedJoint() override;

    void Reset() override;
    void Create() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
    JointTransferPost(transfer);
}
} // namespace Velto

void RegisterClass_FixedJoint();
