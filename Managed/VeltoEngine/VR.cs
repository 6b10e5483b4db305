namespace VeltoEngine.VR
{
    // The engine's device table, by index.
    public enum VRDeviceType
    {
        Unknown = -1,
        None = 0,
        Stereo = 1,
        Split = 2,
        Oculus = 3,
        Morpheus = 4,
        HoloLens = 5,
    }

    public enum VRNode
    {
        LeftEye = 0,
        RightEye = 1,
        CenterEye = 2,
        Head = 3,
    }

    public sealed partial class VRSettings
    {
        VRSettings() { }
    }

    public sealed partial class VRDevice
    {
        VRDevice() { }
    }

    public sealed partial class InputTracking
    {
        InputTracking() { }

        public static Vector3 GetLocalPosition(VRNode node)
        {
            Vector3 value;
            INTERNAL_CALL_GetLocalPosition(node, out value);
            return value;
        }

        public static Quaternion GetLocalRotation(VRNode node)
        {
            Quaternion value;
            INTERNAL_CALL_GetLocalRotation(node, out value);
            return value;
        }
    }
}
