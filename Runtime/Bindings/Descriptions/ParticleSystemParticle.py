# One particle's current size and colour, as the system's size and colour modules make them.
CLASS = {
    "registrar": "ParticleSystem",
    "module": True,
    "managed": "VeltoEngine.ParticleSystem/Particle",
    "kind": "struct",
    "header": "Modules/ParticleSystem/ParticleSystem.h",
    "order": 16,
    "calls": [
        # Evaluates the system's size module for the particle.
        "static float GetCurrentSize(ParticleSystem system, ref Particle particle)",
        # Evaluates the system's colour module for the particle.
        "static void INTERNAL_CALL_GetCurrentColor(ParticleSystem system, ref Particle particle, out Color32 color)",
    ],
}
