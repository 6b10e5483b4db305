# Scripts' view of rotation by speed; every call takes the particle system first.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/RotationBySpeedModule",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 11,
    "calls": [
        "static bool GetEnabled(ParticleSystem system)",
        "static void SetEnabled(ParticleSystem system, bool value)",
        "static void GetX(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetX(ParticleSystem system, ref MinMaxCurve curve)",
        "static void GetY(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetY(ParticleSystem system, ref MinMaxCurve curve)",
        "static void GetZ(ParticleSystem system, [InOut] ref MinMaxCurve curve)",
        "static void SetZ(ParticleSystem system, ref MinMaxCurve curve)",
        "static bool GetSeparateAxes(ParticleSystem system)",
        "static void SetSeparateAxes(ParticleSystem system, bool value)",
        "static void INTERNAL_CALL_GetRange(ParticleSystem system, out Vector2 value)",
        "static void INTERNAL_CALL_SetRange(ParticleSystem system, ref Vector2 value)",
    ],
}
