#include "Runtime/Mono/ScriptingManager.h"

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <algorithm>
#include <cstring>

MonoClass** gClassIDToClass = nullptr;

namespace
{
CallbackArray s_ModuleFillCallbacks;
CallbackArray s_ModuleClearCallbacks;
const char* const kCorlib = "mscorlib.dll";
const char* const kEngineNamespaces[] = { "VeltoEngine", "VeltoEngine.Audio", "VeltoEngine.Experimental.Director" };

MonoClass* EngineClassNamed(const char* name, MonoClass* engineObject, bool requireObject)
{
    for (const char* nameSpace : kEngineNamespaces)
    {
        MonoClass* klass = scripting_class_from_fullname("VeltoEngine.dll", nameSpace, name);
        if (klass == nullptr)
            continue;
        if (!requireObject || klass == engineObject
            || (engineObject != nullptr && mono_class_is_subclass_of(klass, engineObject, false)))
            return klass;
    }
    return nullptr;
}
} // namespace

void SetupModuleScriptingClasses(void (*build)(), void (*free)())
{
    if (build != nullptr)
        s_ModuleFillCallbacks.Register(build);
    if (free != nullptr && !s_ModuleClearCallbacks.IsRegistered(free))
        s_ModuleClearCallbacks.Register(free);
}

void FillCommonScriptingClasses(CommonScriptingClasses& table)
{
    s_ModuleFillCallbacks.Invoke();
    MonoClass* engineObject = GetCoreScriptingClasses().object;
    table.engineImage = engineObject != nullptr ? mono_class_get_image(engineObject) : nullptr;
    table.iEnumerator = RequireType(kCorlib, "System.Collections", "IEnumerator");
    table.systemObject = RequireType(kCorlib, "System", "Object");
    table.string = RequireType(kCorlib, "System", "String");
    table.int32 = RequireType(kCorlib, "System", "Int32");
    table.single = RequireType(kCorlib, "System", "Single");
    table.doubleType = RequireType(kCorlib, "System", "Double");
    table.byte = RequireType(kCorlib, "System", "Byte");
    table.charType = RequireType(kCorlib, "System", "Char");
    table.intPtr = RequireType(kCorlib, "System", "IntPtr");
    table.uInt16 = RequireType(kCorlib, "System", "UInt16");
    table.uInt32 = RequireType(kCorlib, "System", "UInt32");
    table.int16 = RequireType(kCorlib, "System", "Int16");
    table.int64 = RequireType(kCorlib, "System", "Int64");
    table.boolean = RequireType(kCorlib, "System", "Boolean");
    table.multicastDelegate = RequireType(kCorlib, "System", "MulticastDelegate");
    table.hashtable = RequireType(kCorlib, "System.Collections", "Hashtable");
    table.arrayList = RequireType(kCorlib, "System.Collections", "ArrayList");
    table.iList = RequireType(kCorlib, "System.Collections", "IList");
    table.iDictionary = RequireType(kCorlib, "System.Collections", "IDictionary");
    table.dateTime = RequireType(kCorlib, "System", "DateTime");
    table.iEnumeratorMoveNext = RequireMethod(kCorlib, "System.Collections", "IEnumerator", "MoveNext");
    table.iEnumeratorCurrent = RequireMethod(kCorlib, "System.Collections", "IEnumerator", "get_Current");
    table.iDisposableDispose = RequireMethod(kCorlib, "System", "IDisposable", "Dispose");
    table.systemEnum = mono_get_enum_class();
    table.floatSingleArray = mono_array_class_get(mono_get_single_class(), 1);
}

void ClearCommonScriptingClasses(CommonScriptingClasses& table)
{
    s_ModuleClearCallbacks.Invoke();
    table = CommonScriptingClasses();
}

ScriptingManager::ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    SetManagerPtrInContext(kMonoManager, this);
}

ScriptingManager::~ScriptingManager()
{
    if (GetManagerPtrFromContext(kMonoManager) == this)
        SetManagerPtrInContext(kMonoManager, nullptr);
}

ScriptingManager& GetScriptingManager()
{
    return *static_cast<ScriptingManager*>(GetManagerFromContext(kMonoManager));
}

MonoClass* ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    return m_ClassIDToMonoClass[static_cast<size_t>(classID)];
}

int ScriptingManager::ClassIDForScriptingClass(MonoClass* klass) const
{
    auto found = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), klass,
        [](const std::pair<MonoClass*, int>& pair, MonoClass* wanted) { return pair.first < wanted; });
    return found != m_ScriptingClassToClassID.end() && found->first == klass ? found->second : -1;
}

MonoObject* ScriptingManager::CreateInstance(MonoClass* klass)
{
    return klass != nullptr ? scripting_object_new(klass) : nullptr;
}

void ScriptingManager::AddOutOfHierarchyClassIDToScriptingClass(int classID, MonoClass* klass)
{
    if (klass != nullptr)
        m_ScriptingClassToClassID.push_back(std::make_pair(klass, classID));
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    dynamic_array<ClassIDType> classIDs;
    Object::FindAllDerivedClasses(0, classIDs, false);
    int largest = 0;
    for (int classID : classIDs)
        largest = std::max(largest, classID);
    m_ClassIDToMonoClass.assign(static_cast<size_t>(largest) + 1, nullptr);
    gClassIDToClass = m_ClassIDToMonoClass.data();
    m_ScriptingClassToClassID.clear();
    MonoClass* engineObject = scripting_class_from_fullname("VeltoEngine.dll", "VeltoEngine", "Object");

    for (int classID : classIDs)
    {
        MonoClass* found = nullptr;
        bool own = true;
        for (int current = classID; current >= 0; current = current == 0 ? -1 : Object::GetSuperClassID(current))
        {
            const char* name = Object::ClassIDToString(current);
            found = name != nullptr ? EngineClassNamed(name, engineObject, true) : nullptr;
            if (found != nullptr || current == 0)
                break;
            own = false;
        }
        m_ClassIDToMonoClass[static_cast<size_t>(classID)] = found;
        if (found != nullptr && own)
        {
            m_ScriptingClassToClassID.push_back(std::make_pair(found, classID));
            scripting_class_set_veltoclassinformation(found, classID, Object::IsClassIDSealed(classID));
        }
    }

    AddOutOfHierarchyClassIDToScriptingClass(kScriptingClassIDCollision, EngineClassNamed("Collision", nullptr, false));
    AddOutOfHierarchyClassIDToScriptingClass(
        kScriptingClassIDCollision2D, EngineClassNamed("Collision2D", nullptr, false));
    AddOutOfHierarchyClassIDToScriptingClass(kScriptingClassIDBoolean, m_CommonClasses.boolean);
    AddOutOfHierarchyClassIDToScriptingClass(kScriptingClassIDInt32, m_CommonClasses.int32);
    AddOutOfHierarchyClassIDToScriptingClass(kScriptingClassIDSingle, m_CommonClasses.single);

    std::stable_sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
        [](const std::pair<MonoClass*, int>& a, const std::pair<MonoClass*, int>& b) { return a.first < b.first; });
    m_ScriptingClassToClassID.erase(std::unique(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                                        [](const std::pair<MonoClass*, int>& a, const std::pair<MonoClass*, int>& b)
                                        { return a.first == b.first; }),
        m_ScriptingClassToClassID.end());
}

namespace Scripting
{
int GetClassIDFromScriptingClass(MonoClass* klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    MonoClass* engineObject = core.object;
    if (engineObject == nullptr)
        return -1;
    const bool isScript = klass != nullptr
        && ((core.monoBehaviour != nullptr
                && (klass == core.monoBehaviour || mono_class_is_subclass_of(klass, core.monoBehaviour, false)))
            || (core.scriptableObject != nullptr
                && (klass == core.scriptableObject || mono_class_is_subclass_of(klass, core.scriptableObject, false))));
    int classID = -1;
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        if (current != engineObject && !mono_class_is_subclass_of(current, engineObject, false))
            return -1;
        const char* name = mono_class_get_name(current);
        if (strcmp(name, "ScriptableObject") == 0 && strcmp(mono_class_get_namespace(current), "VeltoEngine") == 0)
            name = "MonoBehaviour";
        classID = Object::StringToClassID(name);
        if (classID >= 0 && Object::ClassIDToRTTI(classID) != nullptr)
        {
            const bool derivesFromBehaviour = Object::IsDerivedFromClassID(classID, kMonoBehaviourClassID);
            if (derivesFromBehaviour == isScript)
                return classID;
        }
        classID = -1;
    }
    return classID;
}

MonoClass* ClassIDToScriptingType(int classID)
{
    return GetScriptingManager().ClassIDToScriptingClass(classID);
}

MonoObject* InstantiateScriptingWrapperForClassID(int classID)
{
    return MonoInstantiateScriptingWrapperForClassID(classID);
}
} // namespace Scripting
