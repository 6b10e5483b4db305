// The render-settings calls, called from C# with and without render settings in the context.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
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

TEST_F(RenderSettingsDeviceBindingTest, TheAmbientLightIsTheSkyColourAndTheCustomReflectionIsRefused)
{
    ASSERT_TRUE(MonoStarted());
    // Render settings of the test's own in the slot; the slot is emptied again after.
    Object* previous = GetManagerPtrFromContext(kRenderSettings);
    RenderSettings* settings = VELTO_NEW(RenderSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(settings);
    ASSERT_NE(nullptr, settings);
    settings->Reset();
    SetManagerPtrInContext(kRenderSettings, settings);
    ConsoleCapture console;
    EXPECT_EQ("True,ExponentialSquared,250|0.25 0.5 0.75|True",
        CallTestScriptForString("RenderSettingsBindings", "FogAndAmbient"));
    EXPECT_TRUE(settings->GetUseFog());
    EXPECT_EQ(0.5f, settings->GetAmbientSkyColor().g);
    EXPECT_EQ(1, console.Count("RenderSettings.customReflection cannot be set in this player yet"));
    DestroySingleObject(settings);
    SetManagerPtrInContext(kRenderSettings, previous);
}

TEST(RenderSettingsBinding, WithoutRenderSettingsSettersChangeNothingAndGettersAreNeutral)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_EQ(nullptr, GetRenderSettingsPtr());
    EXPECT_EQ("False,0", CallTestScriptForString("RenderSettingsBindings", "WithoutSettings"));
}
