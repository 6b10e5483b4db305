# Undo recording: there is no undo in the player, so every call returns at once.
CLASS = {
    "registrar": "RuntimeUndo",
    "managed": "VeltoEngine.RuntimeUndo",
    "calls": [
        # No undo on the player: does nothing.
        "public static void SetTransformParent(Transform transform, Transform newParent, string name)",
        # No undo on the player: does nothing.
        "public static void RecordObject(Object objectToUndo, string name)",
        # No undo on the player: does nothing.
        "public static void RecordObjects(Object[] objectsToUndo, string name)",
    ],
}
