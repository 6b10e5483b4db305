# The particle system component: playback, emission, the particle array and the main settings.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem",
    "wraps": "ParticleSystem",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 17,
    "calls": [
        # Finishes the particle update jobs before it reads or writes.
        "public float startDelay { get; set; }",
        # Finishes the particle update jobs before it reads.
        "public bool isPlaying { get; }",
        # Finishes the particle update jobs before it reads.
        "public bool isStopped { get; }",
        # Finishes the particle update jobs before it reads.
        "public bool isPaused { get; }",
        # Finishes the particle update jobs before it reads or writes.
        "public bool loop { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public bool playOnAwake { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public float time { get; set; }",
        # Finishes the particle update jobs before it reads.
        "public float duration { get; }",
        # Finishes the particle update jobs before it reads or writes.
        "public float playbackSpeed { get; set; }",
        # Finishes the particle update jobs before it reads.
        "public int particleCount { get; }",
        # Finishes the particle update jobs before it reads or writes.
        "public bool enableEmission { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public float emissionRate { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public float startSpeed { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public float startSize { get; set; }",
        # Finishes the particle update jobs first.
        "void INTERNAL_get_startColor(out Color value)",
        # Finishes the particle update jobs first.
        "void INTERNAL_set_startColor(ref Color value)",
        # Finishes the particle update jobs before it reads or writes.
        "public float startRotation { get; set; }",
        # Finishes the particle update jobs first.
        "void INTERNAL_get_startRotation3D(out Vector3 value)",
        # Finishes the particle update jobs first.
        "void INTERNAL_set_startRotation3D(ref Vector3 value)",
        # Finishes the particle update jobs before it reads or writes.
        "public float startLifetime { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public float gravityModifier { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public int maxParticles { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public ParticleSystemSimulationSpace simulationSpace { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public ParticleSystemScalingMode scalingMode { get; set; }",
        # Finishes the particle update jobs before it reads or writes.
        "public uint randomSeed { get; set; }",
        # Reaches the system through SyncedSystem, which first finishes its update jobs.
        "void Internal_Play()",
        # Finishes the particle update jobs first.
        "void Internal_Stop()",
        # Finishes the particle update jobs first.
        "void Internal_Pause()",
        # Reaches the system through SyncedSystem, which first finishes its update jobs.
        "void Internal_Clear()",
        # Finishes the particle update jobs first.
        "void Internal_Simulate(float t, bool restart)",
        # Finishes the particle update jobs first.
        "bool Internal_IsAlive()",
        # Finishes the particle update jobs first.
        "void INTERNAL_CALL_Emit(int count)",
        # Finishes the particle update jobs first.
        "void Internal_EmitOld(ref Particle particle)",
        # Finishes the particle update jobs first.
        "void Internal_Emit(ref EmitParams emitParams, int count)",
        # Finishes the particle update jobs first.
        "public int GetParticles(Particle[] particles)",
        # Finishes the particle update jobs first.
        "public void SetParticles(Particle[] particles, int size)",
    ],
}
