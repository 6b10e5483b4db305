# Undo recording: there is no undo in the player, so every call returns at once.
CLASS = {
    "registrar": "RuntimeUndo",
    "managed": "VeltoEngine.RuntimeUndo",
    "calls": [
        "public static void SetTransformParent(Transform transform, Transform newParent, string name)",
        "public static void RecordObject(Object objectToUndo, string name)",
        "public static void RecordObjects(Object[] objectsToUndo, string name)",
    ],
}
