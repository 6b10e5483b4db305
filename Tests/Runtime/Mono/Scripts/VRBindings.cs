using System;
using VeltoEngine;
using VeltoEngine.VR;

namespace TestScripts
{
    // The stereo settings, device and tracking calls as scripts make them.
    public static class VRBindings
    {
        public static string Describe()
        {
            Vector3 position = InputTracking.GetLocalPosition(VRNode.Head);
            Quaternion rotation = InputTracking.GetLocalRotation(VRNode.LeftEye);
            InputTracking.Recenter();
            return VRSettings.loadedDevice + "," + VRDevice.family + "," + VRDevice.isPresent + "," +
                VRSettings.enabled + "," + VRDevice.model.Length + "," + (VRDevice.GetNativePtr() == IntPtr.Zero) + "," +
                position.x + position.y + position.z + "," + rotation.w;
        }

        public static void Load(int type)
        {
            VRSettings.loadedDevice = (VRDeviceType)type;
        }

        public static string ToggleSettings()
        {
            VRSettings.enabled = false;
            bool disabled = VRSettings.enabled;
            VRSettings.enabled = true;
            VRSettings.showDeviceView = false;
            VRSettings.renderScale = 1.5f;
            return disabled + "," + VRSettings.enabled + "," + VRSettings.showDeviceView + "," + VRSettings.renderScale;
        }
    }
}
