# Four integer edge offsets; the first field owns the native record.
CLASS = {
    "registrar": "GUIElement",
    "managed": "VeltoEngine.RectOffset",
    "intptr": "RectOffset",
    "header": "Runtime/Mono/MirroredNativeClasses.h",
    "order": -1,
    "calls": [
        "void Init()",
        "void Cleanup()",
        "public int left { get; set; }",
        "public int right { get; set; }",
        "public int top { get; set; }",
        "public int bottom { get; set; }",
        "public int horizontal { get; }",
        "public int vertical { get; }",
        "void INTERNAL_CALL_Add(ref Rect rect, out Rect value)",
        "void INTERNAL_CALL_Remove(ref Rect rect, out Rect value)",
    ],
}
