# The occlusion area's box. The component lives in the occlusion module, which defines these calls
# (Modules/Umbra/OcclusionBindings.cpp), so the wrapper reaches it there.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.OcclusionArea",
    "order": 55,
    "calls": [
        # Defined by the occlusion module: the graphics group's generated calls cannot include its component.
        "void INTERNAL_get_center(out Vector3 value)",
        # Defined by the occlusion module: the graphics group's generated calls cannot include its component.
        "void INTERNAL_set_center(ref Vector3 value)",
        # Defined by the occlusion module: the graphics group's generated calls cannot include its component.
        "void INTERNAL_get_size(out Vector3 value)",
        # Defined by the occlusion module: the graphics group's generated calls cannot include its component.
        "void INTERNAL_set_size(ref Vector3 value)",
    ],
}
