# Editor drawing: nothing is drawn in the player, so the calls only keep scripts running.
CLASS = {
    "registrar": "Gizmo",
    "managed": "VeltoEngine.Gizmos",
    "calls": [
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawLine(ref Vector3 from, ref Vector3 to)",
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawWireSphere(ref Vector3 center, float radius)",
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawSphere(ref Vector3 center, float radius)",
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawWireCube(ref Vector3 center, ref Vector3 size)",
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawCube(ref Vector3 center, ref Vector3 size)",
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawMesh(Mesh mesh, ref Vector3 position, ref Quaternion rotation, ref Vector3 scale, int submeshIndex)",
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawWireMesh(Mesh mesh, ref Vector3 position, ref Quaternion rotation, ref Vector3 scale, int submeshIndex)",
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawIcon(ref Vector3 center, string name, bool allowScaling)",
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawGUITexture(ref Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder, Object mat)",
        # No gizmos on the player: the colour reads white.
        "static void INTERNAL_get_color(out Color value)",
        # No gizmos on the player: keeps no colour.
        "static void INTERNAL_set_color(ref Color value)",
        # No gizmos on the player: the matrix is the identity.
        "static void INTERNAL_get_matrix(out Matrix4x4 value)",
        # No gizmos on the player: keeps no matrix.
        "static void INTERNAL_set_matrix(ref Matrix4x4 value)",
        # No gizmos on the player: draws nothing.
        "static void INTERNAL_CALL_DrawFrustum(ref Vector3 center, float fov, float maxRange, float minRange, float aspect)",
    ],
}
