# The light probe asset: interpolated probes, positions and baked coefficients.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.LightProbes",
    "wraps": "LightProbes",
    "header": "Runtime/Lighting/LightProbes.h",
    "order": 45,
    "calls": [
        # Interpolates the probes at the position, from the renderer's last cell when it is given.
        "static void INTERNAL_CALL_GetInterpolatedProbe(ref Vector3 position, Renderer renderer, out VeltoEngine.Rendering.SphericalHarmonicsL2 probe)",
        # Copies the probes' data into a managed structure array.
        "public Vector3[] positions { get; }",
        # Copies the probes' data to and from a managed structure array.
        "public VeltoEngine.Rendering.SphericalHarmonicsL2[] bakedProbes { get; set; }",
        {"call": "public int count { get; }", "get": "GetNumProbes"},
        {"call": "public int cellCount { get; }", "get": "GetNumTetrahedra"},
    ],
}
