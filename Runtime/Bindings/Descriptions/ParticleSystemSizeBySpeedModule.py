# Scripts' view of size by speed; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/SizeBySpeedModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 9,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static void GetSize(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetSize(ParticleSystem system, ref MinMaxCurve curve)",
        "static void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value)",
        "static void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value)",
    ],
}
