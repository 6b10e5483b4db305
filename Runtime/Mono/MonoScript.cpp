#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptClassId.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_CLASS(MonoScript)
IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

void RegisterClass_MonoScript()
{
    MonoScript::RegisterClass();
}

void ConvertOldAssemblyIdentifier(const VeltoStr& identifier, VeltoStr& assemblyName, VeltoStr& nameSpace)
{
    if (identifier.compare("Velto Engine Special") == 0)
    {
        assemblyName = "VeltoEngine.dll";
        nameSpace = "VeltoEngine";
    }
    else if (identifier.compare("Velto Editor Special") == 0)
    {
        assemblyName = "VeltoEditor.dll";
        nameSpace = "VeltoEditor";
    }
    else
        assemblyName = VeltoStr("Assembly - ") + identifier + ".dll";
}

MonoScript::MonoScript(MemLabelIdentifier label, ObjectCreationMode mode)
    : TextAsset(label, mode)
    , m_ExecutionOrder(0)
    , m_IsEditorScript(false)
    , m_ScriptCache(nullptr)
{
}

MonoScript::~MonoScript() = default;

void MonoScript::MainThreadCleanup()
{
    Release();
    Super::MainThreadCleanup();
}

void MonoScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadThreaded) == 0)
        RebuildFromAwake();
}

void MonoScript::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    RebuildFromAwake();
}

MonoClass* MonoScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int MonoScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

ScriptingMethodMono MonoScript::FindMethod(const char* name) const
{
    if (m_ScriptCache == nullptr || m_ScriptCache->klass == nullptr)
        return ScriptingMethodMono();
    return Scripting::GetMethodWithSearchOptions(
        m_ScriptCache->klass, name, ScriptingMethodFiltering::kInstanceMethods);
}

VeltoStr MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return VeltoStr(m_Namespace + "." + m_ClassName);
}

void MonoScript::Rebuild(MonoClass* klass)
{
    Release();
    Renew(klass);
}

void MonoScript::Renew(MonoClass* klass)
{
    m_ScriptCache = FindOrCreateMonoScriptCache(klass, m_IsEditorScript ? 1 : 0, this);
}

void MonoScript::Release()
{
    if (m_ScriptCache == nullptr)
        return;
    m_ScriptCache->Release();
    m_ScriptCache = nullptr;
}

void MonoScript::RebuildFromAwake()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr
        ? manager->GetMonoClassWithAssemblyName(m_ClassName.c_str(), m_Namespace.c_str(), m_AssemblyName.c_str())
        : nullptr;
    Rebuild(klass);
}

void MonoScript::InitializeAndRegisterScript(const VeltoStr& text, const VeltoStr& className, const VeltoStr& nameSpace,
    const VeltoStr& assemblyName, bool isEditorScript)
{
    SetScript(text);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = Hash128();
    GetMonoScriptManager().RegisterRuntimeScript(*this);
}

void MonoScript::InitializeAndRegisterScript(MonoClass* klass)
{
    const char* nameSpace = scripting_class_get_namespace(klass);
    const char* assembly = scripting_class_get_assemblyname(klass);
    InitializeAndRegisterScript(VeltoStr(), scripting_class_get_name(klass), nameSpace != nullptr ? nameSpace : "",
        VeltoStr(assembly != nullptr ? assembly : "") + ".dll", false);
}

MonoScript* CreateMonoScriptFromScriptingType(MonoClass* klass)
{
    MonoScript* script
        = static_cast<MonoScript*>(Object::Produce(kClassIDMonoScript, 0, kMemScriptManager, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitializeAndRegisterScript(klass);
    script->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}
