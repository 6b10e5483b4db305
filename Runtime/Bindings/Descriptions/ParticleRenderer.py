CLASS = {
    "registrar": "ParticlesLegacy",
    "module": True,
    "managed": "VeltoEngine.ParticleRenderer",
    "wraps": "ParticleRenderer",
    "header": "Modules/ParticlesLegacy/ParticleRenderer.h",
    "order": 2,
    "calls": [
        {"call": "public ParticleRenderMode particleRenderMode { get; set; }",
         "get": "GetRenderMode", "set": "SetRenderMode"},
        # needs a field forward
        "public float lengthScale { get; set; }",
        # needs a field forward
        "public float velocityScale { get; set; }",
        # needs a field forward
        "public float cameraVelocityScale { get; set; }",
        # needs a field forward
        "public float maxParticleSize { get; set; }",
        {"call": "public int uvAnimationXTile { get; set; }",
         "get": "GetUVAnimationXTile", "set": "SetUVAnimationXTile"},
        {"call": "public int uvAnimationYTile { get; set; }",
         "get": "GetUVAnimationYTile", "set": "SetUVAnimationYTile"},
        {"call": "public float uvAnimationCycles { get; set; }",
         "get": "GetUVAnimationCycles", "set": "SetUVAnimationCycles"},
        # Converts a managed array or list.
        "public Rect[] uvTiles { get; set; }",
    ],
}
