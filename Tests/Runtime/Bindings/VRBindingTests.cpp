// The stereo module's internal calls, called from C#.
#include "Modules/VR/VRDevice.h"
#include "Modules/VR/VRModule.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string CallVR(const char* method, void** arguments = nullptr)
{
    return CallTestScriptForString("VRBindings", method, arguments);
}

void LoadFromScript(int type)
{
    void* arguments[] = { &type };
    CallTestScript("VRBindings", "Load", arguments);
}

// A project that supports virtual reality, with the module started on the null device; the
// module and the settings slot are put back afterwards.
class VRBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        m_Previous = GetManagerPtrFromContext(kPlayerSettings);
        m_Settings = static_cast<PlayerSettings*>(
            Object::Produce(kClassIDPlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Settings);
        m_Settings->virtualRealitySupported = true;
        m_Settings->m_Stereoscopic3D = false;
        SetManagerPtrInContext(kPlayerSettings, m_Settings);
        InitializeVRModule();
        CreateVRDevice(kVRDeviceNone);
    }
    void TearDown() override
    {
        CleanupVRModule();
        SetManagerPtrInContext(kPlayerSettings, m_Previous);
        DestroySingleObject(m_Settings);
    }

    PlayerSettings* m_Settings = nullptr;
    Object* m_Previous = nullptr;
};
} // namespace

TEST_F(VRBindingTest, ALoadedDeviceSetFromAScriptIsCreatedAtTheNextFrameAndUnknownTypesDoNothing)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("None,none,False,False,0,True,000,1", CallVR("Describe"));

    LoadFromScript(kVRDeviceSplit);
    // Not inside the script's call: the device is replaced early in the next frame.
    EXPECT_EQ(kVRDeviceNone, GetVRDevice()->GetDeviceType());
    VRFrameStart();
    ASSERT_EQ(kVRDeviceSplit, GetVRDevice()->GetDeviceType());
    EXPECT_EQ("Split,split,True,True,0,True,000,1", CallVR("Describe"));

    for (int type : { 6, -1 })
    {
        LoadFromScript(type);
        VRFrameStart();
        EXPECT_EQ(kVRDeviceSplit, GetVRDevice()->GetDeviceType()) << type;
    }
}

TEST_F(VRBindingTest, SettingsWrittenByAScriptReachTheDeviceAndEnablingNeedsVRSupport)
{
    ASSERT_TRUE(MonoStarted());
    CreateVRDevice(kVRDeviceSplit);
    EXPECT_EQ("False,True,False,1.5", CallVR("ToggleSettings"));
    EXPECT_FALSE(GetVRDevice()->GetShowDeviceView());
    EXPECT_FLOAT_EQ(1.5f, GetVRDevice()->GetRenderScale());

    m_Settings->virtualRealitySupported = false;
    ConsoleCapture console;
    EXPECT_EQ("False,False,False,1.5", CallVR("ToggleSettings"));
    EXPECT_TRUE(console.Contains(
        "Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings."));
    LoadFromScript(kVRDeviceStereo);
    VRFrameStart();
    EXPECT_EQ(kVRDeviceSplit, GetVRDevice()->GetDeviceType());
}
