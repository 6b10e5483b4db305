#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Managers/GameManager.h"

#include <utility>
#include <vector>

enum
{
    kMonoBehaviourClassID = 114,
    kMonoScriptClassID = 115,
    // Managed classes that stand outside the engine's class hierarchy.
    kScriptingClassIDInt32 = 100000,
    kScriptingClassIDBoolean = 100001,
    kScriptingClassIDSingle = 100002,
    kScriptingClassIDCollision = 100004,
    kScriptingClassIDCollision2D = 100007
};

// The core library's common classes, and three interface methods.
struct CommonScriptingClasses
{
    MonoImage* engineImage = nullptr;
    MonoClass* systemEnum = nullptr;
    MonoClass* iEnumerator = nullptr;
    MonoClass* systemObject = nullptr;
    MonoClass* intPtr = nullptr;
    MonoClass* uInt16 = nullptr;
    MonoClass* uInt32 = nullptr;
    MonoClass* int16 = nullptr;
    MonoClass* int64 = nullptr;
    MonoClass* boolean = nullptr;
    MonoClass* multicastDelegate = nullptr;
    MonoClass* hashtable = nullptr;
    MonoClass* arrayList = nullptr;
    MonoClass* dateTime = nullptr;
    MonoClass* iDictionary = nullptr;
    MonoClass* iList = nullptr;
    MonoClass* byte = nullptr;
    MonoClass* charType = nullptr;
    MonoClass* int32 = nullptr;
    MonoClass* string = nullptr;
    MonoClass* single = nullptr;
    MonoClass* floatSingleArray = nullptr;
    MonoClass* doubleType = nullptr;
    ScriptingMethodMono iEnumeratorMoveNext;
    ScriptingMethodMono iEnumeratorCurrent;
    ScriptingMethodMono iDisposableDispose;
};

void FillCommonScriptingClasses(CommonScriptingClasses& table);
void ClearCommonScriptingClasses(CommonScriptingClasses& table);
// Module tables built after the common classes are filled and freed when they are cleared.
void SetupModuleScriptingClasses(void (*build)(), void (*free)());

// The map between engine class ids and the managed classes that wrap them.
class ScriptingManager : public GlobalGameManager
{
public:
    ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    virtual void RebuildClassIDToScriptingClass();
    virtual bool IsTrustedToken(const std::string&) { return false; }

    MonoClass* ClassIDToScriptingClass(int classID) const;
    // -1 when no pair names exactly this class.
    int ClassIDForScriptingClass(MonoClass* klass) const;
    MonoObject* CreateInstance(MonoClass* klass);
    void AddOutOfHierarchyClassIDToScriptingClass(int classID, MonoClass* klass);

    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }

protected:
    CommonScriptingClasses m_CommonClasses;
    std::vector<MonoClass*> m_ClassIDToMonoClass;
    std::vector<std::pair<MonoClass*, int>> m_ScriptingClassToClassID;
};

ScriptingManager& GetScriptingManager();
extern MonoClass** gClassIDToClass;

namespace Scripting
{
// The engine class a managed class stands for; a script class maps to 114 through its first
// engine ancestor. -1 outside the engine's Object hierarchy.
int GetClassIDFromScriptingClass(MonoClass* klass);
MonoClass* ClassIDToScriptingType(int classID);
MonoObject* InstantiateScriptingWrapperForClassID(int classID);
} // namespace Scripting
