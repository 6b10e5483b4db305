# Scripts' view of the emission module: rate, type and up to four bursts; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/EmissionModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 0,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetType(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetType(ParticleSystem system, int value)",
        # A missing native object reads the neutral value without raising.
        "static int GetBurstCount(ParticleSystem system)",
        # Converts the curve between its script and engine forms.
        "static void GetRate(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetRate(ParticleSystem system, ref MinMaxCurve curve)",
        # A missing native object reads the neutral value without raising.
        "static int GetBursts(ParticleSystem system, Burst[] bursts)",
        # A missing native object reads the neutral value without raising.
        "static void SetBursts(ParticleSystem system, Burst[] bursts, int size)",
    ],
}
