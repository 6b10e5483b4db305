#pragma once

#include "Runtime/Objects/ObjectModel/EditorExtension.h"
#include "Runtime/Serialization/ConstantString.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

// The base of every asset that carries a name (meshes, materials, textures, clips ...).
class NamedObject : public EditorExtension
{
public:
    typedef EditorExtension Super;

    NamedObject(MemLabelIdentifier label, ObjectCreationMode mode)
        : EditorExtension(label, mode)
    {
    }
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    // Leaves the string alone when the text is already the name.
    void SetName(const char* name) override;
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDNamedObject; }
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Name, "m_Name");
    }

    static ClassIDType GetClassIDStatic() { return kClassIDNamedObject; }
    static const char* GetClassStringStatic() { return "NamedObject"; }
    static constexpr bool IsAbstract() { return true; }
    static constexpr bool IsSealed() { return false; }
    static void RegisterClass();

protected:
    ConstantString m_Name;
};

void RegisterClass_NamedObject();
