#include "Modules/Physics2D/PhysicsMaterial2D.h"

#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_CLASS(PhysicsMaterial2D)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

void RegisterClass_PhysicsMaterial2D()
{
    Object::RegisterInitializeClassCallback(kClassIDPhysicsMaterial2D, &PhysicsMaterial2D::RegisterClass,
        &PhysicsMaterial2D::InitializeClass, nullptr, &PhysicsMaterial2D::CleanupClass);
}

PhysicsMaterial2D::PhysicsMaterial2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Friction(kDefaultFriction)
    , m_Bounciness(0.0f)
{
}

PhysicsMaterial2D::~PhysicsMaterial2D() = default;

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = kDefaultFriction;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Friction = Clamp2D(m_Friction, 0.0f, kMaxValue);
    m_Bounciness = Clamp2D(m_Bounciness, 0.0f, kMaxValue);
}

void PhysicsMaterial2D::SetFriction(float friction)
{
    m_Friction = Clamp2D(friction, 0.0f, kMaxValue);
}

void PhysicsMaterial2D::SetBounciness(float bounciness)
{
    m_Bounciness = Clamp2D(bounciness, 0.0f, kMaxValue);
}
