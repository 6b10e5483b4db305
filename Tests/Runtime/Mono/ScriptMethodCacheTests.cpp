#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptClassId.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{
// A cache taken and released at once; what its build logged comes back through the capture.
struct BuiltCache
{
    MonoScriptCache* cache = nullptr;
    std::string log;
};

BuiltCache Build(MonoClass* klass)
{
    BuiltCache built;
    ConsoleCapture capture;
    built.cache = FindOrCreateMonoScriptCache(klass, 0, nullptr);
    built.log = capture.Get();
    return built;
}
} // namespace

TEST(ScriptClassIds, NameAssemblyNamespaceAndNestedClasses)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("Assembly-CSharp::Player", BuildScriptClassId(TestScriptClassIn("", "Player")));
    MonoClass* outer = TestScriptClassIn("Game", "Outer");
    ASSERT_NE(nullptr, outer);
    void* iterator = nullptr;
    MonoClass* inner = mono_class_get_nested_types(outer, &iterator);
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ("Assembly-CSharp:Game:Outer+Inner", BuildScriptClassId(inner));

    struct Case
    {
        const char* id;
        const char* assembly;
        const char* nameSpace;
        const char* name;
    };
    const Case cases[] = {
        { "Assembly-CSharp::Player", "Assembly-CSharp", "", "Player" },
        { "Assembly-CSharp:Game:Outer+Inner", "Assembly-CSharp", "Game", "Outer+Inner" },
        { "OnlyAssembly", "OnlyAssembly", "keep", "keep" },
        { ":::", "keep", "keep", "keep" },
    };
    for (const Case& c : cases)
    {
        std::string assembly = "keep", nameSpace = "keep", name = "keep";
        GetScriptClassIdComponents(c.id, assembly, nameSpace, name);
        EXPECT_EQ(c.assembly, assembly) << c.id;
        EXPECT_EQ(c.nameSpace, nameSpace) << c.id;
        EXPECT_EQ(c.name, name) << c.id;
    }
    EXPECT_EQ(TestScriptClassIn("", "Player"), GetClassFromScriptClassId("Assembly-CSharp::Player"));
    EXPECT_EQ(nullptr, GetClassFromScriptClassId(""));
}

TEST(ScriptClassIds, OldAssemblyIdentifiersConvert)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    const Case cases[] = {
        { "Velto Engine Special", "VeltoEngine.dll", "VeltoEngine" },
        { "Velto Editor Special", "VeltoEditor.dll", "VeltoEditor" },
        { "CSharp", "Assembly - CSharp.dll", "Game" },
    };
    for (const Case& c : cases)
    {
        VeltoStr assembly, nameSpace = "Game";
        ConvertOldAssemblyIdentifier(c.identifier, assembly, nameSpace);
        EXPECT_STREQ(c.assembly, assembly.c_str()) << c.identifier;
        EXPECT_STREQ(c.nameSpace, nameSpace.c_str()) << c.identifier;
    }
}

TEST(ScriptMethodCache, SlotsAndSignatureErrors)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* nameSpace;
        const char* name;
        int type;
        int filledSlot; // -1 for none
        int emptySlot; // -1 for none
        const char* logged; // "" for nothing
    };
    const Case cases[] = {
        { "TestScripts", "CoroutineStart", 0, kCoroutineStartSlot, kPlainStartSlot, "" },
        { "TestScripts.Coroutines", "Foo", 0, -1, kUpdateSlot, "Script error (Foo): Update() can not be a coroutine." },
        { "TestScripts.Parameters", "Foo", 0, -1, kUpdateSlot,
            "Script error (Foo): Update() can not take parameters." },
        { "TestScripts", "AudioFilterOneParameter", 0, -1, kAudioFilterReadSlot,
            "Script error (AudioFilterOneParameter): OnAudioFilterRead.\nThe function must have exactly 2 "
            "parameters.\nThe function will be ignored." },
        { "TestScripts", "AbstractScript", kScriptTypeClassIsAbstract, -1, -1, "" },
        { "TestScripts", "GenericScript`1", kScriptTypeClassIsGeneric, -1, -1, "" },
        { "TestScripts", "NotAScript", kScriptTypeNothingDerived, -1, -1, "" },
        { "TestScripts", "UserAsset", kScriptTypeScriptableObjectDerived, -1, -1, "" },
    };
    for (const Case& c : cases)
    {
        MonoClass* klass = TestScriptClassIn(c.nameSpace, c.name);
        ASSERT_NE(nullptr, klass) << c.name;
        BuiltCache built = Build(klass);
        EXPECT_EQ(c.type, built.cache->scriptType) << c.name;
        if (c.filledSlot >= 0)
        {
            EXPECT_FALSE(built.cache->GetMethod(c.filledSlot).IsNull()) << c.name;
        }
        if (c.emptySlot >= 0)
        {
            EXPECT_TRUE(built.cache->GetMethod(c.emptySlot).IsNull()) << c.name;
        }
        if (c.logged[0] != 0)
        {
            EXPECT_NE(std::string::npos, built.log.find(c.logged)) << c.name << ": " << built.log;
        }
        else
        {
            EXPECT_EQ("", built.log) << c.name;
        }
        if (c.type < 0)
        {
            EXPECT_TRUE(built.cache->methods.empty()) << c.name;
        }
        built.cache->Release();
    }
    BuiltCache missing = Build(nullptr);
    EXPECT_EQ(kScriptTypeScriptMissing, missing.cache->scriptType);
    missing.cache->Release();
}

TEST(ScriptMethodCache, MessageParametersAreCheckedByClass)
{
    ASSERT_TRUE(MonoStarted());
    const int slot = kMessageSlotBase + kEnterContact.messageID;
    struct Case
    {
        const char* name;
        bool accepted;
    };
    const Case cases[]
        = { { "CollisionTaker", true }, { "CollisionObjectTaker", true }, { "CollisionIntTaker", false } };
    for (const Case& c : cases)
    {
        BuiltCache built = Build(TestScriptClassIn("TestScripts", c.name));
        EXPECT_EQ(c.accepted, !built.cache->GetMethod(slot).IsNull()) << c.name;
        if (!c.accepted)
        {
            EXPECT_NE(std::string::npos,
                built.log.find("Script error: OnCollisionEnter\nThis message parameter has to be of type: \n"
                               "The message will be ignored."))
                << built.log;
        }
        built.cache->Release();
    }
}

TEST(ScriptMethodCache, DerivedOverrideWinsAndCachesAreShared)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* derived = TestScriptClassIn("TestScripts", "DerivedUpdate");
    MonoScriptCache* first = FindOrCreateMonoScriptCache(derived, 0, nullptr);
    MonoScriptCache* second = FindOrCreateMonoScriptCache(derived, 0, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(3, first->RefCount()); // the registry and two holders
    EXPECT_EQ(derived, scripting_method_get_class(first->GetMethod(kUpdateSlot)));
    second->Release();
    first->Release();
    MonoScriptCache* rebuilt = FindOrCreateMonoScriptCache(derived, 0, nullptr);
    EXPECT_EQ(2, rebuilt->RefCount());
    rebuilt->Release();
}

// Two class ids that share a hash get caches of their own.
TEST(ScriptMethodCache, HashCollisionsDoNotShareACache)
{
    ASSERT_TRUE(MonoStarted());
    const size_t before = MonoScriptCacheRegistry::GetRegisteredCount();
    MonoScriptCache* a = MonoScriptCacheRegistry::RegisterOrAdopt(
        CreateMonoScriptCache("Test:Collide:A", TestScriptClassIn("TestScripts", "LifeCycle"), 0, nullptr));
    MonoScriptCache* made
        = CreateMonoScriptCache("Test:Collide:B", TestScriptClassIn("TestScripts", "Receiver"), 0, nullptr);
    made->hash = a->hash;
    MonoScriptCache* b = MonoScriptCacheRegistry::RegisterOrAdopt(made);
    EXPECT_NE(a, b);
    EXPECT_EQ(before + 2, MonoScriptCacheRegistry::GetRegisteredCount());
    MonoScriptCache* foundB = MonoScriptCacheRegistry::FindAndRetain("Test:Collide:B", a->hash);
    EXPECT_EQ(b, foundB);
    foundB->Release();
    a->Release();
    b->Release();
    EXPECT_EQ(before, MonoScriptCacheRegistry::GetRegisteredCount());
}

// A loading thread finds and retains the cache while the main thread releases its last holder:
// the cache never dies under the retaining thread, and nothing is left registered afterwards.
TEST(ScriptMethodCache, LoadingThreadRetainsRaceMainThreadReleases)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* klass = TestScriptClassIn("TestScripts", "LifeCycle");
    const size_t before = MonoScriptCacheRegistry::GetRegisteredCount();
    std::atomic<bool> stop(false);
    std::atomic<int> wrongClass(0);
    std::thread loader(
        [&]()
        {
            const int handle = AttachScriptingThread(mono_get_root_domain());
            for (int i = 0; i < 4000; ++i)
            {
                MonoScriptCache* cache = FindOrCreateMonoScriptCache(klass, 0, nullptr);
                if (cache->klass != klass || cache->RefCount() < 2)
                    ++wrongClass;
                cache->Release();
            }
            stop = true;
            DetachScriptingThread(handle);
        });
    int rounds = 0;
    while (!stop || rounds < 100)
    {
        MonoScriptCache* cache = FindOrCreateMonoScriptCache(klass, 0, nullptr);
        if (cache->klass != klass || cache->RefCount() < 2)
            ++wrongClass;
        cache->Release();
        ++rounds;
    }
    loader.join();
    EXPECT_EQ(0, wrongClass.load());
    EXPECT_EQ(before, MonoScriptCacheRegistry::GetRegisteredCount());
}

TEST(ScriptAssets, RuntimeScriptIsMadeOnceAndDroppedWhenDestroyed)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* klass = TestScriptClassIn("TestScripts", "LifeCycle");
    MonoScript* script = CreateMonoScriptFromScriptingType(klass);
    ASSERT_NE(nullptr, script);
    EXPECT_EQ(klass, script->GetClass());
    EXPECT_STREQ("Assembly-CSharp.dll", script->GetAssemblyName().c_str());
    EXPECT_STREQ("TestScripts.LifeCycle", script->GetScriptFullClassName().c_str());
    EXPECT_EQ(script, GetMonoScriptManager().FindRuntimeScript(klass));
    EXPECT_EQ(script, GetMonoScriptManager().FindRuntimeScript("LifeCycle"));
    DestroySingleObject(script);
    EXPECT_EQ(nullptr, GetMonoScriptManager().FindRuntimeScript(klass));
}
