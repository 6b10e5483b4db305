// The records below are filled by the engine through references, never by managed code.
#pragma warning disable 169, 649

using System;

namespace VeltoEngine
{
    public enum DeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, FaceUp = 5, FaceDown = 6 }
    public enum IMECompositionMode { Auto = 0, On = 1, Off = 2 }
    public enum TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 }
    public enum LocationServiceStatus { Stopped = 0, Initializing = 1, Running = 2, Failed = 3 }

    // One finger on a touch screen, laid out as the engine's record.
    public struct Touch
    {
        int m_FingerId;
        Vector2 m_Position;
        Vector2 m_RawPosition;
        Vector2 m_PositionDelta;
        float m_TimeDelta;
        int m_TapCount;
        TouchPhase m_Phase;
        int m_Type;
        float m_Pressure;
        float m_maximumPossiblePressure;
        float m_Radius;
        float m_RadiusVariance;
        float m_AltitudeAngle;
        float m_AzimuthAngle;
        long m_Timestamp;

        public int fingerId { get { return m_FingerId; } }
        public Vector2 position { get { return m_Position; } }
        public TouchPhase phase { get { return m_Phase; } }
        public Vector2 rawPosition { get { return m_RawPosition; } }
        public Vector2 deltaPosition { get { return m_PositionDelta; } }
        public float deltaTime { get { return m_TimeDelta; } }
        public int tapCount { get { return m_TapCount; } }
        public float pressure { get { return m_Pressure; } }
        public float maximumPossiblePressure { get { return m_maximumPossiblePressure; } }
    }

    public struct AccelerationEvent
    {
        Vector3 m_Acceleration;
        float m_TimeDelta;

        public Vector3 acceleration { get { return m_Acceleration; } }
        public float deltaTime { get { return m_TimeDelta; } }
    }

    public struct LocationInfo
    {
        double m_Timestamp;
        float m_Latitude;
        float m_Longitude;
        float m_Altitude;
        float m_HorizontalAccuracy;
        float m_VerticalAccuracy;

        public double timestamp { get { return m_Timestamp; } }
        public float latitude { get { return m_Latitude; } }
    }

    public sealed partial class Gyroscope
    {
        readonly int m_GyroIndex;
        internal Gyroscope(int index) { m_GyroIndex = index; }

        public Vector3 rotationRate { get { Vector3 value; INTERNAL_CALL_rotationRate_Internal(m_GyroIndex, out value); return value; } }
        public Vector3 gravity { get { Vector3 value; INTERNAL_CALL_gravity_Internal(m_GyroIndex, out value); return value; } }
        public Quaternion attitude { get { Quaternion value; INTERNAL_CALL_attitude_Internal(m_GyroIndex, out value); return value; } }
        public Vector3 rotationRateUnbiased
        {
            get { Vector3 value; INTERNAL_CALL_rotationRateUnbiased_Internal(m_GyroIndex, out value); return value; }
        }
        public Vector3 userAcceleration
        {
            get { Vector3 value; INTERNAL_CALL_userAcceleration_Internal(m_GyroIndex, out value); return value; }
        }
        public bool enabled
        {
            get { return getEnabled_Internal(m_GyroIndex); }
            set { setEnabled_Internal(m_GyroIndex, value); }
        }
    }

    public sealed partial class Compass
    {
        public Vector3 rawVector { get { Vector3 value; INTERNAL_get_rawVector(out value); return value; } }
    }

    public sealed partial class LocationService
    {
        public LocationInfo GetLastData() { LocationInfo value; get_lastData(out value); return value; }
    }

    public sealed partial class Input
    {
        static Gyroscope s_MainGyro;
        static readonly Compass s_Compass = new Compass();
        static readonly LocationService s_Location = new LocationService();

        public static bool GetKey(KeyCode key) { return GetKeyInt(key); }
        public static bool GetKey(string name) { return GetKeyString(name); }
        public static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(key); }
        public static bool GetKeyDown(string name) { return GetKeyDownString(name); }
        public static bool GetKeyUp(KeyCode key) { return GetKeyUpInt(key); }
        public static bool GetKeyUp(string name) { return GetKeyUpString(name); }
        public static Touch GetTouch(int index) { Touch value; GetTouch(index, out value); return value; }
        // This frame's touches, a new array on each read.
        public static Touch[] touches
        {
            get
            {
                Touch[] all = new Touch[touchCount];
                for (int i = 0; i < all.Length; ++i)
                    all[i] = GetTouch(i);
                return all;
            }
        }
        public static AccelerationEvent GetAccelerationEvent(int index) { AccelerationEvent value; GetAccelerationEvent(index, out value); return value; }
        public static Vector3 mousePosition { get { Vector3 value; INTERNAL_get_mousePosition(out value); return value; } }
        public static Vector2 mouseScrollDelta { get { Vector2 value; INTERNAL_get_mouseScrollDelta(out value); return value; } }
        public static Vector3 acceleration { get { Vector3 value; INTERNAL_get_acceleration(out value); return value; } }
        public static Vector2 compositionCursorPos
        {
            get { Vector2 value; INTERNAL_get_compositionCursorPos(out value); return value; }
            set { INTERNAL_set_compositionCursorPos(ref value); }
        }
        public static Gyroscope gyro
        {
            get { if (s_MainGyro == null) s_MainGyro = new Gyroscope(mainGyroIndex_Internal()); return s_MainGyro; }
        }
        public static Compass compass { get { return s_Compass; } }
        public static LocationService location { get { return s_Location; } }
    }

    // The TV's remote, gesture and game-pad modes, the reported language and the host's open API.
    public sealed partial class CorvaneTV
    {
        public sealed partial class OpenAPI { }
    }
}
