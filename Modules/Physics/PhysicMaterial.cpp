#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Platform/PhysicsKit/PxMaterial.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include <algorithm>
#include <string>

using namespace physx;

namespace
{
// Entries 0..2 turn a kit value 1..3 into the engine's; entries 3..5 an engine value 1..3 into
// the kit's.
const unsigned char kMaterialCombineConversion[6] = { 2, 1, 3, 2, 1, 3 };

float ClampMaterialBounciness(float bounciness)
{
    return std::min(std::max(bounciness, 0.0f), 1.0f);
}

// A stored mode the kit does not have (damaged data) averages, as a new material does: the kit's
// enumeration never holds another value.
PxCombineMode::Enum KitCombineMode(int value)
{
    return value >= PxCombineMode::eAVERAGE && value <= PxCombineMode::eMAX ? static_cast<PxCombineMode::Enum>(value)
                                                                            : PxCombineMode::eAVERAGE;
}
} // namespace

IMPLEMENT_OBJECT_CLASS(PhysicMaterial)
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

void RegisterClass_PhysicMaterial()
{
    Object::RegisterInitializeClassCallback(kClassIDPhysicMaterial, &PhysicMaterial::RegisterClass,
        &PhysicMaterial::InitializeClass, nullptr, &PhysicMaterial::CleanupClass);
}

void PhysicMaterial::InitializeClass()
{
    RegisterAllowNameConversion("PhysicMaterial", "bouncyness", "bounciness");
}

PhysicMaterial::PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_FrictionCombine(0)
    , m_BounceCombine(0)
    , m_DynamicFriction(0.6f)
    , m_StaticFriction(0.6f)
    , m_Bounciness(0.0f)
    , m_Material(nullptr)
    , m_OwnerInstanceID(0)
{
}

PhysicMaterial::~PhysicMaterial() = default;

int PhysicMaterial::KitToEngineCombine(int kitValue)
{
    return kitValue >= 1 && kitValue <= 3 ? kMaterialCombineConversion[kitValue - 1] : 0;
}

int PhysicMaterial::EngineToKitCombine(int engineValue)
{
    return engineValue >= 1 && engineValue <= 3 ? kMaterialCombineConversion[engineValue + 2] : 0;
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
}

void PhysicMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    PxPhysics* physics = GetDynamicsSDK();
    if (m_Material == nullptr && physics != nullptr)
    {
        m_Material
            = physics->createMaterial(m_StaticFriction, m_DynamicFriction, ClampMaterialBounciness(m_Bounciness));
        if (m_Material == nullptr)
            DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
                "Could not create Material. Maybe you have too many materials in your scene. Only 65535 are "
                "allowed.");
    }
    InitPxMaterial(nullptr);
    if (IsDefaultMaterial())
        CopyMaterialToDefault();
}

void PhysicMaterial::MainThreadCleanup()
{
    ReleasePxMaterial();
    Super::MainThreadCleanup();
}

void PhysicMaterial::ReleasePxMaterial()
{
    if (m_Material == nullptr)
        return;
    m_Material->release();
    m_Material = nullptr;
}

void PhysicMaterial::InitPxMaterial(PxMaterial* target) const
{
    PxMaterial* material = target != nullptr ? target : m_Material;
    if (material == nullptr)
        return;
    material->setDynamicFriction(m_DynamicFriction);
    material->setStaticFriction(m_StaticFriction);
    material->setRestitution(ClampMaterialBounciness(m_Bounciness));
    material->setFrictionCombineMode(KitCombineMode(m_FrictionCombine));
    material->setRestitutionCombineMode(KitCombineMode(m_BounceCombine));
}

bool PhysicMaterial::IsDefaultMaterial() const
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->GetDefaultMaterialObject() == this;
}

void PhysicMaterial::CopyMaterialToDefault() const
{
    if (PxMaterial* material = PhysicsManager::GetDefaultPxMaterial())
        InitPxMaterial(material);
}

void PhysicMaterial::ChangedMaterial() const
{
    if (IsDefaultMaterial())
        CopyMaterialToDefault();
}

void PhysicMaterial::SetDynamicFriction(float friction)
{
    if (friction < 0.0f)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "Physics material %s cannot have dynamicFriction = %f", GetName(), friction);
        friction = 0.0f;
    }
    m_DynamicFriction = friction;
    if (m_Material != nullptr)
        m_Material->setDynamicFriction(friction);
}

void PhysicMaterial::SetStaticFriction(float friction)
{
    if (friction < 0.0f)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "Physics material %s cannot have staticFriction = %f", GetName(), friction);
        friction = 0.0f;
    }
    m_StaticFriction = friction;
    if (m_Material != nullptr)
        m_Material->setStaticFriction(friction);
}

void PhysicMaterial::SetBounciness(float bounciness)
{
    if (bounciness < 0.0f || bounciness > 1.0f)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "Physics material %s cannot have bounciness = %f", GetName(), bounciness);
        bounciness = ClampMaterialBounciness(bounciness);
    }
    m_Bounciness = bounciness;
    if (m_Material != nullptr)
        m_Material->setRestitution(bounciness);
    ChangedMaterial();
}

void PhysicMaterial::SetFrictionCombine(int engineValue)
{
    m_FrictionCombine = EngineToKitCombine(engineValue);
    if (m_Material != nullptr)
        m_Material->setFrictionCombineMode(KitCombineMode(m_FrictionCombine));
    ChangedMaterial();
}

void PhysicMaterial::SetBounceCombine(int engineValue)
{
    m_BounceCombine = EngineToKitCombine(engineValue);
    if (m_Material != nullptr)
        m_Material->setRestitutionCombineMode(KitCombineMode(m_BounceCombine));
    ChangedMaterial();
}

void PhysicMaterial::DumpDesc(PhysicMaterialDesc& desc) const
{
    desc.frictionCombine = m_FrictionCombine;
    desc.bounceCombine = m_BounceCombine;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    desc.bounciness = m_Bounciness;
}

void PhysicMaterial::LoadDesc(const PhysicMaterialDesc& desc)
{
    m_FrictionCombine = desc.frictionCombine;
    m_BounceCombine = desc.bounceCombine;
    m_DynamicFriction = desc.dynamicFriction;
    m_StaticFriction = desc.staticFriction;
    m_Bounciness = desc.bounciness;
}

PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, Object& owner)
{
    if (material != nullptr && material->m_OwnerInstanceID == owner.GetInstanceID())
        return material;
    PhysicMaterial* instance = VELTO_NEW(PhysicMaterial, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(instance);
    instance->Reset();
    if (material == nullptr)
        instance->SetName("Default (Instance)");
    else
    {
        instance->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        PhysicMaterialDesc desc;
        material->DumpDesc(desc);
        instance->LoadDesc(desc);
    }
    instance->m_OwnerInstanceID = owner.GetInstanceID();
    instance->AwakeFromLoad(kDefaultAwakeFromLoad);
    return instance;
}
