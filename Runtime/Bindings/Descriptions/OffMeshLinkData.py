CLASS = {
    "registrar": "OffMeshLink",
    "module": True,
    "managed": "VeltoEngine.OffMeshLinkData",
    "kind": "struct",
    "order": 1,
    "calls": [
        "OffMeshLink GetOffMeshLinkInternal(int instanceID)",
    ],
}
