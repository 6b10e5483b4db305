# Bounding spheres scripts cull with the cameras; the first field owns the native group, which
# Dispose frees and a finalised, undisposed group hands to the main thread.
CLASS = {
    "registrar": "CullingGroup",
    "managed": "VeltoEngine.CullingGroup",
    "intptr": "CullingGroup",
    "header": "Runtime/Camera/Culling/CullingGroup.h",
    "calls": [
        # Frees the native group and clears the managed one's pointer.
        "public void Dispose()",
        {"call": "public bool enabled { get; set; }", "get": "IsEnabled", "set": "SetEnabled"},
        # The getter resolves the stored camera reference for its wrapper.
        {"call": "public Camera targetCamera { get; set; }", "set": "SetTargetCamera"},
        # Keeps the script's array alive while the group reads it in place.
        "public void SetBoundingSpheres(BoundingSphere[] array)",
        {"call": "public void SetBoundingSphereCount(int count)", "forward": "SetBoundingSphereCount"},
        {"call": "public void EraseSwapBack(int index)", "forward": "EraseSwapBack"},
        # Checks the first index and the result array, then fills it.
        "public int QueryIndices(bool visible, int distanceIndex, CullingQueryOptions options, int[] result, int firstIndex)",
        # Checks the sphere index first.
        "public bool IsVisible(int index)",
        # Checks the sphere index first.
        "public int GetDistance(int index)",
        # Takes the script's distance array.
        "public void SetBoundingDistances(float[] distances)",
        {"call": "void INTERNAL_CALL_SetDistanceReferencePoint(ref Vector3 point)", "forward": "SetDistanceReferencePoint"},
        {"call": "public void SetDistanceReferencePoint(Transform transform)", "forward": "SetDistanceReferenceTransform"},
        # Makes the native group the managed one owns, once.
        "void Init()",
        # Logs an undisposed group and leaves its release to the main thread.
        "void FinalizerFailure()",
    ],
}
