CLASS = {
    "registrar": "VeltoEngineInput",
    "managed": "VeltoEngine.Gyroscope",
    "order": 0,
    "includes": ["Platform/TV/Input/ZRKSensors.h"],
    "calls": [
        {"call": "static void INTERNAL_CALL_rotationRate_Internal(int idx, out Vector3 value)", "forward": "ZRKSensors::GetGyroRotationRate"},
        {"call": "static void INTERNAL_CALL_rotationRateUnbiased_Internal(int idx, out Vector3 value)", "forward": "ZRKSensors::GetGyroRotationRateUnbiased"},
        {"call": "static void INTERNAL_CALL_gravity_Internal(int idx, out Vector3 value)", "forward": "ZRKSensors::GetGravity"},
        {"call": "static void INTERNAL_CALL_userAcceleration_Internal(int idx, out Vector3 value)", "forward": "ZRKSensors::GetUserAcceleration"},
        {"call": "static void INTERNAL_CALL_attitude_Internal(int idx, out Quaternion value)", "forward": "ZRKSensors::GetAttitude"},
        {"call": "static bool getEnabled_Internal(int idx)", "forward": "ZRKSensors::IsGyroEnabled"},
        {"call": "static void setEnabled_Internal(int idx, bool enabled)", "forward": "ZRKSensors::SetGyroEnabled"},
        {"call": "static float getUpdateInterval_Internal(int idx)", "forward": "ZRKSensors::GetGyroUpdateInterval"},
        {"call": "static void setUpdateInterval_Internal(int idx, float interval)", "forward": "ZRKSensors::SetGyroUpdateInterval"},
    ],
}
