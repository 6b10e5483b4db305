#pragma once

#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/EditorExtension.h"
#include "Runtime/Serialization/ConstantString.h"

// The base of every asset that carries a name (meshes, materials, textures, clips ...).
class NamedObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)

    NamedObject(MemLabelIdentifier label, ObjectCreationMode mode)
        : EditorExtension(label, mode)
    {
    }
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    // Leaves the string alone when the text is already the name.
    void SetName(const char* name) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Name, "m_Name");
    }

protected:
    ConstantString m_Name;
};

void RegisterClass_NamedObject();
