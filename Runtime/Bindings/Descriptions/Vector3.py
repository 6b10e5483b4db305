# The vector operations scripts reach natively; the rest of Vector3 is plain C#.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.Vector3",
    "kind": "struct",
    "order": -5,
    "calls": [
        # Clamps t to 0..1 first.
        "static void INTERNAL_CALL_Slerp(ref Vector3 a, ref Vector3 b, float t, out Vector3 value)",
        {"call": "static void INTERNAL_CALL_SlerpUnclamped(ref Vector3 a, ref Vector3 b, float t, out Vector3 value)", "forward": "Slerp"},
        # Hands the script's vectors on to be changed in place.
        "static void INTERNAL_CALL_Internal_OrthoNormalize2([InOut] ref Vector3 a, [InOut] ref Vector3 b)",
        # Hands the script's vectors on to be changed in place.
        "static void INTERNAL_CALL_Internal_OrthoNormalize3([InOut] ref Vector3 a, [InOut] ref Vector3 b, [InOut] ref Vector3 c)",
        {"call": "static void INTERNAL_CALL_RotateTowards(ref Vector3 current, ref Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta, out Vector3 value)", "forward": "RotateTowards"},
    ],
}
