# The line renderer's widths, colours, positions and space.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.LineRenderer",
    "wraps": "LineRenderer",
    "header": "Runtime/Meshes/Renderers/LineRenderer.h",
    "order": 51,
    "calls": [
        {"call": "static void INTERNAL_CALL_SetWidth(LineRenderer self, float start, float end)", "forward": "SetWidth"},
        {"call": "static void INTERNAL_CALL_SetColors(LineRenderer self, ref Color start, ref Color end)", "forward": "SetColors"},
        {"call": "static void INTERNAL_CALL_SetVertexCount(LineRenderer self, int count)", "forward": "SetVertexCount"},
        {"call": "static void INTERNAL_CALL_SetPosition(LineRenderer self, int index, ref Vector3 position)", "forward": "SetPosition"},
        # Takes the script's position array.
        "public void SetPositions(Vector3[] positions)",
        {"call": "public bool useWorldSpace { get; set; }", "get": "GetUseWorldSpace", "set": "SetUseWorldSpace"},
    ],
}
