# Scripts' view of the emitter's velocity handed to its particles; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/InheritVelocityModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 4,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static int GetMode(ParticleSystem system)",
        # A module field: reads a missing system as the default, a write marks the system changed.
        "static void SetMode(ParticleSystem system, int value)",
        # Converts the curve between its script and engine forms.
        "static void GetCurve(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetCurve(ParticleSystem system, ref MinMaxCurve curve)",
    ],
}
