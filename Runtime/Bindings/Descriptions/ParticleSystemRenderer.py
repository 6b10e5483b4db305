# The particle renderer's settings; none of its calls waits for the particle update.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystemRenderer",
    "wraps": "ParticleSystemRenderer",
    "header": "Modules/ParticleSystem/ParticleSystemRenderer.h",
    "order": 18,
    "calls": [
        "public ParticleSystemRenderMode renderMode { get; set; }",
        "public float lengthScale { get; set; }",
        "public float velocityScale { get; set; }",
        "public float cameraVelocityScale { get; set; }",
        "public float normalDirection { get; set; }",
        "public ParticleSystemRenderSpace alignment { get; set; }",
        "void INTERNAL_get_pivot(out Vector3 value)",
        "void INTERNAL_set_pivot(ref Vector3 value)",
        "public ParticleSystemSortMode sortMode { get; set; }",
        "public float sortingFudge { get; set; }",
        "public float minParticleSize { get; set; }",
        "public float maxParticleSize { get; set; }",
        "public Mesh mesh { get; set; }",
    ],
}
