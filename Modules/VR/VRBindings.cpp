// The stereo module's calls for scripts: settings, the device in use and tracked poses.
#include "VRBindings.gen.h"

#include "Modules/VR/VRDevice.h"
#include "Modules/VR/VRModule.h"

namespace
{
// Every call tolerates the time before the module has made its device.
VRDevice* ScriptVRDevice()
{
    return GetVRDevice();
}
} // namespace

bool VRSettings_Get_Custom_PropEnabled()
{
    VRDevice* device = ScriptVRDevice();
    return device != nullptr && device->GetEnabled();
}
void VRSettings_Set_Custom_PropEnabled(bool value)
{
    if (VRDevice* device = ScriptVRDevice())
        device->SetEnabled(value);
}
bool VRSettings_Get_Custom_PropShowDeviceView()
{
    VRDevice* device = ScriptVRDevice();
    return device != nullptr && device->GetShowDeviceView();
}
void VRSettings_Set_Custom_PropShowDeviceView(bool value)
{
    if (VRDevice* device = ScriptVRDevice())
        device->SetShowDeviceView(value);
}
float VRSettings_Get_Custom_PropRenderScale()
{
    VRDevice* device = ScriptVRDevice();
    return device != nullptr ? device->GetRenderScale() : 1.0f;
}
void VRSettings_Set_Custom_PropRenderScale(float value)
{
    if (VRDevice* device = ScriptVRDevice())
        device->SetRenderScale(value);
}
int VRSettings_Get_Custom_PropLoadedDevice()
{
    VRDevice* device = ScriptVRDevice();
    return device != nullptr ? device->GetDeviceType() : kVRDeviceNone;
}
// The device is replaced early in the next frame, never inside the script's own call.
void VRSettings_Set_Custom_PropLoadedDevice(int value)
{
    RequestVRDevice(value, false);
}

bool VRDevice_Get_Custom_PropIsPresent()
{
    VRDevice* device = ScriptVRDevice();
    return device != nullptr && device->GetDevicePresent();
}
MonoString* VRDevice_Get_Custom_PropFamily()
{
    VRDevice* device = ScriptVRDevice();
    return ScriptingStringFromUTF8(device != nullptr ? device->GetDeviceName() : "");
}
MonoString* VRDevice_Get_Custom_PropModel()
{
    VRDevice* device = ScriptVRDevice();
    return ScriptingStringFromUTF8(device != nullptr ? device->GetDeviceModel() : "");
}
void* VRDevice_CUSTOM_GetNativePtr()
{
    VRDevice* device = ScriptVRDevice();
    return device != nullptr ? device->GetNativePtr() : nullptr;
}

void InputTracking_CUSTOM_INTERNAL_CALL_GetLocalPosition(int node, Vector3f& value)
{
    VRDevice* device = ScriptVRDevice();
    value = device != nullptr ? device->GetLocalPosition(node) : Vector3f::zero;
}
void InputTracking_CUSTOM_INTERNAL_CALL_GetLocalRotation(int node, Quaternionf& value)
{
    VRDevice* device = ScriptVRDevice();
    value = device != nullptr ? device->GetLocalRotation(node) : Quaternionf::identity();
}
void InputTracking_CUSTOM_Recenter()
{
    if (VRDevice* device = ScriptVRDevice())
        device->Recenter();
}
