#pragma once

#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/TransferFlags.h"

// The friction and bounciness a 2D collider gives its fixtures. Existing fixtures keep the values
// they were made with; a collider picks up a change when it rebuilds or its material is set.
class PhysicsMaterial2D : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject)

    PhysicsMaterial2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PhysicsMaterial2D() override;

    static void InitializeClass() { }
    static void CleanupClass() { }

    void Reset() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction);
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness);

    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kMaxValue = 100000.0f;
    static constexpr TransferMetaFlags kSimpleEditorFlag = 2048;

private:
    float m_Friction;
    float m_Bounciness;
};

// The stored type name of material references, known without the material's definition.
struct PhysicsMaterial2DReferenceName
{
    static const char* GetClassStringStatic() { return "PhysicsMaterial2D"; }
};
template<>
struct SerializeTraits<PPtr<PhysicsMaterial2D>>
    : SerializeTraitsForReference<PPtr<PhysicsMaterial2D>, PhysicsMaterial2DReferenceName>
{
};

void RegisterClass_PhysicsMaterial2D();

template<class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction", kSimpleEditorFlag);
    transfer.Transfer(m_Bounciness, "bounciness", kSimpleEditorFlag);
}
