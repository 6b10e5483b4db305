// The quality-settings calls, called from C#.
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
