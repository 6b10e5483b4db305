// The quality-settings calls, called from C#.
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/QualitySettings.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

TEST(QualitySettingsBinding, EveryQualitySettingsCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "QualitySettings", 51 } };
    ExpectClassesBound(classes);
}

// The queue length reaches the recording device clamped to -1 .. 10.
typedef RecordingDeviceBindingTest QualitySettingsDeviceBindingTest;

TEST_F(QualitySettingsDeviceBindingTest, TheQueuedFrameCountIsClampedToTheDevicesRange)
{
    ASSERT_TRUE(MonoStarted());
    const int previous = m_Device->GetMaxBufferedFrames();
    EXPECT_EQ("-5>-1,25>10,3>3,-1>-1,10>10,0>0", CallTestScriptForString("QualitySettingsBindings", "MaxQueuedFrames"));
    m_Device->SetMaxBufferedFrames(previous);
}

TEST_F(QualitySettingsDeviceBindingTest, LevelsClampToTheListAndFieldsChangeTheCurrentLevel)
{
    ASSERT_TRUE(MonoStarted());
    // The six default levels of the test's own in the slot; the slot and the remembered level are
    // put back after.
    Object* previous = GetManagerFromContext(kQualitySettings);
    const bool hadPreference = PlayerPrefs::HasKey(kGraphicsQualityPrefsKey);
    const int preference = PlayerPrefs::GetInt(kGraphicsQualityPrefsKey);
    QualitySettings* settings = static_cast<QualitySettings*>(
        Object::Produce(kClassIDQualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, settings);
    settings->Reset();
    SetManagerPtrInContext(kQualitySettings, settings);
    EXPECT_EQ("6,Fastest,5,0,1|3,2,True", CallTestScriptForString("QualitySettingsBindings", "Levels"));
    EXPECT_EQ(3, settings->GetQualityForIndex(1).pixelLightCount);
    SetManagerPtrInContext(kQualitySettings, previous);
    DestroySingleObject(settings);
    if (hadPreference)
        PlayerPrefs::SetInt(kGraphicsQualityPrefsKey, preference);
    else
        PlayerPrefs::DeleteKey(kGraphicsQualityPrefsKey);
}
