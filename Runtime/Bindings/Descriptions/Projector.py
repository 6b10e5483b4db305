# The projector's frustum, ignored layers and material; the frustum setters keep it drawable.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.Projector",
    "wraps": "Projector",
    "header": "Runtime/Lighting/Projector.h",
    "order": 52,
    "calls": [
        "public float nearClipPlane { get; set; }",
        "public float farClipPlane { get; set; }",
        "public float fieldOfView { get; set; }",
        "public float aspectRatio { get; set; }",
        "public bool orthographic { get; set; }",
        "public float orthographicSize { get; set; }",
        # The layer mask is stored as given, every bit kept.
        {"call": "public int ignoreLayers { get; set; }", "get": "GetIgnoreLayers", "set": "SetIgnoreLayers"},
        {"call": "public Material material { get; set; }", "get": "GetMaterial", "set": "SetMaterial"},
    ],
}
