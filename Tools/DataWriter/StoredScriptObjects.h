#pragma once

#include "Runtime/Serialization/SerializeHash128.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <string>
#include <vector>

// The stored forms of a script component and its script, as a built game's files keep them.

// MonoBehaviour (class 114): the behaviour's game object and enabled flag, its script and name.
struct StoredMonoBehaviour
{
    DECLARE_SERIALIZE(MonoBehaviour)
    StoredReference m_GameObject;
    uint8_t m_Enabled = 1;
    StoredReference m_Script;
    VeltoStr m_Name;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Script, "m_Script");
        transfer.Transfer(m_Name, "m_Name");
    }
};

// One serialized field of a script component, named as its script declares it and stored in its
// own type. Files that carry type trees let the reader find it by name, convert a number to the
// field's type and keep the class's default for a field that is not stored.
struct StoredScriptField
{
    enum Kind
    {
        kInt,
        kFloat,
        kBool,
        kString
    };
    std::string name;
    Kind kind = kString;
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    VeltoStr stringValue;

    template<class TransferFunction>
    void TransferAsField(TransferFunction& transfer)
    {
        switch (kind)
        {
        case kInt:
            transfer.Transfer(intValue, name.c_str());
            break;
        case kFloat:
            transfer.Transfer(floatValue, name.c_str());
            break;
        case kBool:
            transfer.Transfer(boolValue, name.c_str());
            transfer.Align();
            break;
        case kString:
            transfer.Transfer(stringValue, name.c_str());
            transfer.Align();
            break;
        }
    }
};

// A script component with values for its script's fields after the engine's part.
struct StoredMonoBehaviourWithFields
{
    DECLARE_SERIALIZE(MonoBehaviour)
    StoredMonoBehaviour engine;
    std::vector<StoredScriptField> fields;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        engine.Transfer(transfer);
        for (StoredScriptField& field : fields)
            field.TransferAsField(transfer);
    }
};

// MonoScript (class 115): the named object, then what finds the class in its assembly.
struct StoredMonoScript
{
    DECLARE_SERIALIZE(MonoScript)
    VeltoStr m_Name;
    int m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    VeltoStr m_ClassName;
    VeltoStr m_Namespace;
    VeltoStr m_AssemblyName;
    bool m_IsEditorScript = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash");
        transfer.Transfer(m_ClassName, "m_ClassName");
        transfer.Align();
        transfer.Transfer(m_Namespace, "m_Namespace");
        transfer.Align();
        transfer.Transfer(m_AssemblyName, "m_AssemblyName");
        transfer.Align();
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript");
        transfer.Align();
    }
};
