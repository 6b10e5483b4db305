# Editor drawing: nothing is drawn in the player, so the calls only keep scripts running.
CLASS = {
    "registrar": "Gizmo",
    "managed": "VeltoEngine.Gizmos",
    "calls": [
        "static void INTERNAL_CALL_DrawLine(ref Vector3 from, ref Vector3 to)",
        "static void INTERNAL_CALL_DrawWireSphere(ref Vector3 center, float radius)",
        "static void INTERNAL_CALL_DrawSphere(ref Vector3 center, float radius)",
        "static void INTERNAL_CALL_DrawWireCube(ref Vector3 center, ref Vector3 size)",
        "static void INTERNAL_CALL_DrawCube(ref Vector3 center, ref Vector3 size)",
        "static void INTERNAL_CALL_DrawMesh(Mesh mesh, ref Vector3 position, ref Quaternion rotation, ref Vector3 scale, int submeshIndex)",
        "static void INTERNAL_CALL_DrawWireMesh(Mesh mesh, ref Vector3 position, ref Quaternion rotation, ref Vector3 scale, int submeshIndex)",
        "static void INTERNAL_CALL_DrawIcon(ref Vector3 center, string name, bool allowScaling)",
        "static void INTERNAL_CALL_DrawGUITexture(ref Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder, Object mat)",
        "static void INTERNAL_get_color(out Color value)",
        "static void INTERNAL_set_color(ref Color value)",
        # No gizmos on the player: the matrix is the identity.
        "static void INTERNAL_get_matrix(out Matrix4x4 value)",
        "static void INTERNAL_set_matrix(ref Matrix4x4 value)",
        "static void INTERNAL_CALL_DrawFrustum(ref Vector3 center, float fov, float maxRange, float minRange, float aspect)",
    ],
}
