CLASS = {
    "registrar": "ParticlesLegacy",
    "module": True,
    "managed": "VeltoEngine.ParticleEmitter",
    "wraps": "ParticleEmitter",
    "header": "Modules/ParticlesLegacy/ParticleEmitter.h",
    "order": 0,
    "calls": [
        {"call": "public bool emit { get; set; }", "get": "IsEmitting", "set": "SetEmit"},
        # Clamps a negative value to zero.
        "public float minSize { get; set; }",
        # Clamps a negative value to zero.
        "public float maxSize { get; set; }",
        # Clamps a negative value to zero.
        "public float minEnergy { get; set; }",
        # Clamps a negative value to zero.
        "public float maxEnergy { get; set; }",
        # Clamps a negative value to zero.
        "public float minEmission { get; set; }",
        # Clamps a negative value to zero.
        "public float maxEmission { get; set; }",
        {"call": "public float emitterVelocityScale { get; set; }",
         "get": "emitterVelocityScale", "set": "emitterVelocityScale"},
        {"call": "void INTERNAL_get_worldVelocity(out Vector3 value)", "forward": "worldVelocity"},
        {"call": "void INTERNAL_set_worldVelocity(ref Vector3 value)", "forward": "worldVelocity"},
        {"call": "void INTERNAL_get_localVelocity(out Vector3 value)", "forward": "localVelocity"},
        {"call": "void INTERNAL_set_localVelocity(ref Vector3 value)", "forward": "localVelocity"},
        {"call": "void INTERNAL_get_rndVelocity(out Vector3 value)", "forward": "rndVelocity"},
        {"call": "void INTERNAL_set_rndVelocity(ref Vector3 value)", "forward": "rndVelocity"},
        {"call": "public bool useWorldSpace { get; set; }", "get": "GetUseWorldSpace", "set": "SetUseWorldSpace"},
        {"call": "public bool rndRotation { get; set; }", "get": "rndRotation", "set": "rndRotation"},
        {"call": "public float angularVelocity { get; set; }", "get": "angularVelocity", "set": "angularVelocity"},
        # Clamps a negative value to zero.
        "public float rndAngularVelocity { get; set; }",
        # Converts a managed array or list.
        "public Particle[] particles { get; set; }",
        {"call": "public int particleCount { get; }", "get": "GetParticleCount"},
        {"call": "void INTERNAL_CALL_ClearParticles()", "forward": "ClearParticles"},
        # Ignores a count below one and emits from the emitter's own place.
        "void Emit2(int count)",
        # Converts the script's particle record for the emitter.
        "void Emit3(ref InternalEmitParticleArguments args)",
        {"call": "public void Simulate(float deltaTime)", "forward": "UpdateParticleSystem"},
        {"call": "public bool enabled { get; set; }", "get": "GetEnabled", "set": "SetEnabled"},
    ],
}
