# Scripts' view of wind zones' pull; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/ExternalForcesModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 12,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static float GetMultiplier(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetMultiplier(ParticleSystem system, float value)",
    ],
}
