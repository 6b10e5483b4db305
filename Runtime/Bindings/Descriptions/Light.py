# Lights: type, colour, intensities, reach, cookie, flare, shadows, masks, command buffers and the
# lights of a type on a layer. Command buffers travel as objects until their own class is bound.
CLASS = {
    "registrar": "VeltoEngineLight",
    "managed": "VeltoEngine.Light",
    "wraps": "Light",
    "header": "Runtime/Lighting/Light.h",
    "includes": ["Runtime/Lighting/Flare.h", "Runtime/Player/QualitySettings.h"],
    "calls": [
        {"call": "public LightType type { get; set; }", "get": "GetType", "set": "SetType"},
        {"call": "void INTERNAL_get_color(out Color value)", "forward": "GetColor"},
        {"call": "void INTERNAL_set_color(ref Color value)", "forward": "SetColor"},
        {"call": "public float intensity { get; set; }", "get": "GetIntensity", "set": "SetIntensity"},
        {"call": "public float bounceIntensity { get; set; }", "get": "GetBounceIntensity",
         "set": "SetBounceIntensity"},
        # The setter checks the value first: only none, hard and soft exist.
        {"call": "public LightShadows shadows { get; set; }", "get": "GetLightData().m_Shadows.m_Type"},
        {"call": "public float shadowStrength { get; set; }", "get": "GetLightData().m_Shadows.m_Strength",
         "set": "UnshareLightData().m_Shadows.m_Strength"},
        {"call": "public float shadowBias { get; set; }", "get": "GetLightData().m_Shadows.m_Bias",
         "set": "UnshareLightData().m_Shadows.m_Bias"},
        {"call": "public float shadowNormalBias { get; set; }", "get": "GetLightData().m_Shadows.m_NormalBias",
         "set": "UnshareLightData().m_Shadows.m_NormalBias"},
        {"call": "public float shadowNearPlane { get; set; }", "get": "GetLightData().m_Shadows.m_NearPlane",
         "set": "UnshareLightData().m_Shadows.m_NearPlane"},
        # Fixed on this renderer: reads a constant and keeps no write.
        "public float shadowSoftness { get; set; }",
        # Fixed on this renderer: reads a constant and keeps no write.
        "public float shadowSoftnessFade { get; set; }",
        # The setter stores a range below zero as zero.
        {"call": "public float range { get; set; }", "get": "GetRange"},
        # The setter checks the light's consistency and recomputes it.
        {"call": "public float spotAngle { get; set; }", "get": "GetSpotAngle"},
        # The setter checks the light's consistency and recomputes it.
        {"call": "public float cookieSize { get; set; }", "get": "GetCookieSize"},
        {"call": "public Texture cookie { get; set; }", "get": "GetCookie", "set": "SetCookie"},
        # Scripts hand any object as the flare; only the id of a live one is stored.
        {"call": "public Object flare { get; set; }", "get": "GetFlare"},
        # The setter checks the value first: only three modes exist.
        {"call": "public LightRenderMode renderMode { get; set; }", "get": "GetLightData().m_RenderMode"},
        {"call": "public bool alreadyLightmapped { get; set; }", "get": "GetLightData().m_ActuallyLightmapped",
         "set": "SetActuallyLightmapped"},
        {"call": "public int cullingMask { get; set; }", "get": "GetLightData().m_CullingMask", "set": "SetCullingMask"},
        # Checks the light event and the buffer first.
        "public void AddCommandBuffer(VeltoEngine.Rendering.LightEvent evt, VeltoEngine.Rendering.CommandBuffer buffer)",
        # Checks the light event first, then changes the light's own lists.
        "public void RemoveCommandBuffer(VeltoEngine.Rendering.LightEvent evt, VeltoEngine.Rendering.CommandBuffer buffer)",
        # Checks the light event first, then changes the light's own lists.
        "public void RemoveCommandBuffers(VeltoEngine.Rendering.LightEvent evt)",
        # Changes the light's own lists, unsharing its data first.
        "public void RemoveAllCommandBuffers()",
        # Makes one managed buffer per attachment.
        "public VeltoEngine.Rendering.CommandBuffer[] GetCommandBuffers(VeltoEngine.Rendering.LightEvent evt)",
        # Counts the buffers of the light's lists, 0 when it has none.
        "public int commandBufferCount { get; }",
        {"call": "public static int pixelLightCount { get; set; }", "get": "GetQualitySettings().GetCurrent().pixelLightCount", "set": "GetQualitySettings().SetPixelLightCount"},
        # Collects the lights of the type on the layer into a managed array.
        "public static Light[] GetLights(LightType type, int layer)",
    ],
}
