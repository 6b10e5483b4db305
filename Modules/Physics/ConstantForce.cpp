#include "Modules/Physics/ConstantForce.h"

#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

IMPLEMENT_OBJECT_CLASS(ConstantForce)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void RegisterClass_ConstantForce()
{
    Object::RegisterInitializeClassCallback(
        kClassIDConstantForce, &ConstantForce::RegisterClass, nullptr, nullptr, nullptr);
}

ConstantForce::ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Force(Vector3f::zero)
    , m_RelativeForce(Vector3f::zero)
    , m_Torque(Vector3f::zero)
    , m_RelativeTorque(Vector3f::zero)
    , m_FixedUpdateNode(this)
{
}

ConstantForce::~ConstantForce() = default;

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = Vector3f::zero;
    m_RelativeForce = Vector3f::zero;
    m_Torque = Vector3f::zero;
    m_RelativeTorque = Vector3f::zero;
}

void ConstantForce::FixedUpdate()
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* body = gameObject != nullptr
        ? static_cast<Rigidbody*>(gameObject->QueryComponentImplementation(kClassIDRigidbody))
        : nullptr;
    if (body == nullptr)
    {
        DebugStringToFile("ConstantForce requires a Rigidbody component, but non is present.", 0, __FILE__, __LINE__,
            kLogModeError, GetInstanceID());
        return;
    }
    body->AddForce(m_Force, Rigidbody::kForce);
    body->AddRelativeForce(m_RelativeForce, Rigidbody::kForce);
    body->AddTorque(m_Torque, Rigidbody::kForce);
    body->AddRelativeTorque(m_RelativeTorque, Rigidbody::kForce);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void ConstantForce::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}
