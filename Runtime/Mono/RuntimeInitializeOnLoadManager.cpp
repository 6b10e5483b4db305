#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

namespace
{
// Loading modes of the player's first scene (and of the one other path that counts as a start);
// scenes that scripts load later use other modes and run nothing.
bool IsGameStartLoad(SceneLoadingMode mode)
{
    return mode == 2 || mode == 4;
}

// Runs one phase's lists around the scene's wake-up, for the game's first scene only.
template<RuntimeInitializeLoadType kLoadType>
void RunAroundFirstScene(int, AwakeFromLoadQueue&, SceneLoadingMode mode)
{
    if (!IsGameStartLoad(mode))
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerPtr())
        manager->ExecuteInitializeOnLoad(kLoadType);
}

template<class T>
const T* ElementAt(const std::vector<T>& elements, int index)
{
    return index >= 0 && static_cast<size_t>(index) < elements.size() ? &elements[index] : nullptr;
}
} // namespace

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() { }

IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(RuntimeInitializeLoadType loadType)
{
    if (loadType == kRuntimeInitializeBeforeSceneLoad)
    {
        ExecuteInitializeOnLoad(m_BeforeVeltoMethodExecutionOrders);
        ExecuteInitializeOnLoad(m_BeforeMethodExecutionOrders);
    }
    else
    {
        ExecuteInitializeOnLoad(m_AfterVeltoMethodExecutionOrders);
        ExecuteInitializeOnLoad(m_AfterMethodExecutionOrders);
    }
}

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(std::vector<int> order)
{
    for (int methodInfoIndex : order)
        ExecuteMethod(methodInfoIndex);
}

void RuntimeInitializeOnLoadManager::ExecuteMethod(int methodInfoIndex) const
{
    const ClassMethodInfo* methodInfo = ElementAt(m_ClassMethodInfos, methodInfoIndex);
    const ClassInfo* classInfo = methodInfo != nullptr ? ElementAt(m_ClassInfos, methodInfo->m_ClassIndex) : nullptr;
    if (classInfo == nullptr)
        return;
    const VeltoStr* assemblyName = ElementAt(m_AssemblyNames, classInfo->m_AssemblyNameIndex);
    const VeltoStr* namespaceName = ElementAt(m_NamespaceNames, classInfo->m_NamespaceIndex);
    if (assemblyName == nullptr || namespaceName == nullptr)
        return;
    MonoClass* klass
        = scripting_class_from_fullname(assemblyName->c_str(), namespaceName->c_str(), classInfo->m_ClassName.c_str());
    if (klass == nullptr)
        return;
    const ScriptingMethodMono method
        = scripting_class_get_method_from_name(klass, methodInfo->m_MethodName.c_str(), -1);
    if (method.method == nullptr)
        return;
    // The invocation logs what the method throws; the next method runs all the same.
    ScriptingInvocation invocation(method);
    invocation.Invoke();
}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeLoadedSceneAwake.Register(&RunAroundFirstScene<kRuntimeInitializeBeforeSceneLoad>);
    callbacks.afterLoadedSceneAwake.Register(&RunAroundFirstScene<kRuntimeInitializeAfterSceneLoad>);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeLoadedSceneAwake.Unregister(&RunAroundFirstScene<kRuntimeInitializeBeforeSceneLoad>);
    callbacks.afterLoadedSceneAwake.Unregister(&RunAroundFirstScene<kRuntimeInitializeAfterSceneLoad>);
}

RuntimeInitializeOnLoadManager& GetRuntimeInitializeOnLoadManager()
{
    return *static_cast<RuntimeInitializeOnLoadManager*>(GetManagerFromContext(kRuntimeInitializeOnLoadManager));
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(GetManagerPtrFromContext(kRuntimeInitializeOnLoadManager));
}

IMPLEMENT_OBJECT_CLASS(RuntimeInitializeOnLoadManager)

void RegisterClass_RuntimeInitializeOnLoadManager()
{
    Object::RegisterInitializeClassCallback(kClassIDRuntimeInitializeOnLoadManager,
        &RuntimeInitializeOnLoadManager::RegisterClass, &RuntimeInitializeOnLoadManager::InitializeClass, nullptr,
        &RuntimeInitializeOnLoadManager::CleanupClass);
}
