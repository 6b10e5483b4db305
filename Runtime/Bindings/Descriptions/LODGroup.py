# Levels of detail of one object; each LOD element holds its renderers as wrappers.
CLASS = {
    "registrar": "LOD",
    "managed": "VeltoEngine.LODGroup",
    "wraps": "LODGroup",
    "header": "Runtime/Camera/Scene/LODGroup.h",
    "includes": ["Runtime/Camera/Scene/LODGroupManager.h", "Runtime/Meshes/Renderers/LODGroupBounds.h"],
    "calls": [
        {"call": "void INTERNAL_get_localReferencePoint(out Vector3 value)", "forward": "GetLocalReferencePoint"},
        {"call": "void INTERNAL_set_localReferencePoint(ref Vector3 value)", "forward": "SetLocalReferencePoint"},
        {"call": "public float size { get; set; }", "get": "GetSize", "set": "SetSize"},
        {"call": "public int lodCount { get; }", "get": "GetLODCount"},
        {"call": "public LODFadeMode fadeMode { get; set; }", "get": "GetFadeMode", "set": "SetFadeMode"},
        {"call": "public bool animateCrossFading { get; set; }", "set": "SetAnimateCrossFading", "get": "GetAnimateCrossFading"},
        {"call": "public bool enabled { get; set; }", "set": "SetEnabled", "get": "GetEnabled"},
        {"call": "public void RecalculateBounds()", "forward": "CalculateLODGroupBoundingBox(self)"},
        # Copies the levels into managed records.
        "public LOD[] GetLODs()",
        # Clamps, orders and cuts the script's levels, logging each change.
        "public void SetLODs(LOD[] lods)",
        {"call": "public void ForceLOD(int index)", "forward": "ForceLODLevel(self, index)"},
        # The setter refuses a duration that is not positive.
        {"call": "public static float crossFadeAnimationDuration { get; set; }", "get": "GetLODGroupManager().GetCrossFadeAnimationDuration"},
    ],
}
