# Scripts' view of size over a particle's life; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/SizeOverLifetimeModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 8,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static void GetSize(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetSize(ParticleSystem system, ref MinMaxCurve curve)",
    ],
}
