#include "Platform/TV/Input/ZRKInput.h"

#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Input/TVInputState.h"
#include "Platform/TV/Input/ZRKGamepad.h"
#include "Platform/TV/Input/ZRKSensors.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/Touch.h"

namespace
{
using DrevtalEventManager::IDREventManager;

// After a mode change the host still delivers events of the old mode for a while.
const int kPassesDiscardedAfterModeChange = 10;
const int kMotionRemote = 2;
const int kTouchRemote = 1;
const int kGestureNotWorking = 1;

// The host's event manager is asked afresh for every call; a host without one has no devices.
int Query(int device)
{
    IDREventManager* manager = IDREventManager::DR_GetInstance();
    return manager != nullptr ? manager->DR_QueryDevice(device) : 0;
}

void Enable(int device)
{
    if (IDREventManager* manager = IDREventManager::DR_GetInstance())
        manager->DR_EnableDevice(device);
}

void Disable(int device)
{
    if (IDREventManager* manager = IDREventManager::DR_GetInstance())
        manager->DR_DisableDevice(device);
}

void EnableTouchPointer()
{
    if (IDREventManager* manager = IDREventManager::DR_GetInstance())
    {
        manager->DR_EnableDevice(ZRKInput::kDeviceTouchPointer);
        manager->DR_Activate();
    }
}

bool SwitchTouchPadMode(int mode)
{
    TVInputState& state = GetTVInputState();
    switch (mode)
    {
    case ZRKInput::kTouchPadJoystick:
        if (Query(ZRKInput::kDeviceTouchPad) == 0)
            return false;
        Enable(ZRKInput::kDeviceTouchPad);
        state.touchPadMode = mode;
        return true;
    case ZRKInput::kTouchPadMouse:
    {
        bool switched = false;
        if (Query(ZRKInput::kDeviceTouchPointer) != 0)
        {
            EnableTouchPointer();
            state.touchPadMode = mode;
            switched = true;
        }
        if (ZRKInput::GetRemoteControllerType() == kTouchRemote && Query(ZRKInput::kDeviceTouchPad) != 0)
        {
            Enable(ZRKInput::kDeviceTouchPad);
            state.touchPadMode = mode;
            switched = true;
        }
        return switched;
    }
    case ZRKInput::kTouchPadPointerKeys:
        state.touchPadMode = mode;
        return true;
    default:
        return false;
    }
}
} // namespace

namespace ZRKInput
{
int GetTouchPadMode()
{
    return GetTVInputState().touchPadMode;
}

bool SetTouchPadMode(int mode)
{
    if (mode == GetTVInputState().touchPadMode)
        return true;
    ZRKSensors::Disable();
    Disable(kDeviceTouchPointer);
    Disable(kDeviceTouchPad);
    const bool switched = SwitchTouchPadMode(mode);
    GetTVInputState().discardPasses = kPassesDiscardedAfterModeChange;
    if (InputManager* input = GetInputManagerPtr())
    {
        input->SetKeyState(kKeyMouse0, false);
        input->SetKeyState(kKeyReturn, false);
    }
    return switched;
}

int GetGestureMode()
{
    return GetTVInputState().gestureMode;
}

void SetGestureMode(int mode)
{
    TVInputState& state = GetTVInputState();
    if (mode == state.gestureMode)
        return;
    ZRKSensors::Disable();
    switch (mode)
    {
    case kGesturesPointer:
        if (Query(kDeviceTouchPointer) != 0)
        {
            EnableTouchPointer();
            state.gestureMode = mode;
        }
        break;
    case kGesturesDevice:
        if (Query(kDeviceGesture) != 0)
        {
            Enable(kDeviceGesture);
            state.gestureMode = mode;
        }
        break;
    case kGesturesOff:
        // The pointer device stays on while the touch pad mode drives the pointer with it.
        if (!(GetAirMouseConnected() && state.touchPadMode == kTouchPadMouse))
            Disable(kDeviceTouchPointer);
        Disable(kDeviceGesture);
        state.gestureMode = mode;
        break;
    default:
        break;
    }
}

int GetGamePadMode()
{
    return GetTVInputState().gamePadMode;
}

void SetGamePadMode(int mode)
{
    GetTVInputState().gamePadMode = mode;
}

int GetRemoteControllerType()
{
    if (Query(kDeviceAccelerometer) != 0 && Query(kDeviceGyroscope) != 0)
        return kMotionRemote;
    return Query(kDeviceTouchPad);
}

bool GetAirMouseConnected()
{
    return GetRemoteControllerType() == kMotionRemote;
}

bool GetGestureWorking()
{
    using DrevtalGestureRecognition::IDRGestureRecognition;
    int gestureState = 0;
    if (IDRGestureRecognition* recognition = IDRGestureRecognition::GetInstance())
        recognition->GetState(&gestureState);
    IDRGestureRecognition::ReleaseInstance();
    return gestureState != kGestureNotWorking;
}
} // namespace ZRKInput

void GetJoystickNames(std::vector<std::string>& names)
{
    names.clear();
    if (GetTVInputState().touchPadMode == ZRKInput::kTouchPadJoystick)
        names.push_back("CorvaneTV Touchpad");
    if (ZRKGamepad* gamepads = GetTVInputState().gamepads)
        gamepads->GetJoystickNames(names);
}

bool IsTouchPressureSupported()
{
    return false;
}

bool IsStylusTouchSupported()
{
    return false;
}

bool IsMultiTouchEnabled()
{
    return false;
}

void SetMultiTouchEnabled(bool) { }

bool GetMousePresent()
{
    return true;
}

int GetTouchCount()
{
    return 0;
}

int GetActiveTouchCount()
{
    return 0;
}

bool GetTouch(int, Touch&)
{
    return false;
}
