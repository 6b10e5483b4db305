# Scripts' view of the emitter's velocity handed to its particles; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/InheritVelocityModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 4,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static int GetMode(ParticleSystem system)",
        "static void SetMode(ParticleSystem system, int value)",
        "static void GetCurve(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetCurve(ParticleSystem system, ref MinMaxCurve curve)",
    ],
}
