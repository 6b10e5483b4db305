// Input, Gyroscope, Compass and LocationService: keys, buttons, axes and the pointer from the input
// manager; the motion remote's sensors; the fixed answers of a TV without touches, compass or
// location. The input layer sits above the bindings, so its calls are defined here.
#include "BaseClassBindings.gen.h"
#include "VeltoEngineInputBindings.gen.h"

#include "Platform/TV/Input/ZRKInput.h"
#include "Platform/TV/Input/ZRKSensors.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"

#include <string>
#include <vector>

namespace
{
enum
{
    kMouseButtonCount = 7,
    kLocationServiceRunning = 2
};

// Which of the input manager's three key sets a query reads.
enum KeySet
{
    kKeyHeld,
    kKeyPressed,
    kKeyReleased
};

bool ReadKey(int key, KeySet set)
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return false;
    switch (set)
    {
    case kKeyHeld:
        return input->GetKey(key);
    case kKeyPressed:
        return input->GetKeyDown(key);
    case kKeyReleased:
        return input->GetKeyUp(key);
    }
    return false;
}

bool KeyByCode(int key, KeySet set)
{
    if (key == 0)
        return false;
    if (key < 0 || key >= kKeyCount)
    {
        Scripting::RaiseArgumentException("Invalid KeyCode enum.");
        return false;
    }
    return ReadKey(key, set);
}

bool KeyByName(const ICallString& name, KeySet set)
{
    const std::string text = ICallStringToUTF8(name);
    const int key = StringToKey(text.c_str());
    if (key == 0)
    {
        Scripting::RaiseArgumentException("Input Key named: %s is unknown", text.c_str());
        return false;
    }
    return ReadKey(key, set);
}

bool MouseButton(int button, KeySet set)
{
    if (button < 0 || button >= kMouseButtonCount)
    {
        Scripting::RaiseArgumentException("Invalid mouse button index.");
        return false;
    }
    return ReadKey(kFirstMouseButtonKey + button, set);
}

MonoString* InputText(const VeltoStr& (InputManager::*text)() const)
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return MonoStringNew("");
    const VeltoStr& value = (input->*text)();
    return MonoStringNewLength(value.c_str(), value.size());
}
} // namespace

// ---- Gyroscope ----

// ---- LocationService ----
bool LocationService_Get_Custom_PropIsEnabledByUser(MonoObject*)
{
    return LocationService::IsServiceEnabledByUser();
}
int LocationService_Get_Custom_PropStatus(MonoObject*)
{
    return LocationService::GetLocationStatus();
}
void LocationService_Get_Custom_PropLastData(MonoObject*, LocationInfo& value)
{
    if (LocationService::GetLocationStatus() != kLocationServiceRunning)
        printf_console("Location service updates are not enabled. Check LocationService.status before querying "
                       "last location.\n");
    value = LocationService::GetLastLocation();
}
void LocationService_CUSTOM_Start(MonoObject*, float desiredAccuracyInMeters, float updateDistanceInMeters)
{
    LocationService::SetDesiredAccuracy(desiredAccuracyInMeters);
    LocationService::SetDistanceFilter(updateDistanceInMeters);
    LocationService::StartUpdatingLocation();
}
void LocationService_CUSTOM_Stop(MonoObject*)
{
    LocationService::StopUpdatingLocation();
}

// ---- Compass ----
float Compass_Get_Custom_PropMagneticHeading(MonoObject*)
{
    return LocationService::GetLastHeading().magneticHeading;
}
float Compass_Get_Custom_PropTrueHeading(MonoObject*)
{
    return LocationService::GetLastHeading().trueHeading;
}
float Compass_Get_Custom_PropHeadingAccuracy(MonoObject*)
{
    return LocationService::GetLastHeading().headingAccuracy;
}
void Compass_CUSTOM_INTERNAL_get_rawVector(MonoObject*, Vector3f& value)
{
    value = LocationService::GetLastHeading().raw;
}
double Compass_Get_Custom_PropTimestamp(MonoObject*)
{
    return LocationService::GetLastHeading().timestamp;
}
bool Compass_Get_Custom_PropEnabled(MonoObject*)
{
    return LocationService::IsHeadingUpdatesEnabled();
}
void Compass_Set_Custom_PropEnabled(MonoObject*, bool value)
{
    LocationService::SetHeadingUpdatesEnabled(value);
}

// ---- Input: keys, buttons and axes ----
bool Input_CUSTOM_GetKeyInt(int key)
{
    return KeyByCode(key, kKeyHeld);
}
bool Input_CUSTOM_GetKeyString(const ICallString& name)
{
    return KeyByName(name, kKeyHeld);
}
bool Input_CUSTOM_GetKeyUpInt(int key)
{
    return KeyByCode(key, kKeyReleased);
}
bool Input_CUSTOM_GetKeyUpString(const ICallString& name)
{
    return KeyByName(name, kKeyReleased);
}
bool Input_CUSTOM_GetKeyDownInt(int key)
{
    return KeyByCode(key, kKeyPressed);
}
bool Input_CUSTOM_GetKeyDownString(const ICallString& name)
{
    return KeyByName(name, kKeyPressed);
}
float Input_CUSTOM_GetAxis(const ICallString& axisName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxis(ICallStringToUTF8(axisName).c_str()) : 0.0f;
}
float Input_CUSTOM_GetAxisRaw(const ICallString& axisName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxisRaw(ICallStringToUTF8(axisName).c_str()) : 0.0f;
}
bool Input_CUSTOM_GetButton(const ICallString& buttonName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButton(ICallStringToUTF8(buttonName).c_str());
}

bool Input_CUSTOM_GetButtonDown(const ICallString& buttonName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonDown(ICallStringToUTF8(buttonName).c_str());
}
bool Input_CUSTOM_GetButtonUp(const ICallString& buttonName)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonUp(ICallStringToUTF8(buttonName).c_str());
}
MonoArray* Input_CUSTOM_GetJoystickNames()
{
    std::vector<std::string> names;
    GetJoystickNames(names);
    return StringVectorToScripting(names);
}
bool Input_CUSTOM_GetMouseButton(int button)
{
    return MouseButton(button, kKeyHeld);
}
bool Input_CUSTOM_GetMouseButtonDown(int button)
{
    return MouseButton(button, kKeyPressed);
}
bool Input_CUSTOM_GetMouseButtonUp(int button)
{
    return MouseButton(button, kKeyReleased);
}

// ---- Input: pointer, text and the platform's answers ----
void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3f& value)
{
    const InputManager* input = GetInputManagerPtr();
    value = input != nullptr ? Vector3f(input->GetMousePositionX(), input->GetMousePositionY(), 0.0f)
                             : Vector3f(0.0f, 0.0f, 0.0f);
}
void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector2fIcall& value)
{
    const InputManager* input = GetInputManagerPtr();
    value.x = input != nullptr ? input->GetMouseDelta(2) : 0.0f;
    value.y = input != nullptr ? input->GetMouseDelta(3) : 0.0f;
}
bool Input_Get_Custom_PropSimulateMouseWithTouches()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetSimulateMouseWithTouches();
}
void Input_Set_Custom_PropSimulateMouseWithTouches(bool value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetSimulateMouseWithTouches(value);
}
bool Input_Get_Custom_PropAnyKey()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetAnyKey();
}
bool Input_Get_Custom_PropAnyKeyDown()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetAnyKeyThisFrame();
}
MonoString* Input_Get_Custom_PropInputString()
{
    return InputText(&InputManager::GetInputString);
}
void Input_CUSTOM_GetAccelerationEvent(int index, Acceleration& value)
{
    if (index < 0 || index >= GetAccelerationCount())
    {
        Scripting::RaiseArgumentException("Index out of bounds.");
        return;
    }
    GetAcceleration(index, value);
}
void Input_CUSTOM_GetTouch(int index, Touch& value)
{
    if (index < 0 || index >= GetTouchCount())
    {
        Scripting::RaiseArgumentException("Index out of bounds.");
        return;
    }
    if (!GetTouch(index, value))
        Scripting::RaiseMonoException("Internal error.");
}
bool Input_Get_Custom_PropEatKeyPressOnTextFieldFocus()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetEatKeyPressOnTextFieldFocus();
}
void Input_Set_Custom_PropEatKeyPressOnTextFieldFocus(bool value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetEatKeyPressOnTextFieldFocus(value);
}
int Input_Get_Custom_PropImeCompositionMode()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetIMECompositionMode() : 0;
}
void Input_Set_Custom_PropImeCompositionMode(int value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(value);
}
MonoString* Input_Get_Custom_PropCompositionString()
{
    return InputText(&InputManager::GetCompositionString);
}
bool Input_Get_Custom_PropImeIsSelected()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetIMESelected();
}
void Input_CUSTOM_INTERNAL_get_compositionCursorPos(Vector2fIcall& value)
{
    const InputManager* input = GetInputManagerPtr();
    value.x = input != nullptr ? input->GetCompositionCursorPosition(0) : 0.0f;
    value.y = input != nullptr ? input->GetCompositionCursorPosition(1) : 0.0f;
}
void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2fIcall& value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetCompositionCursorPosition(value.x, value.y);
}
