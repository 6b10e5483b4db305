# The displays of the platform: this one has one, the screen itself.
CLASS = {
    "registrar": "VeltoEngineDisplay",
    "managed": "VeltoEngine.Display",
    "calls": [
        "static void GetSystemExtImpl(IntPtr nativeDisplay, out int w, out int h)",
        "static void GetRenderingExtImpl(IntPtr nativeDisplay, out int w, out int h)",
        "static void GetRenderingBuffersImpl(IntPtr nativeDisplay, out RenderBuffer color, out RenderBuffer depth)",
        "static void SetRenderingResolutionImpl(IntPtr nativeDisplay, int w, int h)",
        "static void ActivateDisplayImpl(IntPtr nativeDisplay, int width, int height, int refreshRate)",
        "static void SetParamsImpl(IntPtr nativeDisplay, int width, int height, int x, int y)",
        "static int RelativeMouseAtImpl(int x, int y, out int rx, out int ry)",
    ],
}
