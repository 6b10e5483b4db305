# The purchasing flags of the connect settings in their slot.
CLASS = {
    "registrar": "VeltoPurchasingSettings",
    "module": True,
    "managed": "VeltoEngine.Connect.VeltoPurchasingSettings",
    "calls": [
        "public static bool enabled { get; set; }",
        "public static bool testMode { get; set; }",
    ],
}
