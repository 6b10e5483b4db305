#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace
{
// Calls one module's entry point again and checks that what it appends to each array equals what
// the module list put at that module's position.
void ExpectModuleAtSlot(const StaticallyLinkedModule& module, uint32_t slot)
{
    ModuleManager& manager = ModuleManager::Get();
    const uint32_t appended = manager.GetInitializeCallbacks().GetCount();
    module.registerModule();
    ASSERT_EQ(appended + 1, manager.GetInitializeCallbacks().GetCount());
    EXPECT_EQ(manager.GetRegisterClassesCallbacks().GetCallback(appended),
        manager.GetRegisterClassesCallbacks().GetCallback(slot))
        << module.name;
    EXPECT_EQ(manager.GetRegisterInternalCallsCallbacks().GetCallback(appended),
        manager.GetRegisterInternalCallsCallbacks().GetCallback(slot))
        << module.name;
    EXPECT_EQ(
        manager.GetInitializeCallbacks().GetCallback(appended), manager.GetInitializeCallbacks().GetCallback(slot))
        << module.name;
    EXPECT_EQ(manager.GetCleanupCallbacks().GetCallback(appended), manager.GetCleanupCallbacks().GetCallback(slot))
        << module.name;
}

// Puts the arrays back to what Load left.
void RestoreModuleArrays()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.GetRegisterClassesCallbacks().Clear();
    manager.GetRegisterInternalCallsCallbacks().Clear();
    manager.GetInitializeCallbacks().Clear();
    manager.GetCleanupCallbacks().Clear();
    RegisterStaticallyLinkedModules();
}

void CheckModulesLoadOnceInTheFixedOrder()
{
    ModuleManager& manager = ModuleManager::Get();
    // Registering classes before anything else loads the modules first.
    RegisterAllClasses();
    EXPECT_TRUE(manager.IsLoaded());
    manager.Load();
    manager.Load();
    EXPECT_EQ(20u, manager.GetRegisterClassesCallbacks().GetCount());
    EXPECT_EQ(20u, manager.GetRegisterInternalCallsCallbacks().GetCount());
    EXPECT_EQ(20u, manager.GetInitializeCallbacks().GetCount());
    EXPECT_EQ(20u, manager.GetCleanupCallbacks().GetCount());

    int count = 0;
    const StaticallyLinkedModule* modules = GetStaticallyLinkedModules(count);
    ASSERT_EQ(20, count);
    const char* const expectedOrder[] = { "UI", "VNET", "Animation", "ParticleSystem", "ParticlesLegacy", "Terrain",
        "AI", "TerrainPhysics", "Physics", "Physics2D", "VeltoConnect", "VeltoAds", "CloudWebServices",
        "VeltoAnalytics", "Audio", "TextRendering", "Umbra", "VR", "IMGUI", "JSONSerialize" };
    for (int i = 0; i < count; ++i)
    {
        EXPECT_STREQ(expectedOrder[i], modules[i].name);
        ExpectModuleAtSlot(modules[i], static_cast<uint32_t>(i));
    }
    RestoreModuleArrays();
    EXPECT_EQ(20u, manager.GetCleanupCallbacks().GetCount());

    // Every kind runs without a module present to serve it.
    ClassRegistrationContext* context = nullptr;
    manager.GetRegisterInternalCallsCallbacks().Invoke();
    manager.GetRegisterClassesCallbacks().Invoke(context);
    manager.GetInitializeCallbacks().Invoke();
    manager.GetCleanupCallbacks().Invoke();
}

// The engine's real classes are registered here: in a child process, so the cases after it keep
// the test stand-ins of the ids the real classes would claim.
TEST(ModuleManagerDeathTest, LoadRegistersEachModuleOnceInTheFixedOrder)
{
    EXPECT_EXIT(
        {
            CheckModulesLoadOnceInTheFixedOrder();
            _exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

int g_LoadCallbackRuns = 0;
void CountLoad(ModuleManager&)
{
    ++g_LoadCallbackRuns;
}

TEST(ModuleManager, LoadCallbacksRunOnlyOnTheFirstLoad)
{
    ModuleManager& global = ModuleManager::Get();
    global.Load();
    const uint32_t before = global.GetInitializeCallbacks().GetCount();
    global.AddInitCallback(&CountLoad);
    global.Load();
    EXPECT_EQ(0, g_LoadCallbackRuns) << "already loaded";
    EXPECT_EQ(before, global.GetInitializeCallbacks().GetCount());
}
} // namespace
