# Scripts' view of colour by speed; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/ColorBySpeedModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 7,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # Converts the gradient between its script and engine forms.
        "static void GetColor(ParticleSystem system, [InOut] ref MinMaxGradient gradient)",
        # Converts the gradient between its script and engine forms.
        "static void SetColor(ParticleSystem system, ref MinMaxGradient gradient)",
        # A module field: reads a missing system as zero, a write marks the system changed.
        "static void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value)",
        # A module field: reads a missing system as zero, a write marks the system changed.
        "static void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value)",
    ],
}
