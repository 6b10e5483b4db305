# One look of a GUI style: owns its native state or points into a style's.
CLASS = {
    "registrar": "GUIStyle",
    "module": True,
    "managed": "VeltoEngine.GUIStyleState",
    "intptr": "GUIStyleState",
    "header": "Runtime/Mono/MirroredNativeClasses.h",
    "order": 0,
    "calls": [
        "void Init()",
        "void Cleanup()",
        "void SetBackgroundInternal(Texture2D value)",
        "Texture2D GetBackgroundInternal()",
        "Texture2D GetBackgroundInternalFromDeserialization()",
        {"call": "void INTERNAL_get_textColor(out Color value)", "forward": "m_TextColor"},
        {"call": "void INTERNAL_set_textColor(ref Color value)", "forward": "m_TextColor"},
    ],
}
