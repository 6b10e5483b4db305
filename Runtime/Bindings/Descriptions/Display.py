# The displays of the platform: this one has one, the screen itself.
CLASS = {
    "registrar": "VeltoEngineDisplay",
    "managed": "VeltoEngine.Display",
    "calls": [
        # Every display is the screen here: answers its size.
        "static void GetSystemExtImpl(IntPtr nativeDisplay, out int w, out int h)",
        # Every display is the screen here: answers its size.
        "static void GetRenderingExtImpl(IntPtr nativeDisplay, out int w, out int h)",
        # Fills the back buffers, empty ones before a graphics device exists.
        "static void GetRenderingBuffersImpl(IntPtr nativeDisplay, out RenderBuffer color, out RenderBuffer depth)",
        # Reaches the screen manager only while it exists, answering the neutral value otherwise.
        "static void SetRenderingResolutionImpl(IntPtr nativeDisplay, int w, int h)",
        # No second display on the player: does nothing.
        "static void ActivateDisplayImpl(IntPtr nativeDisplay, int width, int height, int refreshRate)",
        # No second display on the player: does nothing.
        "static void SetParamsImpl(IntPtr nativeDisplay, int width, int height, int x, int y)",
        # Fixed on the player: answers 0.
        "static int RelativeMouseAtImpl(int x, int y, out int rx, out int ry)",
    ],
}
