# Scripts' view of the emission module: rate, type and up to four bursts; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/EmissionModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 0,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static int GetType(ParticleSystem system)",
        "static void SetType(ParticleSystem system, int value)",
        "static int GetBurstCount(ParticleSystem system)",
        "static void GetRate(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetRate(ParticleSystem system, ref MinMaxCurve curve)",
        "static int GetBursts(ParticleSystem system, Burst[] bursts)",
        "static void SetBursts(ParticleSystem system, Burst[] bursts, int size)",
    ],
}
