#pragma once

#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"

namespace physx
{
class PxMaterial;
}

// The five values of a material as a plain record.
struct PhysicMaterialDesc
{
    int frictionCombine;
    int bounceCombine;
    float dynamicFriction;
    float staticFriction;
    float bounciness;
};

// The surface response of colliders. Each loaded material owns one kit material that the shapes
// using it reference; the combine modes are stored in the kit's numbering and read and written
// by the engine in its own (0 average, 1 multiply, 2 minimum, 3 maximum).
class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject)

    PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    int GetFrictionCombine() const { return KitToEngineCombine(m_FrictionCombine); }
    int GetBounceCombine() const { return KitToEngineCombine(m_BounceCombine); }
    void SetDynamicFriction(float friction);
    void SetStaticFriction(float friction);
    void SetBounciness(float bounciness);
    void SetFrictionCombine(int engineValue);
    void SetBounceCombine(int engineValue);

    void DumpDesc(PhysicMaterialDesc& desc) const;
    void LoadDesc(const PhysicMaterialDesc& desc);

    physx::PxMaterial* GetPxMaterial() const { return m_Material; }
    void ReleasePxMaterial();
    // Writes the values into target, or into the material's own kit material when target is null.
    void InitPxMaterial(physx::PxMaterial* target) const;
    bool IsDefaultMaterial() const;
    // Mirrors the values into the kit's default material (the kit's first material).
    void CopyMaterialToDefault() const;
    void ChangedMaterial() const;
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }

    // The material a script may change for one owner: the owner's existing copy, a named copy of
    // material, or a fresh "Default (Instance)" material when material is null.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, Object& owner);

    static int KitToEngineCombine(int kitValue);
    static int EngineToKitCombine(int engineValue);

private:
    int m_FrictionCombine;
    int m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    physx::PxMaterial* m_Material;
    int m_OwnerInstanceID;
};

void RegisterClass_PhysicMaterial();

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", 2048);
    transfer.Transfer(m_StaticFriction, "staticFriction", 2048);
    transfer.Transfer(m_Bounciness, "bounciness", 2048);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
}
