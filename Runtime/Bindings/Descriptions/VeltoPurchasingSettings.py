# The purchasing flags of the connect settings in their slot.
CLASS = {
    "registrar": "VeltoPurchasingSettings",
    "module": True,
    "managed": "VeltoEngine.Connect.VeltoPurchasingSettings",
    "calls": [
        # needs a field forward
        "public static bool enabled { get; set; }",
        # needs a field forward
        "public static bool testMode { get; set; }",
    ],
}
