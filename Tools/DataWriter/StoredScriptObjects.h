#pragma once

#include "Runtime/Serialization/SerializeHash128.h"
#include "Tools/DataWriter/StoredObjects.h"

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
