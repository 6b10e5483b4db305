CLASS = {
    "registrar": "OffMeshLink",
    "module": True,
    "managed": "VeltoEngine.OffMeshLinkData",
    "kind": "struct",
    "order": 1,
    "calls": [
        # Resolves the stored id to the object's wrapper.
        "OffMeshLink GetOffMeshLinkInternal(int instanceID)",
    ],
}
