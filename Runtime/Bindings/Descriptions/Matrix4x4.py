# Column-major 4x4 matrices; isIdentity reads the structure the call is made on.
CLASS = {
    "registrar": "Math",
    "managed": "VeltoEngine.Matrix4x4",
    "kind": "struct",
    "order": -3,
    "calls": [
        # A singular matrix leaves the all-zero matrix the inversion writes.
        "static void INTERNAL_CALL_Inverse(ref Matrix4x4 m, out Matrix4x4 value)",
        # Transposes a copy.
        "static void INTERNAL_CALL_Transpose(ref Matrix4x4 m, out Matrix4x4 value)",
        # Inverts through the matrices' element arrays.
        "static bool INTERNAL_CALL_Invert(ref Matrix4x4 inMatrix, out Matrix4x4 dest)",
        # Compares the script's matrix with the identity within a small tolerance.
        "public bool isIdentity { get; }",
        # A member of the script's own structure.
        "static float INTERNAL_CALL_Determinant(ref Matrix4x4 m)",
        # Builds the matrix from position, rotation and scale.
        "static void INTERNAL_CALL_TRS(ref Vector3 pos, ref Quaternion q, ref Vector3 s, out Matrix4x4 value)",
        # Builds the orthographic matrix.
        "static void INTERNAL_CALL_Ortho(float left, float right, float bottom, float top, float zNear, float zFar, out Matrix4x4 value)",
        # Builds the perspective matrix.
        "static void INTERNAL_CALL_Perspective(float fov, float aspect, float zNear, float zFar, out Matrix4x4 value)",
    ],
}
