# Scripts' view of force over a particle's life; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/ForceOverLifetimeModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 5,
    "calls": [
        # A missing native object reads the neutral value without raising.
        "static bool GetEnabled(ParticleSystem system)",
        # Finishes the particle update and marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # A missing native object reads the neutral value without raising.
        "static void GetX(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetX(ParticleSystem system, ref MinMaxCurve curve)",
        # A missing native object reads the neutral value without raising.
        "static void GetY(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetY(ParticleSystem system, ref MinMaxCurve curve)",
        # A missing native object reads the neutral value without raising.
        "static void GetZ(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetZ(ParticleSystem system, ref MinMaxCurve curve)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static bool GetWorldSpace(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetWorldSpace(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static bool GetRandomized(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetRandomized(ParticleSystem system, bool value)",
    ],
}
