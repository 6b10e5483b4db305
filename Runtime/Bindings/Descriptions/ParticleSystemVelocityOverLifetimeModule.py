# Scripts' view of velocity over a particle's life; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/VelocityOverLifetimeModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 2,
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
    ],
}
