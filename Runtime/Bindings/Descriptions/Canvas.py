# The canvas's settings as scripts see them; the forwarding and filtering rules are the canvas's own.
CLASS = {
    "registrar": "UICanvas",
    "module": True,
    "managed": "VeltoEngine.Canvas",
    "wraps": "UI::Canvas",
    "header": "Modules/UI/Canvas.h",
    "order": 0,
    "calls": [
        {"call": "public RenderMode renderMode { get; set; }", "set": "SetRenderMode", "get": "GetRenderMode"},
        {"call": "public bool isRootCanvas { get; }", "get": "IsRootCanvas"},
        {"call": "public Camera worldCamera { get; set; }", "set": "SetCamera", "get": "GetCamera"},
        {"call": "void INTERNAL_get_pixelRect(out Rect value)", "forward": "GetPixelRect"},
        {"call": "public float scaleFactor { get; set; }", "get": "GetScaleFactor", "set": "SetScaleFactor"},
        {"call": "public float referencePixelsPerUnit { get; set; }", "get": "GetReferencePixelsPerUnit", "set": "SetReferencePixelsPerUnit"},
        {"call": "public bool overridePixelPerfect { get; set; }", "get": "GetOverridePixelPerfect", "set": "SetOverridePixelPerfect"},
        {"call": "public bool pixelPerfect { get; set; }", "get": "GetPixelPerfect", "set": "SetPixelPerfect"},
        {"call": "public float planeDistance { get; set; }", "get": "GetPlaneDistance", "set": "SetPlaneDistance"},
        {"call": "public int renderOrder { get; }", "get": "GetRenderOrder"},
        {"call": "public bool overrideSorting { get; set; }", "get": "GetOverrideSorting", "set": "SetOverrideSorting"},
        {"call": "public int sortingOrder { get; set; }", "get": "GetSortingOrder", "set": "SetSortingOrder"},
        {"call": "public int targetDisplay { get; set; }", "get": "GetTargetDisplay", "set": "SetTargetDisplay"},
        # Truncates the stored grid size to an integer.
        {"call": "public int sortingGridNormalizedSize { get; set; }", "set": "SetSortingBucketNormalizedSize"},
        {"call": "public int sortingLayerID { get; set; }", "get": "GetSortingLayerID", "set": "SetSortingLayerID"},
        {"call": "public int cachedSortingLayerValue { get; }", "get": "GetCachedSortingLayerValue"},
        {"call": "public string sortingLayerName { get; set; }", "get": "GetSortingLayerName", "set": "SetSortingLayerName"},
        {"call": "public static Material GetDefaultCanvasMaterial()", "forward": "UI::GetDefaultUIMaterial"},
        # Text draws with the same material as every other UI element.
        {"call": "public static Material GetDefaultCanvasTextMaterial()", "forward": "UI::GetDefaultUIMaterial"},
    ],
}
