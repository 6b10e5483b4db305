#pragma once

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <string>
#include <vector>

// A second assembly manager for path questions; the test game's manager takes its place back.
class SecondMonoManager
{
public:
    explicit SecondMonoManager(const std::vector<std::string>& names)
        : m_Saved(MonoPathContainer::GetMonoPaths())
        , m_Manager(
              static_cast<MonoManager*>(Object::Produce(kClassIDMonoManager, 0, kMemBaseObject, kCreateObjectDefault)))
    {
        m_Manager->SetAssemblyNames(names);
    }
    ~SecondMonoManager()
    {
        DestroySingleObject(m_Manager);
        MonoPathContainer::SetMonoPaths(m_Saved);
        SetManagerPtrInContext(kMonoManager, &TestMonoManager());
        // A reload of this manager refilled the process-wide class tables from its own images
        // (empty after a failed reload); the test game's manager fills them again from its own.
        ClearCommonScriptingClasses(TestMonoManager().GetCommonClasses());
        TestMonoManager().RebuildCommonMonoClasses();
        TestMonoManager().RebuildClassIDToScriptingClass();
    }
    MonoManager& operator*() { return *m_Manager; }
    MonoManager* operator->() { return m_Manager; }

private:
    MonoPathContainer::Paths m_Saved;
    MonoManager* m_Manager;
};
