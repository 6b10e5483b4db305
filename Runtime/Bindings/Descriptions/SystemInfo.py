# What scripts learn about the device: the graphics capabilities, the platform and the processor.
# Texture, render-texture format and device-type values travel as the integers of their enums.
CLASS = {
    "registrar": "BaseClass",
    "managed": "VeltoEngine.SystemInfo",
    "order": 0,
    "includes": ["Platform/TV/Input/ZRKSensors.h", "Runtime/Player/SystemInfo.h", "Runtime/GfxDevice/GraphicsCaps.h"],
    "calls": [
        # Returns the text as a new managed string.
        "public static string operatingSystem { get; }",
        # Returns the text as a new managed string.
        "public static string processorType { get; }",
        {"call": "public static int processorFrequency { get; }", "get": "systeminfo::GetProcessorFrequencyMHz"},
        {"call": "public static int processorCount { get; }", "get": "systeminfo::GetProcessorCount"},
        {"call": "public static int systemMemorySize { get; }", "get": "systeminfo::GetPhysicalMemoryMB"},
        {"call": "public static int graphicsMemorySize { get; }", "get": "GetGraphicsCaps().videoMemoryMB"},
        # Returns the text as a new managed string.
        "public static string graphicsDeviceName { get; }",
        # Returns the text as a new managed string.
        "public static string graphicsDeviceVendor { get; }",
        {"call": "public static int graphicsDeviceID { get; }", "get": "GetGraphicsCaps().rendererID"},
        {"call": "public static int graphicsDeviceVendorID { get; }", "get": "GetGraphicsCaps().vendorID"},
        # The null renderer before a graphics device exists.
        "public static int graphicsDeviceType { get; }",
        # Returns the text as a new managed string.
        "public static string graphicsDeviceVersion { get; }",
        {"call": "public static int graphicsShaderLevel { get; }", "get": "GetGraphicsCaps().shaderCaps"},
        # Answers whether the device runs on its own thread.
        "public static bool graphicsMultiThreaded { get; }",
        # Asks whether this device can draw shadows at all.
        "public static bool supportsShadows { get; }",
        # Needs raw depth sampling and shadows both.
        "public static bool supportsRawShadowDepthSampling { get; }",
        {"call": "public static bool supportsRenderTextures { get; }", "get": "GetGraphicsCaps().hasRenderToTexture"},
        # Needs render textures and cubemap targets both.
        "public static bool supportsRenderToCubemap { get; }",
        # Needs render textures of any size.
        "public static bool supportsImageEffects { get; }",
        {"call": "public static bool supports3DTextures { get; }", "get": "GetGraphicsCaps().has3DTexture"},
        {"call": "public static bool supportsComputeShaders { get; }", "get": "GetGraphicsCaps().hasComputeShaders"},
        {"call": "public static bool supportsInstancing { get; }", "get": "GetGraphicsCaps().hasInstancing"},
        # Turns the device's sparse texture level into a flag.
        "public static bool supportsSparseTextures { get; }",
        # 0 without render textures, else the device's target count.
        "public static int supportedRenderTargetCount { get; }",
        # Turns the stencil flag into 1 or 0.
        "public static int supportsStencil { get; }",
        # Refuses a value that is no render texture format.
        "public static bool SupportsRenderTextureFormat(int format)",
        # Refuses a value that is no texture format.
        "public static bool SupportsTextureFormat(TextureFormat format)",
        {"call": "public static NPOTSupport npotSupport { get; }", "get": "GetGraphicsCaps().npot"},
        # Returns the text as a new managed string.
        "public static string deviceUniqueIdentifier { get; }",
        # Returns the text as a new managed string.
        "public static string deviceName { get; }",
        # Returns the text as a new managed string.
        "public static string deviceModel { get; }",
        {"call": "public static bool supportsAccelerometer { get; }", "get": "systeminfo::SupportsAccelerometer"},
        # The system information's answer is the sensors' own, which live with the input layer.
        {"call": "public static bool supportsGyroscope { get; }", "get": "ZRKSensors::IsGyroAvailable"},
        {"call": "public static bool supportsLocationService { get; }", "get": "systeminfo::SupportsLocationService"},
        {"call": "public static bool supportsVibration { get; }", "get": "systeminfo::SupportsVibration"},
        # Fixed on the player: answers 1.
        "public static DeviceType deviceType { get; }",
        {"call": "public static int maxTextureSize { get; }", "get": "GetGraphicsCaps().maxTextureSize"},
    ],
}
