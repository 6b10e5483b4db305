#include "Modules/Physics2D/ConstantForce2D.h"

#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(PhysicsUpdateBehaviour2D)
IMPLEMENT_OBJECT_CLASS(ConstantForce2D)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce2D)

void RegisterClass_PhysicsUpdateBehaviour2D()
{
    Object::RegisterInitializeClassCallback(kClassIDPhysicsUpdateBehaviour2D, &PhysicsUpdateBehaviour2D::RegisterClass,
        &PhysicsUpdateBehaviour2D::InitializeClass, nullptr, &PhysicsUpdateBehaviour2D::CleanupClass);
}

void RegisterClass_ConstantForce2D()
{
    Object::RegisterInitializeClassCallback(kClassIDConstantForce2D, &ConstantForce2D::RegisterClass,
        &ConstantForce2D::InitializeClass, nullptr, &ConstantForce2D::CleanupClass);
}

PhysicsUpdateBehaviour2D::PhysicsUpdateBehaviour2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_FixedUpdateNode(this)
{
}

PhysicsUpdateBehaviour2D::~PhysicsUpdateBehaviour2D()
{
    m_FixedUpdateNode.RemoveFromList();
}

void PhysicsUpdateBehaviour2D::AddToManager()
{
    if (AreBehaviourManagersCreated())
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, kExecutionOrder);
}

void PhysicsUpdateBehaviour2D::RemoveFromManager()
{
    if (AreBehaviourManagersCreated())
        GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
    else
        m_FixedUpdateNode.RemoveFromList();
}

ConstantForce2D::ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : PhysicsUpdateBehaviour2D(label, mode)
    , m_Force(0.0f, 0.0f)
    , m_RelativeForce(0.0f, 0.0f)
    , m_Torque(0.0f)
{
}

ConstantForce2D::~ConstantForce2D() = default;

void ConstantForce2D::Reset()
{
    Super::Reset();
    m_Force = Vector2f(0.0f, 0.0f);
    m_RelativeForce = Vector2f(0.0f, 0.0f);
    m_Torque = 0.0f;
}

void ConstantForce2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFinite2D(m_Force))
        m_Force = Vector2f(0.0f, 0.0f);
    if (!IsFinite2D(m_RelativeForce))
        m_RelativeForce = Vector2f(0.0f, 0.0f);
    if (!std::isfinite(m_Torque))
        m_Torque = 0.0f;
}

void ConstantForce2D::FixedUpdate()
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Component* found
        = gameObject != nullptr ? gameObject->QueryComponentImplementation(kClassIDRigidbody2D) : nullptr;
    Rigidbody2D* rigidbody = static_cast<Rigidbody2D*>(found);
    if (rigidbody == nullptr)
        return;
    rigidbody->AddForce(m_Force, Rigidbody2D::kForce);
    rigidbody->AddRelativeForce(m_RelativeForce, Rigidbody2D::kForce);
    rigidbody->AddTorque(m_Torque * 0.017453292f, Rigidbody2D::kForce);
}
