#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/SecondMonoManager.h"

#include <gtest/gtest.h>

TEST(MonoManager, AssemblyPathsJoinFolderZeroAndTheUserFolder)
{
    SecondMonoManager manager({ "VeltoEngine.dll", "", "Assembly-CSharp.dll" });
    MonoPathContainer::SetMonoPaths({ "/d/Managed" });
    EXPECT_EQ("/d/Managed/VeltoEngine.dll", manager->GetAssemblyPath(0));
    EXPECT_EQ("/d/Managed/User/Assembly-CSharp.dll", manager->GetAssemblyPath(2));
    EXPECT_EQ("", manager->GetAssemblyPath(3));
    EXPECT_EQ("", manager->GetAssemblyPath(-1));
}

// Names come from the game's data: one that could leave the assembly folder names no file.
TEST(MonoManager, AssemblyNamesThatLeaveTheFolderFailLikeUnreadableOnes)
{
    const char* const kBadNames[] = { "../VeltoEngine.dll", "User/../../x.dll", "a/b.dll", "a\\b.dll", ".." };
    for (const char* name : kBadNames)
    {
        SecondMonoManager manager({ "VeltoEngine.dll", "", name });
        MonoPathContainer::SetMonoPaths({ TestGameFolder() });
        EXPECT_EQ("", manager->GetAssemblyPath(2)) << name;
        EXPECT_FALSE(manager->GetAvailableDllAssemblyMask()[2]) << name;
        ConsoleCapture console;
        EXPECT_EQ(MonoManager::kFailedLoadingScriptAssemblies, manager->LoadAssemblies({ false, false, true })) << name;
        EXPECT_TRUE(console.Logged("Loading script assembly \"\" failed!")) << name;
        EXPECT_EQ(nullptr, manager->GetImage(2)) << name;
    }
}

TEST(MonoManager, CorruptScriptAssemblyFailsTheReloadAndAMissingOneIsNotTried)
{
    ASSERT_TRUE(MonoStarted());
    const std::string& output = TestReloadOutput();
    const std::string corrupt = TestGameFolder() + "/User/Corrupt.dll";
    const size_t begin = output.find("Begin MonoManager ReloadAssembly\n");
    const size_t failed = output.find("Failed loading assembly " + corrupt + "\n");
    const size_t logged = output.find("Loading script assembly \"" + corrupt + "\" failed!");
    const size_t completed = output.find("- Completed reload, in ");
    ASSERT_NE(std::string::npos, begin) << output;
    ASSERT_NE(std::string::npos, failed) << output;
    ASSERT_NE(std::string::npos, logged) << output;
    ASSERT_NE(std::string::npos, completed) << output;
    EXPECT_LT(begin, failed);
    EXPECT_LT(failed, logged);
    EXPECT_LT(logged, completed);
    EXPECT_EQ(std::string::npos, output.find("Missing.dll")) << output;
    EXPECT_EQ(MonoManager::kFailedLoadingScriptAssemblies, TestReloadResult());

    EXPECT_NE(nullptr, TestMonoManager().GetImage(0));
    EXPECT_NE(nullptr, TestMonoManager().GetImage(2));
    EXPECT_EQ(nullptr, TestMonoManager().GetImage(3));
    EXPECT_EQ("Assembly-CSharp.dll", TestMonoManager().GetAssemblyName(2));
    EXPECT_EQ("", TestMonoManager().GetAssemblyName(3));
    EXPECT_EQ(2, TestMonoManager().GetAssemblyIndexFromImage(TestMonoManager().GetImage(2)));
}

TEST(MonoManager, CoreLibraryClassesMapOutsideTheClassHierarchy)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ(100000, TestMonoManager().ClassIDForScriptingClass(mono_get_int32_class()));
    EXPECT_EQ(100001, TestMonoManager().ClassIDForScriptingClass(mono_get_boolean_class()));
    EXPECT_EQ(100002, TestMonoManager().ClassIDForScriptingClass(mono_get_single_class()));
    EXPECT_EQ(-1, TestMonoManager().ClassIDForScriptingClass(TestScriptClass("UserAsset")));
}

TEST(MonoManager, ScriptClassesMapToTheScriptComponent)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* nameSpace;
        const char* name;
        int classID;
    };
    const Case cases[] = {
        { "TestScripts", "UserAsset", 114 },
        { "TestScripts", "DerivedUserAsset", 114 },
        // Named like the engine's Transform, but a script.
        { "TestScripts", "Transform", 114 },
        { "VeltoEngine", "Transform", 4 },
        { "VeltoEngine", "MonoBehaviour", 114 },
        { "TestScripts", "Calls", -1 },
    };
    for (const Case& c : cases)
    {
        MonoClass* klass = TestMonoManager().GetMonoClass(c.name, c.nameSpace);
        ASSERT_NE(nullptr, klass) << c.nameSpace << "." << c.name;
        EXPECT_EQ(c.classID, Scripting::GetClassIDFromScriptingClass(klass)) << c.nameSpace << "." << c.name;
    }
}

TEST(MonoManager, AnEngineAssemblyThatFailsAtTheBeginningLoadsNoScriptAssembly)
{
    ASSERT_TRUE(MonoStarted());
    SecondMonoManager manager({ "VeltoEngine.dll", "", "Assembly-CSharp.dll" });
    MonoPathContainer::SetMonoPaths({ "/nonexistent-velto-folder" });
    ConsoleCapture console;
    EXPECT_EQ(MonoManager::kFailedLoadingEngineAssembly, manager->ReloadAssembly());
    EXPECT_EQ(nullptr, manager->GetImage(0));
    EXPECT_EQ(nullptr, manager->GetImage(2));
    EXPECT_TRUE(console.Contains("Begin MonoManager ReloadAssembly\n"));
    EXPECT_FALSE(console.Contains("- Completed reload")) << "the end of the reload does not run";
}

TEST(MonoManager, TheEndOfAReloadLoadsOnlyTheMaskedAssembliesAndReportsScriptsThatOutliveIt)
{
    ASSERT_TRUE(MonoStarted());
    SecondMonoManager manager({ "VeltoEngine.dll", "", "Assembly-CSharp.dll" });
    MonoPathContainer::SetMonoPaths({ TestGameFolder() });
    DomainReloadingData data;
    ASSERT_EQ(MonoManager::kEverythingLoaded, manager->BeginReloadAssembly(data));
    EXPECT_NE(nullptr, manager->GetImage(0));
    EXPECT_GT(data.m_StartNanoseconds, 0);

    Object* script = Object::Produce(kClassIDMonoScript, 0, kMemBaseObject, kCreateObjectDefault);
    ConsoleCapture console;
    EXPECT_EQ(MonoManager::kEverythingLoaded, manager->EndReloadAssembly(data, { true, false, false }));
    EXPECT_EQ(nullptr, manager->GetImage(2)) << "the script assembly was not asked for";
    EXPECT_TRUE(console.Logged("Object::FindAnyObjectOfType<MonoScript> ()"));
    EXPECT_TRUE(console.Contains("- Completed reload, in "));
    DestroySingleObject(script);
}
