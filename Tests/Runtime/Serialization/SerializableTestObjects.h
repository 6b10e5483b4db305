#pragma once

#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <map>
#include <vector>

// An engine object with every kind of field the object-level utilities care about: values,
// a string, followed and plain references, a reference map and the game-object link that
// copying must leave alone. It takes the class id of Mesh so that names resolve through the
// test class table.
class SerialTestObject : public Object
{
public:
    SerialTestObject(MemLabelIdentifier label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static ClassIDType GetClassIDStatic() { return kClassIDMesh; }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDMesh; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        ++m_AwakeCalls;
        m_LastAwakeMode = mode;
    }
    void CheckConsistency() override { ++m_ConsistencyChecks; }
    void Reset() override
    {
        ++m_ResetCalls;
        m_Number = -1;
        m_Ratio = -1;
    }
    bool GetNeedsPerObjectTypeTree() const override { return m_NeedsPerObjectTypeTree; }

    int m_Number = 0;
    float m_Ratio = 0;
    VeltoStr m_Name;
    std::vector<PPtr<Object>> m_Followed;
    PPtr<Object> m_Plain;
    std::map<int, PPtr<Object>> m_FollowedByKey;
    ImmediatePtr<Object> m_Immediate;
    PPtr<Object> m_GameObject; // skipped when copying serialized state
    bool m_HasExtraField = false; // changes the layout when the object needs its own type tree
    bool m_NeedsPerObjectTypeTree = false;

    int m_AwakeCalls = 0;
    int m_LastAwakeMode = -1;
    int m_ConsistencyChecks = 0;
    int m_ResetCalls = 0;
    TransferInstructionFlags m_LastFlags = 0;
};

template<class TransferFunction>
void SerialTestObject::Transfer(TransferFunction& transfer)
{
    Object::Transfer(transfer);
    m_LastFlags = transfer.GetFlags();
    if ((transfer.GetFlags() & kDontReadObjectsFromDiskBeforeWriting) == 0)
        transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_Number, "m_Number");
    transfer.Transfer(m_Ratio, "m_Ratio");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Followed, "m_Followed", kStrongPPtrMask);
    transfer.Transfer(m_Plain, "m_Plain");
    transfer.Transfer(m_FollowedByKey, "m_FollowedByKey", kStrongPPtrMask);
    transfer.Transfer(m_Immediate, "m_Immediate");
    if (m_HasExtraField)
    {
        int extra = 0;
        transfer.Transfer(extra, "m_Extra");
    }
}

// Another class (the id of Material) for the copies that must be refused.
class SerialTestOtherObject : public Object
{
public:
    SerialTestOtherObject(MemLabelIdentifier label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Number, "m_Number");
    }

    static ClassIDType GetClassIDStatic() { return kClassIDMaterial; }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDMaterial; }

    int m_Number = 0;
};

// Makes a run-time object of the class with a fresh instance id in the id map; the test owns it
// and ends it with DestroySingleObject.
template<class T>
T* MakeSerialTestObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    return object;
}

// The class table (for class names) and the serialization statics.
void PrepareSerialTestObjects();
