# The projector's frustum, ignored layers and material; the frustum setters keep it drawable.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.Projector",
    "wraps": "Projector",
    "header": "Runtime/Lighting/Projector.h",
    "order": 52,
    "calls": [
        # The setter keeps the frustum drawable.
        {"call": "public float nearClipPlane { get; set; }", "get": "GetNearClipPlane"},
        # The setter keeps the frustum drawable.
        {"call": "public float farClipPlane { get; set; }", "get": "GetFarClipPlane"},
        # The setter keeps the frustum drawable.
        {"call": "public float fieldOfView { get; set; }", "get": "GetFieldOfView"},
        # The setter keeps the frustum drawable.
        {"call": "public float aspectRatio { get; set; }", "get": "GetAspectRatio"},
        # The setter keeps the frustum drawable.
        {"call": "public bool orthographic { get; set; }", "get": "GetOrthographic"},
        # The setter keeps the frustum drawable.
        {"call": "public float orthographicSize { get; set; }", "get": "GetOrthographicSize"},
        # The layer mask is stored as given, every bit kept.
        {"call": "public int ignoreLayers { get; set; }", "get": "GetIgnoreLayers", "set": "SetIgnoreLayers"},
        {"call": "public Material material { get; set; }", "get": "GetMaterial", "set": "SetMaterial"},
    ],
}
