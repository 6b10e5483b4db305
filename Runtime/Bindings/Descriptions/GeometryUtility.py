# Frustum planes of a matrix and the test of a box against planes.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.GeometryUtility",
    "order": 43,
    "calls": [
        # Refuses an array shorter than six planes.
        "static void INTERNAL_CALL_Internal_ExtractPlanes(Plane[] planes, ref Matrix4x4 worldToProjectionMatrix)",
        # Takes the script's plane array.
        "static bool INTERNAL_CALL_TestPlanesAABB(Plane[] planes, ref Bounds bounds)",
    ],
}
