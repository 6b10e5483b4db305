# What one UI element draws, as scripts set it: mesh, materials, texture, colour, clipping and the
# vertex-stream conversions between one list of UI vertices and per-channel lists.
CLASS = {
    "registrar": "CanvasRenderer",
    "module": True,
    "managed": "VeltoEngine.CanvasRenderer",
    "wraps": "UI::CanvasRenderer",
    "header": "Modules/UI/CanvasRenderer.h",
    "order": 0,
    "calls": [
        {"call": "void INTERNAL_CALL_SetColor(ref Color color)", "forward": "SetColor"},
        {"call": "void INTERNAL_CALL_GetColor(out Color value)", "forward": "GetColor"},
        {"call": "public float GetAlpha()", "forward": "GetColor().a"},
        # Changes only the alpha of the renderer's colour.
        "public void SetAlpha(float alpha)",
        # Nothing is behind it in this player: reads the neutral value, a write is ignored.
        "public bool isMask { get; set; }",
        {"call": "void INTERNAL_CALL_EnableRectClipping(ref Rect rect)", "forward": "EnableRectClipping"},
        {"call": "public void DisableRectClipping()", "forward": "DisableRectClipping"},
        {"call": "public bool hasRectClipping { get; }", "get": "GetHasRectClipping"},
        {"call": "public bool hasPopInstruction { get; set; }", "get": "GetHasPopInstruction", "set": "SetHasPopInstruction"},
        {"call": "public int materialCount { get; set; }", "get": "GetMaterialCount", "set": "SetMaterialCount"},
        {"call": "public void SetMaterial(Material material, int index)", "forward": "SetMaterial"},
        # Resolves the stored material reference to its wrapper.
        "public Material GetMaterial(int index)",
        {"call": "public int popMaterialCount { get; set; }", "get": "GetPopMaterialCount", "set": "SetPopMaterialCount"},
        {"call": "public void SetPopMaterial(Material material, int index)", "forward": "SetPopMaterial"},
        # Resolves the stored material reference to its wrapper.
        "public Material GetPopMaterial(int index)",
        {"call": "public void SetTexture(Texture texture)", "forward": "SetTexture"},
        {"call": "public void SetMesh(Mesh mesh)", "forward": "SetMesh"},
        {"call": "public void Clear()", "forward": "Clear"},
        # Converts a managed array or list.
        "static void SplitUIVertexStreamsInternal(object verts, object positions, object colors, object uv0S, object uv1S, object normals, object tangents)",
        # Converts a managed array or list.
        "static void SplitIndiciesStreamsInternal(object verts, object indicies)",
        # Checks its arguments and raises the exception scripts expect.
        "static void CreateUIVertexStreamInternal(object verts, object positions, object colors, object uv0S, object uv1S, object normals, object tangents, object indicies)",
        # A gone renderer answers -1, not 0.
        "public int relativeDepth { get; }",
        {"call": "public bool cull { get; set; }", "get": "GetShouldCull", "set": "SetShouldCull"},
        # A gone renderer answers -1, not 0.
        "public int absoluteDepth { get; }",
        # Tests the renderer's sync flags for a move.
        "public bool hasMoved { get; }",
    ],
}
