# Column-major 4x4 matrices; isIdentity reads the structure the call is made on.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.Matrix4x4",
    "kind": "struct",
    "order": -3,
    "calls": [
        "static void INTERNAL_CALL_Inverse(ref Matrix4x4 m, out Matrix4x4 value)",
        "static void INTERNAL_CALL_Transpose(ref Matrix4x4 m, out Matrix4x4 value)",
        # Inverts through the matrices' element arrays.
        "static bool INTERNAL_CALL_Invert(ref Matrix4x4 inMatrix, out Matrix4x4 dest)",
        # Compares the script's matrix with the identity within a small tolerance.
        "public bool isIdentity { get; }",
        # A member of the script's own structure.
        "static float INTERNAL_CALL_Determinant(ref Matrix4x4 m)",
        "static void INTERNAL_CALL_TRS(ref Vector3 pos, ref Quaternion q, ref Vector3 s, out Matrix4x4 value)",
        "static void INTERNAL_CALL_Ortho(float left, float right, float bottom, float top, float zNear, float zFar, out Matrix4x4 value)",
        "static void INTERNAL_CALL_Perspective(float fov, float aspect, float zNear, float zFar, out Matrix4x4 value)",
    ],
}
