# Whether an occlusion portal is open; defined by the occlusion module as the area's calls are.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.OcclusionPortal",
    "order": 56,
    "calls": [
        # Defined by the occlusion module: the graphics group's generated calls cannot include its component.
        "public bool open { get; set; }",
    ],
}
