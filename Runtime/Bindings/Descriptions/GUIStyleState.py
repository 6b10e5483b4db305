# One look of a GUI style: owns its native state or points into a style's.
CLASS = {
    "registrar": "GUIStyle",
    "module": True,
    "managed": "VeltoEngine.GUIStyleState",
    "intptr": "GUIStyleState",
    "header": "Runtime/Mono/MirroredNativeClasses.h",
    "order": 0,
    "calls": [
        # Makes the native state the managed one owns.
        "void Init()",
        # Frees the native state the managed one owns.
        "void Cleanup()",
        # Stores the background by its instance id.
        "void SetBackgroundInternal(Texture2D value)",
        # Resolves the background by its instance id for its managed object.
        "Texture2D GetBackgroundInternal()",
        # The same read, made while a style is deserialized.
        "Texture2D GetBackgroundInternalFromDeserialization()",
        {"call": "void INTERNAL_get_textColor(out Color value)", "forward": "m_TextColor"},
        {"call": "void INTERNAL_set_textColor(ref Color value)", "forward": "m_TextColor"},
    ],
}
