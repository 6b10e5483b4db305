# Levels of detail of one object; each LOD element holds its renderers as wrappers.
CLASS = {
    "registrar": "LOD",
    "managed": "VeltoEngine.LODGroup",
    "wraps": "LODGroup",
    "header": "Runtime/Camera/Scene/LODGroup.h",
    "calls": [
        "void INTERNAL_get_localReferencePoint(out Vector3 value)",
        "void INTERNAL_set_localReferencePoint(ref Vector3 value)",
        "public float size { get; set; }",
        "public int lodCount { get; }",
        "public LODFadeMode fadeMode { get; set; }",
        "public bool animateCrossFading { get; set; }",
        "public bool enabled { get; set; }",
        "public void RecalculateBounds()",
        "public LOD[] GetLODs()",
        "public void SetLODs(LOD[] lods)",
        "public void ForceLOD(int index)",
        "public static float crossFadeAnimationDuration { get; set; }",
    ],
}
