#include "Platform/TV/Input/ZRKInput.h"

#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Platform/TV/Input/TVInput.h"
#include "Tests/Platform/TV/Input/TVInputFixture.h"

#include <gtest/gtest.h>

using namespace HostEventRecords;
using DrevtalEventManager::IDREventManager;

namespace
{
class ZRKInputTest : public TVInputFixture
{
protected:
    static bool Enabled(int device) { return IDREventManager::DR_GetInstance()->IsDeviceEnabled(device); }
};
} // namespace

TEST_F(ZRKInputTest, TouchPadModesNeedTheirDevice)
{
    struct Case
    {
        const char* what;
        int touchPointer, touchPad, motionSensors; // query answers
        int mode;
        bool result;
        int modeAfter;
        bool pointerOn, padOn;
    };
    const Case cases[] = {
        { "joystick without the pad", 0, 0, 0, 1, false, 0, false, false },
        { "joystick with the pad", 0, 1, 0, 1, true, 1, false, true },
        { "pointer without devices", 0, 0, 0, 2, false, 0, false, false },
        { "pointer through the touch pointer", 1, 0, 0, 2, true, 2, true, false },
        { "pointer on a touch remote", 0, 1, 0, 2, true, 2, false, true },
        { "pointer on a touch remote with both", 1, 1, 0, 2, true, 2, true, true },
        { "pointer on a motion remote: the pad's answer is not a touch remote", 0, 1, 1, 2, false, 0, false, false },
        { "unknown mode", 1, 1, 0, 5, false, 0, false, false },
    };
    for (const Case& c : cases)
    {
        TVInputTest::ResetState();
        DrevtalFrameworkTest::Reset();
        DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPointer, c.touchPointer);
        DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPad, c.touchPad);
        DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceAccelerometer, c.motionSensors);
        DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGyroscope, c.motionSensors);
        EXPECT_EQ(c.result, ZRKInput::SetTouchPadMode(c.mode)) << c.what;
        EXPECT_EQ(c.modeAfter, ZRKInput::GetTouchPadMode()) << c.what;
        EXPECT_EQ(c.pointerOn, Enabled(ZRKInput::kDeviceTouchPointer)) << c.what;
        EXPECT_EQ(c.padOn, Enabled(ZRKInput::kDeviceTouchPad)) << c.what;
        EXPECT_EQ(c.pointerOn ? 1 : 0, DrevtalFrameworkTest::GetActivationCount()) << c.what;
        EXPECT_EQ(10, TVInputTest::GetDiscardPasses()) << c.what;
    }
}

TEST_F(ZRKInputTest, AModeChangeThrowsAwayTenPassesOfEventsAndReleasesTheOkKeys)
{
    Input().SetKeyState(13, true);
    Input().SetKeyState(323, true);
    EndFrame();
    EXPECT_FALSE(ZRKInput::SetTouchPadMode(1)); // device 7 absent
    EndFrame();
    EXPECT_FALSE(Input().GetKey(13));
    EXPECT_FALSE(Input().GetKey(323));
    for (int pass = 0; pass < 10; ++pass)
    {
        Push(MakeKey(true, 346));
        InputProcess();
        EXPECT_FALSE(Input().GetKey(273)) << "pass " << pass;
    }
    Push(MakeKey(true, 346));
    InputProcess();
    EXPECT_TRUE(Input().GetKey(273));
}

TEST_F(ZRKInputTest, SettingTheCurrentModeSucceedsAndDiscardsNothing)
{
    Input().SetKeyState(13, true);
    EXPECT_TRUE(ZRKInput::SetTouchPadMode(0));
    EXPECT_EQ(0, TVInputTest::GetDiscardPasses());
    EXPECT_TRUE(Input().GetKey(13));
    Push(MakeKey(true, 346));
    InputProcess();
    EXPECT_TRUE(Input().GetKey(273));
}

TEST_F(ZRKInputTest, GestureModesSwitchTheirDevices)
{
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPointer, 1);
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGesture, 1);
    ZRKInput::SetGestureMode(1);
    EXPECT_EQ(1, ZRKInput::GetGestureMode());
    EXPECT_TRUE(Enabled(ZRKInput::kDeviceTouchPointer));
    EXPECT_EQ(1, DrevtalFrameworkTest::GetActivationCount());

    ZRKInput::SetGestureMode(0);
    EXPECT_EQ(0, ZRKInput::GetGestureMode());
    EXPECT_FALSE(Enabled(ZRKInput::kDeviceTouchPointer));
    ZRKInput::SetGestureMode(1); // recorded as 0, so this enables again
    EXPECT_TRUE(Enabled(ZRKInput::kDeviceTouchPointer));
    EXPECT_EQ(2, DrevtalFrameworkTest::GetActivationCount());

    ZRKInput::SetGestureMode(2);
    EXPECT_EQ(2, ZRKInput::GetGestureMode());
    EXPECT_TRUE(Enabled(ZRKInput::kDeviceGesture));
    ZRKInput::SetGestureMode(7);
    EXPECT_EQ(2, ZRKInput::GetGestureMode());

    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGesture, 0);
    ZRKInput::SetGestureMode(0);
    ZRKInput::SetGestureMode(2); // device 6 absent: stays off
    EXPECT_EQ(0, ZRKInput::GetGestureMode());
    EXPECT_FALSE(Enabled(ZRKInput::kDeviceGesture));
}

TEST_F(ZRKInputTest, GesturesOffKeepThePointerOfAMotionRemoteInPointerMode)
{
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPointer, 1);
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceAccelerometer, 1);
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGyroscope, 1);
    ASSERT_TRUE(ZRKInput::SetTouchPadMode(2));
    ZRKInput::SetGestureMode(1);
    ZRKInput::SetGestureMode(0);
    EXPECT_TRUE(Enabled(ZRKInput::kDeviceTouchPointer));
}

TEST_F(ZRKInputTest, RemoteTypeAndGestureState)
{
    EXPECT_EQ(0, ZRKInput::GetRemoteControllerType());
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPad, 1);
    EXPECT_EQ(1, ZRKInput::GetRemoteControllerType());
    EXPECT_FALSE(ZRKInput::GetAirMouseConnected());
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceAccelerometer, 1);
    EXPECT_EQ(1, ZRKInput::GetRemoteControllerType()); // both sensors are needed
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGyroscope, 1);
    EXPECT_EQ(2, ZRKInput::GetRemoteControllerType());
    EXPECT_TRUE(ZRKInput::GetAirMouseConnected());

    EXPECT_TRUE(ZRKInput::GetGestureWorking());
    DrevtalFrameworkTest::SetGestureState(1);
    EXPECT_FALSE(ZRKInput::GetGestureWorking());
    DrevtalFrameworkTest::SetGestureState(2);
    EXPECT_TRUE(ZRKInput::GetGestureWorking());
    EXPECT_EQ(0, DrevtalFrameworkTest::GetGestureInstancesHeld());
}

TEST_F(ZRKInputTest, ShutdownTurnsEveryModeOff)
{
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPad, 1);
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGesture, 1);
    ASSERT_TRUE(ZRKInput::SetTouchPadMode(1));
    ZRKInput::SetGestureMode(2);
    ZRKInput::SetGamePadMode(1);
    InputShutdown();
    EXPECT_EQ(0, ZRKInput::GetTouchPadMode());
    EXPECT_EQ(0, ZRKInput::GetGestureMode());
    EXPECT_EQ(0, ZRKInput::GetGamePadMode());
    EXPECT_FALSE(Enabled(ZRKInput::kDeviceTouchPad));
    EXPECT_FALSE(Enabled(ZRKInput::kDeviceGesture));
}
