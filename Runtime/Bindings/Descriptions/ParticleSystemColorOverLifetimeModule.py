# Scripts' view of colour over a particle's life; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/ColorOverLifetimeModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 6,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # Converts the gradient between its script and engine forms.
        "static void GetColor(ParticleSystem system, [InOut] ref MinMaxGradient gradient)",
        # Converts the gradient between its script and engine forms.
        "static void SetColor(ParticleSystem system, ref MinMaxGradient gradient)",
    ],
}
