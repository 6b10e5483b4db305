CLASS = {
    "registrar": "VeltoEngineInput",
    "managed": "VeltoEngine.Gyroscope",
    "order": 0,
    "calls": [
        "static void INTERNAL_CALL_rotationRate_Internal(int idx, out Vector3 value)",
        "static void INTERNAL_CALL_rotationRateUnbiased_Internal(int idx, out Vector3 value)",
        "static void INTERNAL_CALL_gravity_Internal(int idx, out Vector3 value)",
        "static void INTERNAL_CALL_userAcceleration_Internal(int idx, out Vector3 value)",
        "static void INTERNAL_CALL_attitude_Internal(int idx, out Quaternion value)",
        "static bool getEnabled_Internal(int idx)",
        "static void setEnabled_Internal(int idx, bool enabled)",
        "static float getUpdateInterval_Internal(int idx)",
        "static void setUpdateInterval_Internal(int idx, float interval)",
    ],
}
