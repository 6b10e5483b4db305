# Scripts' view of the systems fired at birth, collision and death; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/SubEmittersModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 14,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # Finds the sub-emitter's slot and stores the system by id.
        "static void SetBirth(ParticleSystem system, int index, ParticleSystem subEmitter)",
        # Finds the sub-emitter's slot and stores the system by id.
        "static ParticleSystem GetBirth(ParticleSystem system, int index)",
        # Finds the sub-emitter's slot and stores the system by id.
        "static void SetCollision(ParticleSystem system, int index, ParticleSystem subEmitter)",
        # Finds the sub-emitter's slot and stores the system by id.
        "static ParticleSystem GetCollision(ParticleSystem system, int index)",
        # Finds the sub-emitter's slot and stores the system by id.
        "static void SetDeath(ParticleSystem system, int index, ParticleSystem subEmitter)",
        # Finds the sub-emitter's slot and stores the system by id.
        "static ParticleSystem GetDeath(ParticleSystem system, int index)",
    ],
}
