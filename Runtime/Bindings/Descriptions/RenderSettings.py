# The active scene's render settings: fog, ambient light, halos and flares, skybox and reflections.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.RenderSettings",
    "order": 42,
    "includes": ["Runtime/Lighting/RenderSettings.h"],
    "calls": [
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static bool fog { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static FogMode fogMode { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_get_fogColor(out Color value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_set_fogColor(ref Color value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static float fogDensity { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static float fogStartDistance { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static float fogEndDistance { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static VeltoEngine.Rendering.AmbientMode ambientMode { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_get_ambientSkyColor(out Color value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_set_ambientSkyColor(ref Color value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_get_ambientEquatorColor(out Color value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_set_ambientEquatorColor(ref Color value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_get_ambientGroundColor(out Color value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_set_ambientGroundColor(ref Color value)",
        # The ambient light is the sky colour.
        "static void INTERNAL_get_ambientLight(out Color value)",
        # The ambient light is the sky colour.
        "static void INTERNAL_set_ambientLight(ref Color value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static float ambientIntensity { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_get_ambientProbe(out VeltoEngine.Rendering.SphericalHarmonicsL2 value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "static void INTERNAL_set_ambientProbe(ref VeltoEngine.Rendering.SphericalHarmonicsL2 value)",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static float reflectionIntensity { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static int reflectionBounces { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static float haloStrength { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static float flareStrength { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static float flareFadeSpeed { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static Material skybox { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static VeltoEngine.Rendering.DefaultReflectionMode defaultReflectionMode { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static int defaultReflectionResolution { get; set; }",
        # Reaches the render settings only while they exist, reading the neutral value otherwise.
        "public static Cubemap customReflection { get; set; }",
        # Restores the render settings' defaults.
        "static void Reset()",
        {"call": "static Object GetRenderSettings()", "forward": "GetRenderSettingsPtr"},
    ],
}
