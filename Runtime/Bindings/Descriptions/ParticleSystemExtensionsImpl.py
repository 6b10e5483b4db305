# A particle system's collision events, copied out for one game object.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystemExtensionsImpl",
    "order": 20,
    "calls": [
        # Checks its object argument and raises for a null one.
        "internal static int GetSafeCollisionEventSize(ParticleSystem ps)",
        # Checks its object argument and raises for a null one.
        "internal static int GetCollisionEvents(ParticleSystem ps, GameObject go, ParticleCollisionEvent[] collisionEvents)",
    ],
}
