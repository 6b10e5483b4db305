# The purchasing flags of the connect settings in their slot.
CLASS = {
    "registrar": "VeltoPurchasingSettings",
    "module": True,
    "managed": "VeltoEngine.Connect.VeltoPurchasingSettings",
    "calls": [
        # The settings may not be loaded: then it reads false and writes nothing.
        "public static bool enabled { get; set; }",
        # The settings may not be loaded: then it reads false and writes nothing.
        "public static bool testMode { get; set; }",
    ],
}
