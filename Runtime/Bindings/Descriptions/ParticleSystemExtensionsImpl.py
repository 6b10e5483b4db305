# A particle system's collision events, copied out for one game object.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystemExtensionsImpl",
    "order": 20,
    "calls": [
        "internal static int GetSafeCollisionEventSize(ParticleSystem ps)",
        "internal static int GetCollisionEvents(ParticleSystem ps, GameObject go, ParticleCollisionEvent[] collisionEvents)",
    ],
}
