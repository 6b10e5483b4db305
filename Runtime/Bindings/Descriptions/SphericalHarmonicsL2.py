# Spherical-harmonics values edited in place (the value is passed as out so that the engine
# writes it; it reads it first).
CLASS = {
    "registrar": "SphericalHarmonicsL2",
    "managed": "VeltoEngine.Rendering.SphericalHarmonicsL2",
    "kind": "struct",
    "calls": [
        # A member of the script's own structure.
        "static void INTERNAL_CALL_ClearInternal(out SphericalHarmonicsL2 sh)",
        # A member of the script's own structure.
        "static void INTERNAL_CALL_AddAmbientLightInternal(ref Color color, out SphericalHarmonicsL2 sh)",
        # A member of the script's own structure.
        "static void INTERNAL_CALL_AddDirectionalLightInternal(ref Vector3 direction, ref Color color, out SphericalHarmonicsL2 sh)",
    ],
}
