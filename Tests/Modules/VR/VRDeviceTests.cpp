#include "Modules/VR/VRDevice.h"
#include "Modules/VR/VRModule.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/XmlOptions.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

// Player settings of the test's own in slot 0 and the VR module started; the module, the
// preferences and the slot are put back afterwards.
class VRDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        GetPlayerPrefsOptions() = XmlOptions();
        m_Previous = GetManagerPtrFromContext(kPlayerSettings);
        m_Settings = static_cast<PlayerSettings*>(
            Object::Produce(kClassIDPlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Settings);
        m_Settings->virtualRealitySupported = false;
        m_Settings->m_Stereoscopic3D = false;
        SetManagerPtrInContext(kPlayerSettings, m_Settings);
        InitializeVRModule();
    }
    void TearDown() override
    {
        CleanupVRModule();
        SetManagerPtrInContext(kPlayerSettings, m_Previous);
        DestroySingleObject(m_Settings);
        GetPlayerPrefsOptions() = XmlOptions();
    }

    PlayerSettings* m_Settings = nullptr;
    Object* m_Previous = nullptr;
};

TEST_F(VRDeviceTest, WithoutVROrAStereoScreenTheNullDeviceIsActiveAndNoCameraIsStereo)
{
    CreateVRDevice(DetermineWhichVRDeviceIsRequested());
    ASSERT_NE(nullptr, GetVRDevice());
    EXPECT_EQ(kVRDeviceNone, GetVRDevice()->GetDeviceType());
    EXPECT_FALSE(GetVRDevice()->GetActive());
    EXPECT_EQ(GetVRDevice(), GetIVRDevice());
    CameraTestScene scene;
    Camera& camera = scene.MakeCamera("Main");
    EXPECT_FALSE(camera.GetStereoEnabled());
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopVRBeginFrame]);
}

TEST_F(VRDeviceTest, AStereoscopicProjectCreatesTheStereoDeviceYetCamerasRenderMono)
{
    m_Settings->m_Stereoscopic3D = true;
    PlayerPrefs::SetInt("Screenmanager Stereo 3D", 1);
    ConsoleCapture console;
    CreateVRDevice(DetermineWhichVRDeviceIsRequested());
    EXPECT_TRUE(console.Contains("[VRDevice] Successfully created device stereo.\n"));
    EXPECT_EQ(kVRDeviceStereo, GetVRDevice()->GetDeviceType());
    EXPECT_FALSE(GetVRDevice()->GetEnabled());
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopVRBeginFrame]);
    CameraTestScene scene;
    EXPECT_FALSE(scene.MakeCamera("Main").GetStereoEnabled());

    // The preference turns the stereo screen off again.
    PlayerPrefs::SetInt("Screenmanager Stereo 3D", 0);
    EXPECT_EQ(kVRDeviceNone, DetermineWhichVRDeviceIsRequested());
}

TEST_F(VRDeviceTest, EnablingOrRequestingADeviceNeedsAProjectThatSupportsVR)
{
    CreateVRDevice(kVRDeviceSplit);
    VRDevice& device = *GetVRDevice();
    device.SetEnabled(false);
    ConsoleCapture console;
    device.SetEnabled(true);
    EXPECT_FALSE(device.GetEnabled());
    RequestVRDevice(kVRDeviceStereo, false);
    EXPECT_EQ(2,
        console.Count("Virtual Reality is not supported in this project. Enable Virtual Reality Supported "
                      "in Player Settings."));
    VRFrameStart();
    EXPECT_EQ(kVRDeviceSplit, GetVRDevice()->GetDeviceType());
}

TEST_F(VRDeviceTest, ALoadedDeviceSetFromAScriptIsCreatedAtTheNextFrameAndUnknownTypesDoNothing)
{
    m_Settings->virtualRealitySupported = true;
    CreateVRDevice(DetermineWhichVRDeviceIsRequested());
    // The VR family of the project has no implementation here.
    EXPECT_EQ(kVRDeviceNone, GetVRDevice()->GetDeviceType());
    RequestVRDevice(kVRDeviceSplit, false);
    EXPECT_EQ(kVRDeviceNone, GetVRDevice()->GetDeviceType());
    ASSERT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopVRFrameStart]);
    gPlayerLoopCallbacks.slots[kPlayerLoopVRFrameStart]();
    ASSERT_EQ(kVRDeviceSplit, GetVRDevice()->GetDeviceType());
    EXPECT_TRUE(GetVRDevice()->GetActive());
    EXPECT_TRUE(GetVRDevice()->IsInPlayMode());
    EXPECT_STREQ("split", GetVRDevice()->GetDeviceName());

    RequestVRDevice(6, false);
    VRFrameStart();
    EXPECT_EQ(kVRDeviceSplit, GetVRDevice()->GetDeviceType());
    EXPECT_STREQ("unknown", GetVRDeviceTypeName(6));
}

TEST_F(VRDeviceTest, StereoEyesSitHalfTheSeparationEitherSideOfTheCamera)
{
    m_Settings->virtualRealitySupported = true;
    CreateVRDevice(kVRDeviceSplit);
    CameraTestScene scene;
    Camera& camera = scene.MakeCamera("Main");
    camera.SetStereoSeparation(0.2f);
    GetVRDevice()->SetActiveCameraPreRender(&camera);
    const float cameraX = camera.GetWorldToCameraMatrix().Get(0, 3);
    EXPECT_FLOAT_EQ(cameraX + 0.1f, GetVRDevice()->GetViewMatrix(kStereoscopicEyeLeft).Get(0, 3));
    EXPECT_FLOAT_EQ(cameraX - 0.1f, GetVRDevice()->GetViewMatrix(kStereoscopicEyeRight).Get(0, 3));
    EXPECT_TRUE(camera.GetStereoEnabled());
}
