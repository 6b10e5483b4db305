# Bounding spheres scripts cull with the cameras; the first field owns the native group, which
# Dispose frees and a finalised, undisposed group hands to the main thread.
CLASS = {
    "registrar": "CullingGroup",
    "managed": "VeltoEngine.CullingGroup",
    "intptr": "CullingGroup",
    "header": "Runtime/Camera/Culling/CullingGroup.h",
    "calls": [
        "public void Dispose()",
        "public bool enabled { get; set; }",
        "public Camera targetCamera { get; set; }",
        "public void SetBoundingSpheres(BoundingSphere[] array)",
        "public void SetBoundingSphereCount(int count)",
        "public void EraseSwapBack(int index)",
        "public int QueryIndices(bool visible, int distanceIndex, CullingQueryOptions options, int[] result, int firstIndex)",
        "public bool IsVisible(int index)",
        "public int GetDistance(int index)",
        "public void SetBoundingDistances(float[] distances)",
        "void INTERNAL_CALL_SetDistanceReferencePoint(ref Vector3 point)",
        "public void SetDistanceReferencePoint(Transform transform)",
        "void Init()",
        "void FinalizerFailure()",
    ],
}
