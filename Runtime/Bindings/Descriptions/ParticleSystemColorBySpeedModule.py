# Scripts' view of colour by speed; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/ColorBySpeedModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 7,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static void GetColor(ParticleSystem system, [InOut] ref MinMaxGradient gradient)",
        "static void SetColor(ParticleSystem system, ref MinMaxGradient gradient)",
        "static void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value)",
        "static void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value)",
    ],
}
