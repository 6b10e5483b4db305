#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The real start-up registration, run in a child process so the stand-ins other tests register
// in this one do not mix with the engine's own classes.
void RegisterTheEngineClassesAndCheck()
{
    RegisterAllClasses();
    Object::InitializeAllClasses();

    struct Derivation
    {
        ClassIDType derived;
        ClassIDType base;
    };
    const Derivation derivations[] = {
        { kClassIDGameObject, kClassIDEditorExtension },
        { kClassIDTransform, kClassIDComponent },
        { kClassIDRectTransform, kClassIDTransform },
        { kClassIDBehaviour, kClassIDComponent },
        { kClassIDTagManager, kClassIDGlobalGameManager },
        { kClassIDPlayerSettings, kClassIDGlobalGameManager },
        { kClassIDBuildSettings, kClassIDGlobalGameManager },
        { kClassIDDelayedCallManager, kClassIDGameManager },
        { kClassIDNamedObject, kClassIDEditorExtension },
        { kClassIDDirectorPlayer, kClassIDBehaviour },
    };
    int failures = 0;
    for (const Derivation& d : derivations)
    {
        if (!Object::IsDerivedFromClassID(d.derived, d.base))
        {
            fprintf(stderr, "class %d does not derive from %d\n", d.derived, d.base);
            ++failures;
        }
    }

    // Every class start-up registers carries its row's name, base and flags: declarations take
    // them from the table, and the registry must keep them.
    int registered = 0;
    for (int i = 0; i < GetClassTableCount(); ++i)
    {
        const ClassTableEntry& row = GetClassTable()[i];
        const Object::RTTI* record = Object::ClassIDToRTTI(row.classID);
        if (record == nullptr)
            continue;
        ++registered;
        const ClassIDType recordBase = record->base != nullptr ? record->base->classID : -1;
        if (std::string(record->className) != row.name || recordBase != row.baseClassID
            || record->isAbstract != ((row.flags & kClassAbstract) != 0)
            || record->isSealed != ((row.flags & kClassSealed) != 0))
        {
            fprintf(stderr, "class %s is registered unlike its row\n", row.name);
            ++failures;
        }
    }
    // Object and the twelve classes RegisterAllClasses names; modules may add theirs.
    if (registered < 13)
    {
        fprintf(stderr, "%d classes registered, 13 or more expected\n", registered);
        ++failures;
    }

    Object* produced = Object::Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault);
    if (produced == nullptr || produced->GetClassID() != kClassIDGameObject
        || Object::ClassIDToString(kClassIDGameObject) != std::string("GameObject"))
    {
        fprintf(stderr, "game objects are not produced as game objects\n");
        ++failures;
    }
    else
    {
        static_cast<Velto::GameObject*>(produced)->SetName("Made");
        DestroySingleObject(produced);
    }
    if (Object::Produce(kClassIDBehaviour, 0, kMemBaseObject, kCreateObjectDefault) != nullptr)
    {
        fprintf(stderr, "the abstract behaviour class produced an object\n");
        ++failures;
    }
    std::exit(failures == 0 ? 0 : 1);
}

TEST(RegisterAllClasses, RegistersTheCoreClassesWithTheirBases)
{
    EXPECT_EXIT(RegisterTheEngineClassesAndCheck(), ::testing::ExitedWithCode(0), "");
}
} // namespace
