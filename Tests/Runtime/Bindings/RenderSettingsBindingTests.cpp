// The render-settings calls, called from C# with and without render settings in the context.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/Cubemap.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

TEST(RenderSettingsBinding, EveryRenderSettingsCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "RenderSettings", 46 } };
    ExpectClassesBound(classes);
}

// The settings pass fog and ambient values on to the shader globals, on the recording device.
typedef RecordingDeviceBindingTest RenderSettingsDeviceBindingTest;

TEST_F(RenderSettingsDeviceBindingTest, TheAmbientLightIsTheSkyColourAndTheCustomReflectionIsTheDefaultOne)
{
    ASSERT_TRUE(MonoStarted());
    // Render settings of the test's own in the slot, and the probe manager they hand the default
    // reflection to; both go again after.
    Object* previous = GetManagerPtrFromContext(kRenderSettings);
    RenderSettings* settings = VELTO_NEW(RenderSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(settings);
    SetManagerPtrInContext(kRenderSettings, settings);
    const bool ownsProbes = GetReflectionProbesPtr() == nullptr;
    if (ownsProbes)
        ReflectionProbes::InitializeClass();
    settings->Reset();
    ConsoleCapture console;
    EXPECT_EQ("True,ExponentialSquared,250|0.25 0.5 0.75|True",
        CallTestScriptForString("RenderSettingsBindings", "FogAndAmbient"));
    EXPECT_TRUE(settings->GetUseFog());
    EXPECT_EQ(0.5f, settings->GetAmbientSkyColor().g);

    Cubemap* cubemap = VELTO_NEW(Cubemap, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(cubemap);
    void* arguments[] = { Scripting::ScriptingWrapperFor(cubemap) };
    EXPECT_EQ("Custom,True", CallTestScriptForString("RenderSettingsBindings", "CustomReflection", arguments));
    EXPECT_EQ(cubemap, settings->GetCustomReflection());
    EXPECT_EQ(cubemap, GetReflectionProbes().GetDefaultTexture());
    // Back to the skybox's reflection, of which the settings have none: the black cube.
    settings->SetDefaultReflectionMode(0);
    EXPECT_NE(cubemap, GetReflectionProbes().GetDefaultTexture());
    EXPECT_TRUE(console.Get().empty()) << console.Get();
    DestroySingleObject(cubemap);
    GetReflectionProbes().SetDefaultTexture(nullptr, 1.0f);
    if (ownsProbes)
        ReflectionProbes::CleanupClass();
    SetManagerPtrInContext(kRenderSettings, previous);
    DestroySingleObject(settings);
}

TEST(RenderSettingsBinding, WithoutRenderSettingsSettersChangeNothingAndGettersAreNeutral)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_EQ(nullptr, GetRenderSettingsPtr());
    EXPECT_EQ("False,0", CallTestScriptForString("RenderSettingsBindings", "WithoutSettings"));
}

namespace
{
// The player's screen for one test when the process has none; released after it.
class ScreenBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OwnsScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnsScreen)
            InitScreenManager();
        m_Orientations = GetScreenManager().GetEnabledOrientations();
    }
    void TearDown() override
    {
        for (unsigned bit = 1; bit <= 8; bit <<= 1)
            GetScreenManager().SetIsOrientationEnabled(bit, (m_Orientations & bit) != 0);
        if (m_OwnsScreen)
            ReleaseScreenManager();
    }
    bool m_OwnsScreen = false;
    unsigned m_Orientations = 0;
};
} // namespace

TEST(ScreenBinding, EveryScreenCallIsBoundAndAResolutionIsThreeIntegers)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "Screen", 20 } };
    ExpectClassesBound(classes);
    EXPECT_EQ(int(sizeof(ScreenManager::Resolution)), ManagedValueSize("VeltoEngine", "Resolution"));
}

TEST_F(ScreenBindingTest, AutorotateSettingsAreTheirOrientationBits)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("False,True|Resolution", CallTestScriptForString("ScreenBindings", "Orientations"));
    EXPECT_EQ(0u, GetScreenManager().GetEnabledOrientations() & 1u);
    EXPECT_EQ(4u, GetScreenManager().GetEnabledOrientations() & 4u);
}

TEST_F(ScreenBindingTest, AskingForTheFullScreenStateTheScreenIsInMakesNoRequest)
{
    ASSERT_TRUE(MonoStarted());
    ScreenManager& screen = GetScreenManager();
    ASSERT_EQ(-1, screen.GetRequestedFullscreen());
    bool current = screen.IsFullScreen();
    void* same[] = { &current };
    CallTestScriptForString("ScreenBindings", "FullScreen", same);
    EXPECT_EQ(-1, screen.GetRequestedFullscreen());
    bool other = !current;
    void* changed[] = { &other };
    CallTestScriptForString("ScreenBindings", "FullScreen", changed);
    EXPECT_EQ(other ? 1 : 0, screen.GetRequestedFullscreen());
    screen.RequestSetFullscreen(current);
}
