# Scripts' view of colour over a particle's life; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/ColorOverLifetimeModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 6,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static void GetColor(ParticleSystem system, [InOut] ref MinMaxGradient gradient)",
        "static void SetColor(ParticleSystem system, ref MinMaxGradient gradient)",
    ],
}
