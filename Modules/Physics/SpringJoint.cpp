#include "Modules/Physics/SpringJoint.h"

#include "Modules/Physics/JointUtility.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

using namespace physx;
using namespace JointUtility;

namespace Velto
{
IMPLEMENT_OBJECT_CLASS(SpringJoint)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

namespace
{
const float kMinSpringTolerance = 1e-20f;

PxDistanceJoint* SpringAsDistanceJoint(PxJoint* joint)
{
    return joint != nullptr && joint->getConcreteType() == PxJointConcreteType::eDISTANCE
        ? static_cast<PxDistanceJoint*>(joint)
        : nullptr;
}
} // namespace

SpringJoint::SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_MinDistance(0.0f)
    , m_MaxDistance(0.0f)
    , m_Spring(10.0f)
    , m_Damper(0.2f)
    , m_Tolerance(0.025f)
{
}

SpringJoint::~SpringJoint() = default;

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.0f;
    m_Spring = 10.0f;
    m_Damper = 0.2f;
    m_Tolerance = 0.025f;
}

void SpringJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Spring = ClampSetting(m_Spring, 0.0f, kFloatBelowMax);
    m_Damper = ClampSetting(m_Damper, 0.0f, kFloatBelowMax);
    m_MinDistance = ClampSetting(m_MinDistance, 0.0f, kFloatBelowMax);
    m_MaxDistance = ClampSetting(m_MaxDistance, 0.0f, kFloatBelowMax);
    m_Tolerance = ClampSetting(m_Tolerance, kMinSpringTolerance, kFloatBelowMax);
}

void SpringJoint::WriteDistanceBand()
{
    PxDistanceJoint* distance = SpringAsDistanceJoint(m_Joint);
    if (distance == nullptr)
        return;
    // The kit always gets the stored band; the maximum goes first when the kit's current minimum
    // would otherwise lie above it for a moment.
    if (distance->getMinDistance() < m_MaxDistance)
    {
        distance->setMinDistance(m_MinDistance);
        distance->setMaxDistance(m_MaxDistance);
    }
    else
    {
        distance->setMaxDistance(m_MaxDistance);
        distance->setMinDistance(m_MinDistance);
    }
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = ClampSetting(spring, 0.0f, kFloatBelowMax);
    if (PxDistanceJoint* distance = SpringAsDistanceJoint(m_Joint))
        distance->setStiffness(m_Spring);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = ClampSetting(damper, 0.0f, kFloatBelowMax);
    if (PxDistanceJoint* distance = SpringAsDistanceJoint(m_Joint))
        distance->setDamping(m_Damper);
}

void SpringJoint::SetTolerance(float tolerance)
{
    m_Tolerance = ClampSetting(tolerance, kMinSpringTolerance, kFloatBelowMax);
    if (PxDistanceJoint* distance = SpringAsDistanceJoint(m_Joint))
        distance->setTolerance(m_Tolerance);
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = ClampSetting(distance, 0.0f, kFloatBelowMax);
    WriteDistanceBand();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = ClampSetting(distance, 0.0f, kFloatBelowMax);
    WriteDistanceBand();
}

void SpringJoint::Create()
{
    if (!CanCreateKitJoint())
        return;
    if (m_Joint == nullptr)
    {
        PxRigidActor* own = PrepareOwnActor();
        PxRigidActor* connected = PrepareConnectedActor();
        m_Joint = PxDistanceJointCreate(*GetDynamicsSDK(), own, PxTransform(), connected, PxTransform());
    }
    PxDistanceJoint* distance = SpringAsDistanceJoint(m_Joint);
    if (distance == nullptr)
        return;
    distance->setStiffness(m_Spring);
    distance->setDamping(m_Damper);
    distance->setTolerance(m_Tolerance);
    WriteDistanceBand();
    distance->setDistanceJointFlags(distance->getDistanceJointFlags() | PxDistanceJointFlag::eMAX_DISTANCE_ENABLED
        | PxDistanceJointFlag::eMIN_DISTANCE_ENABLED | PxDistanceJointFlag::eSPRING_ENABLED);
    FinalizeCreate(false);
}
} // namespace Velto

void RegisterClass_SpringJoint()
{
    Object::RegisterInitializeClassCallback(
        kClassIDSpringJoint, &Velto::SpringJoint::RegisterClass, nullptr, nullptr, nullptr);
}
