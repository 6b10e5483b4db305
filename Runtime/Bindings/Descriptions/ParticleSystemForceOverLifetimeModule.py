# Scripts' view of force over a particle's life; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/ForceOverLifetimeModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 5,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static void GetX(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetX(ParticleSystem system, ref MinMaxCurve curve)",
        "static void GetY(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetY(ParticleSystem system, ref MinMaxCurve curve)",
        "static void GetZ(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetZ(ParticleSystem system, ref MinMaxCurve curve)",
        "static bool GetWorldSpace(ParticleSystem system)",
        "static void SetWorldSpace(ParticleSystem system, bool value)",
        "static bool GetRandomized(ParticleSystem system)",
        "static void SetRandomized(ParticleSystem system, bool value)",
    ],
}
