# Scripts' view of wind zones' pull; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/ExternalForcesModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 12,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static float GetMultiplier(ParticleSystem system)",
        "static void SetMultiplier(ParticleSystem system, float value)",
    ],
}
