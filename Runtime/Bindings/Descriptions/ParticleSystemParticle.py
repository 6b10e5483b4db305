# One particle's current size and colour, as the system's size and colour modules make them.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/Particle",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 16,
    "calls": [
        "static float GetCurrentSize(ParticleSystem system, ref Particle particle)",
        "static void INTERNAL_CALL_GetCurrentColor(ParticleSystem system, ref Particle particle, out Color32 color)",
    ],
}
