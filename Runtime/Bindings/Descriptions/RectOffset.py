# Four integer edge offsets; the first field owns the native record.
CLASS = {
    "registrar": "GUIElement",
    "managed": "VeltoEngine.RectOffset",
    "intptr": "RectOffset",
    "header": "Runtime/Mono/MirroredNativeClasses.h",
    "order": -1,
    "calls": [
        # Makes the native record the managed one owns.
        "void Init()",
        # Frees the native record the managed one owns.
        "void Cleanup()",
        {"call": "public int left { get; set; }", "get": "m_Left", "set": "m_Left"},
        {"call": "public int right { get; set; }", "get": "m_Right", "set": "m_Right"},
        {"call": "public int top { get; set; }", "get": "m_Top", "set": "m_Top"},
        {"call": "public int bottom { get; set; }", "get": "m_Bottom", "set": "m_Bottom"},
        # Adds the two offsets as a wrapping 32-bit sum.
        "public int horizontal { get; }",
        # Adds the two offsets as a wrapping 32-bit sum.
        "public int vertical { get; }",
        # Grows the rectangle by the offsets.
        "void INTERNAL_CALL_Add(ref Rect rect, out Rect value)",
        # Shrinks the rectangle by the offsets.
        "void INTERNAL_CALL_Remove(ref Rect rect, out Rect value)",
    ],
}
