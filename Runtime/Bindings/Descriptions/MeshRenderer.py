# The mesh renderer's extra vertex streams.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.MeshRenderer",
    "wraps": "MeshRenderer",
    "header": "Runtime/Meshes/Renderers/MeshRenderer.h",
    "order": 21,
    "calls": [
        {"call": "public Mesh additionalVertexStreams { get; set; }", "get": "GetAdditionalVertexStreams", "set": "SetAdditionalVertexStreams"},
    ],
}
