# Rotations built and blended natively; angles cross in radians except AngleAxis's degrees.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.Quaternion",
    "kind": "struct",
    "order": -4,
    "includes": ["Runtime/Core/Math/Rotation.h", "Runtime/Core/Math/ScalarMath.h"],
    "calls": [
        # Turns degrees into radians.
        "static void INTERNAL_CALL_AngleAxis(float angle, ref Vector3 axis, out Quaternion value)",
        {"call": "static void INTERNAL_CALL_FromToRotation(ref Vector3 fromDirection, ref Vector3 toDirection, out Quaternion value)", "forward": "FromToQuaternionSafe"},
        # Turns z onto a forward along the up axis the shortest way.
        "static void INTERNAL_CALL_LookRotation(ref Vector3 forward, ref Vector3 upwards, out Quaternion value)",
        # Clamps t to 0..1 first.
        "static void INTERNAL_CALL_Slerp(ref Quaternion a, ref Quaternion b, float t, out Quaternion value)",
        {"call": "static void INTERNAL_CALL_SlerpUnclamped(ref Quaternion a, ref Quaternion b, float t, out Quaternion value)", "forward": "Slerp"},
        # Clamps t to 0..1 first.
        "static void INTERNAL_CALL_Lerp(ref Quaternion a, ref Quaternion b, float t, out Quaternion value)",
        {"call": "static void INTERNAL_CALL_LerpUnclamped(ref Quaternion a, ref Quaternion b, float t, out Quaternion value)", "forward": "Lerp"},
        # Conjugates the rotation.
        "static void INTERNAL_CALL_Inverse(ref Quaternion rotation, out Quaternion value)",
        # Normalizes the rotation first.
        "static void INTERNAL_CALL_Internal_ToEulerRad(ref Quaternion rotation, out Vector3 value)",
        {"call": "static void INTERNAL_CALL_Internal_FromEulerRad(ref Vector3 euler, out Quaternion value)", "forward": "EulerToQuaternion(euler, math::kOrderDefault)"},
        # Normalizes the rotation and writes the axis and the angle.
        "static void INTERNAL_CALL_Internal_ToAxisAngleRad(ref Quaternion q, out Vector3 axis, out float angle)",
        {"call": "static void INTERNAL_CALL_AxisAngle(ref Vector3 axis, float angle, out Quaternion value)", "forward": "AxisAngleToQuaternionSafe"},
    ],
}
