# The load and store actions of a render buffer's surface.
CLASS = {
    "registrar": "Graphics",
    "managed": "VeltoEngine.RenderBufferHelper",
    "order": 42,
    "calls": [
        "internal static int GetLoadAction(out RenderBuffer b)",
        "internal static void SetLoadAction(out RenderBuffer b, int a)",
        "internal static int GetStoreAction(out RenderBuffer b)",
        "internal static void SetStoreAction(out RenderBuffer b, int a)",
    ],
}
