# The skybox a camera draws instead of the render settings' one.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.Skybox",
    "wraps": "Skybox",
    "header": "Runtime/Lighting/Skybox.h",
    "order": 54,
    "calls": [
        {"call": "public Material material { get; set; }", "get": "GetMaterial", "set": "SetMaterial"},
    ],
}
