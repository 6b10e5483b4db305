# The load and store actions of a render buffer's surface.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.RenderBufferHelper",
    "order": 42,
    "calls": [
        # Reaches the surface the script's buffer names.
        "internal static int GetLoadAction(out RenderBuffer b)",
        # Reaches the surface the script's buffer names.
        "internal static void SetLoadAction(out RenderBuffer b, int a)",
        # Reaches the surface the script's buffer names.
        "internal static int GetStoreAction(out RenderBuffer b)",
        # Reaches the surface the script's buffer names.
        "internal static void SetStoreAction(out RenderBuffer b, int a)",
    ],
}
