#pragma once

#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialization/SerializeHash128.h"

class MonoScriptCache;

// The asset that names a script class by class name, namespace and assembly file name. Loading
// resolves the class and takes the class's shared method cache.
class MonoScript : public TextAsset
{
    DECLARE_OBJECT_CLASS(MonoScript, TextAsset)

    MonoScript(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MonoScript() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    // Scripts stay out of the sweep that unloads assets nobody references.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    DECLARE_OBJECT_SERIALIZE()
    const VeltoStr& GetScriptClassName() const override { return m_ClassName; }

    MonoClass* GetClass() const;
    int GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingMethodMono FindMethod(const char* name) const;
    // "namespace.class", or the class name alone without a namespace.
    VeltoStr GetScriptFullClassName() const;
    const VeltoStr& GetNameSpace() const { return m_Namespace; }
    const VeltoStr& GetAssemblyName() const { return m_AssemblyName; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    void Rebuild(MonoClass* klass);
    void Renew(MonoClass* klass);
    void Release();
    void RebuildFromAwake();

    void InitializeAndRegisterScript(const VeltoStr& text, const VeltoStr& className, const VeltoStr& nameSpace,
        const VeltoStr& assemblyName, bool isEditorScript);
    void InitializeAndRegisterScript(MonoClass* klass);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    int m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    VeltoStr m_ClassName;
    VeltoStr m_Namespace;
    VeltoStr m_AssemblyName;
    bool m_IsEditorScript;
    MonoScriptCache* m_ScriptCache;
};

// Makes, registers and resolves a script for a class added at run time.
MonoScript* CreateMonoScriptFromScriptingType(MonoClass* klass);

// Converts the single name that old data stored for a script's assembly.
void ConvertOldAssemblyIdentifier(const VeltoStr& identifier, VeltoStr& assemblyName, VeltoStr& nameSpace);

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text of a script is not stored: only the named-object fields come before these.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 16);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", 16);
    transfer.Transfer(m_ClassName, "m_ClassName", 16);
    transfer.Align();
    transfer.Transfer(m_Namespace, "m_Namespace", 16);
    transfer.Align();
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", 16);
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        VeltoStr identifier;
        transfer.Transfer(identifier, "m_AssemblyIdentifier");
        if (!identifier.empty())
            ConvertOldAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
    }
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
    transfer.Align();
}

void RegisterClass_MonoScript();
