CLASS = {
    "registrar": "ParticlesLegacy",
    "module": True,
    "managed": "VeltoEngine.ParticleRenderer",
    "wraps": "ParticleRenderer",
    "header": "Modules/ParticlesLegacy/ParticleRenderer.h",
    "order": 2,
    "calls": [
        "public ParticleRenderMode particleRenderMode { get; set; }",
        "public float lengthScale { get; set; }",
        "public float velocityScale { get; set; }",
        "public float cameraVelocityScale { get; set; }",
        "public float maxParticleSize { get; set; }",
        "public int uvAnimationXTile { get; set; }",
        "public int uvAnimationYTile { get; set; }",
        "public float uvAnimationCycles { get; set; }",
        "public Rect[] uvTiles { get; set; }",
    ],
}
