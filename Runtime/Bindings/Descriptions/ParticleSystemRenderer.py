# The particle renderer's settings; none of its calls waits for the particle update.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystemRenderer",
    "wraps": "ParticleSystemRenderer",
    "header": "Modules/ParticleSystem/ParticleSystemRenderer.h",
    "order": 18,
    "calls": [
        # The setters keep a script's low 16 bits before the renderer clamps the mode.
        # Set: keeps the script value's low 16 bits before the renderer's own clamp.
        {"call": "public ParticleSystemRenderMode renderMode { get; set; }", "get": "GetRenderMode"},
        {"call": "public float lengthScale { get; set; }", "get": "GetLengthScale", "set": "SetLengthScale"},
        {"call": "public float velocityScale { get; set; }", "get": "GetVelocityScale", "set": "SetVelocityScale"},
        {"call": "public float cameraVelocityScale { get; set; }", "get": "GetCameraVelocityScale", "set": "SetCameraVelocityScale"},
        {"call": "public float normalDirection { get; set; }", "get": "GetNormalDirection", "set": "SetNormalDirection"},
        {"call": "public ParticleSystemRenderSpace alignment { get; set; }", "get": "GetRenderAlignment", "set": "SetRenderAlignment"},
        {"call": "void INTERNAL_get_pivot(out Vector3 value)", "forward": "GetPivot"},
        {"call": "void INTERNAL_set_pivot(ref Vector3 value)", "forward": "SetPivot"},
        # Set: keeps the script value's low 16 bits before the renderer's own clamp.
        {"call": "public ParticleSystemSortMode sortMode { get; set; }", "get": "GetSortMode"},
        {"call": "public float sortingFudge { get; set; }", "get": "GetSortingFudge", "set": "SetSortingFudge"},
        {"call": "public float minParticleSize { get; set; }", "get": "GetMinParticleSize", "set": "SetMinParticleSize"},
        {"call": "public float maxParticleSize { get; set; }", "get": "GetMaxParticleSize", "set": "SetMaxParticleSize"},
        # Stores the object by id, loaded or not.
        "public Mesh mesh { get; set; }",
    ],
}
