#include "Modules/Physics/FixedJoint.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

using namespace physx;

namespace Velto
{
IMPLEMENT_OBJECT_CLASS(FixedJoint)
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

FixedJoint::FixedJoint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

FixedJoint::~FixedJoint() = default;

void FixedJoint::Reset()
{
    Super::Reset();
    // A fixed joint holds at the own body's origin, never at the top of its bounds.
    m_Anchor = Vector3f::zero;
}

void FixedJoint::Create()
{
    if (!CanCreateKitJoint())
        return;
    if (m_Joint == nullptr)
    {
        PxRigidActor* own = PrepareOwnActor();
        PxRigidActor* connected = PrepareConnectedActor();
        m_Joint = PxFixedJointCreate(*GetDynamicsSDK(), own, PxTransform(), connected, PxTransform());
    }
    FinalizeCreate(false);
}
} // namespace Velto

void RegisterClass_FixedJoint()
{
    Object::RegisterInitializeClassCallback(
        kClassIDFixedJoint, &Velto::FixedJoint::RegisterClass, nullptr, nullptr, nullptr);
}
