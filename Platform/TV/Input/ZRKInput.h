#pragma once

#include <string>
#include <vector>

// The TV remote's input modes, which scripts switch through the TV platform class, and what the
// platform answers about its remote and its (absent) touch screen.
namespace ZRKInput
{
enum TouchPadMode
{
    // The OK key is "return"; the touch pad moves the pointer unless a motion remote is there.
    kTouchPadPointerKeys = 0,
    // The touch pad is joystick 1; gamepads number from joystick 2.
    kTouchPadJoystick = 1,
    // The touch pad drives the pointer and the OK key is "mouse 0".
    kTouchPadMouse = 2
};

enum GestureMode
{
    kGesturesOff = 0,
    kGesturesPointer = 1, // recognised through the remote's touch pointer device
    kGesturesDevice = 2 // through the host's gesture device
};

enum GamePadMode
{
    kGamePadJoystickOnly = 0,
    // The pad also steers the pointer and its button 0 is "mouse 0".
    kGamePadPointer = 1
};

// The host's input devices by number.
enum HostDevice
{
    kDeviceTouchPointer = 3,
    kDeviceGesture = 6,
    kDeviceTouchPad = 7,
    kDeviceAccelerometer = 8,
    kDeviceGyroscope = 9
};

int GetTouchPadMode();
// False when the mode's device is absent (the mode then stays). Any change, failed or not,
// releases "mouse 0" and "return" and throws away the host's events of the next ten passes.
bool SetTouchPadMode(int mode);
int GetGestureMode();
void SetGestureMode(int mode);
int GetGamePadMode();
void SetGamePadMode(int mode);
// 2 for a motion remote (accelerometer and gyroscope), else the touch pad's answer.
int GetRemoteControllerType();
bool GetAirMouseConnected();
bool GetGestureWorking();
} // namespace ZRKInput

// The joystick names scripts see: the touch pad first when it is a joystick, then each pad.
void GetJoystickNames(std::vector<std::string>& names);

// The TV has no touch screen.
bool IsTouchPressureSupported();
bool IsStylusTouchSupported();
bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);
bool GetMousePresent();
int GetTouchCount();
int GetActiveTouchCount();
struct Touch;
bool GetTouch(int index, Touch& touch);
