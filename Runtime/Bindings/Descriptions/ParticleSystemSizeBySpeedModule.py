# Scripts' view of size by speed; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/SizeBySpeedModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 9,
    "calls": [
        # Reads a missing system as off, a write marks the system changed.
        "static bool GetEnabled(ParticleSystem system)",
        # Reads a missing system as off, a write marks the system changed.
        "static void SetEnabled(ParticleSystem system, bool value)",
        # Converts the curve between its script and engine forms.
        "static void GetSize(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        # Converts the curve between its script and engine forms.
        "static void SetSize(ParticleSystem system, ref MinMaxCurve curve)",
        # A module field: reads a missing system as zero, a write marks the system changed.
        "static void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value)",
        # A module field: reads a missing system as zero, a write marks the system changed.
        "static void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value)",
    ],
}
