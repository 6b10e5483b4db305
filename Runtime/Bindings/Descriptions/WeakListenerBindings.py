CLASS = {
    "registrar": "VeltoEngineApplication",
    "managed": "VeltoEngine.WeakListenerBindings",
    "order": 0,
    "calls": [
        # The handle is the runtime's GC handle of the listeners' method array.
        "static object InvokeCallbacks(object target, IntPtr gchandle, object[] parameters)",
    ],
}
