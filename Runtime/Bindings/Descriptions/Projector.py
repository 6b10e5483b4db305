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
        {"call": "public int ignoreLayers { get; set; }", "set": "SetIgnoreLayers"},
        {"call": "public Material material { get; set; }", "set": "SetMaterial"},
    ],
}
