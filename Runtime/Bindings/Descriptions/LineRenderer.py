# The line renderer's widths, colours, positions and space.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.LineRenderer",
    "wraps": "LineRenderer",
    "header": "Runtime/Meshes/Renderers/LineRenderer.h",
    "order": 51,
    "calls": [
        "static void INTERNAL_CALL_SetWidth(LineRenderer self, float start, float end)",
        "static void INTERNAL_CALL_SetColors(LineRenderer self, ref Color start, ref Color end)",
        "static void INTERNAL_CALL_SetVertexCount(LineRenderer self, int count)",
        "static void INTERNAL_CALL_SetPosition(LineRenderer self, int index, ref Vector3 position)",
        "public void SetPositions(Vector3[] positions)",
        {"call": "public bool useWorldSpace { get; set; }", "get": "GetUseWorldSpace", "set": "SetUseWorldSpace"},
    ],
}
