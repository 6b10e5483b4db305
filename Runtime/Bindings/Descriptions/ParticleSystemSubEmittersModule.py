# Scripts' view of the systems fired at birth, collision and death; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/SubEmittersModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 14,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static void SetBirth(ParticleSystem system, int index, ParticleSystem subEmitter)",
        "static ParticleSystem GetBirth(ParticleSystem system, int index)",
        "static void SetCollision(ParticleSystem system, int index, ParticleSystem subEmitter)",
        "static ParticleSystem GetCollision(ParticleSystem system, int index)",
        "static void SetDeath(ParticleSystem system, int index, ParticleSystem subEmitter)",
        "static ParticleSystem GetDeath(ParticleSystem system, int index)",
    ],
}
