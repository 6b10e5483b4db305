# Draws a billboard asset where its game object stands.
CLASS = {
    "registrar": "BillboardRenderer",
    "managed": "VeltoEngine.BillboardRenderer",
    "wraps": "BillboardRenderer",
    "header": "Runtime/Meshes/Renderers/BillboardRenderer.h",
    "order": 1,
    "calls": [
        # The setter stores the asset by its instance id.
        {"call": "public BillboardAsset billboard { get; set; }", "get": "GetBillboard().Resolve"},
    ],
}
